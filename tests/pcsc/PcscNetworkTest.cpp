// vpcd opens its reader ports on every interface: with pcscd in a network namespace of its
// own those interfaces are the namespace's loopback alone, and nothing of the machine's
// network reaches the tests' readers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PcscEnvironment.h"
#include "PcscTestSupport.h"
#include "ProcessorCard.h"

using namespace pcsctest;

namespace {

constexpr unsigned kFirstReaderPort = 35963;
constexpr unsigned kReaderPorts = 2;
constexpr const char* kListen = "0A";

struct Listener {
    std::string address;  // as /proc/net/tcp* writes it, in hexadecimal
    unsigned port;
};

bool ReaderPort(unsigned port) {
    return port >= kFirstReaderPort && port < kFirstReaderPort + kReaderPorts;
}

// The listening sockets on a reader port in one of /proc/<pid>/net/tcp and tcp6.
std::vector<Listener> ReaderListeners(const std::string& table) {
    std::ifstream file(table);
    EXPECT_TRUE(file.is_open()) << table;
    std::vector<Listener> found;
    std::string line;
    std::getline(file, line);  // the heading
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        if (!(fields >> slot >> local >> remote >> state)) {
            continue;
        }
        const size_t colon = local.find(':');
        if (colon == std::string::npos || state != kListen) {
            continue;
        }
        const auto port = static_cast<unsigned>(std::stoul(local.substr(colon + 1), nullptr, 16));
        if (ReaderPort(port)) {
            found.push_back({local.substr(0, colon), port});
        }
    }
    return found;
}

std::vector<Listener> AllReaderListeners(const std::string& proc) {
    std::vector<Listener> all = ReaderListeners(proc + "/net/tcp");
    const std::vector<Listener> six = ReaderListeners(proc + "/net/tcp6");
    all.insert(all.end(), six.begin(), six.end());
    return all;
}

std::string NamespaceOf(const std::string& proc) {
    char link[256];
    const ssize_t n = readlink((proc + "/ns/net").c_str(), link, sizeof(link));
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

// 127.0.0.0/8, ::1 or ::ffff:127.x.y.z. The kernel writes each 32-bit word in host order,
// so on this little-endian machine an IPv4 address's first byte comes last.
bool Loopback(const std::string& address) {
    if (address.size() == 8) {
        return address.substr(6) == "7F";
    }
    return address == "00000000000000000000000001000000" ||
           (address.substr(0, 24) == "0000000000000000FFFF0000" && address.substr(30) == "7F");
}

TEST(PcscNetwork, LoopbackTellsTheFamiliesApart) {
    EXPECT_TRUE(Loopback("0100007F"));
    EXPECT_TRUE(Loopback("0200007F"));
    EXPECT_FALSE(Loopback("00000000"));
    EXPECT_FALSE(Loopback("0A00000A"));  // 10.0.0.10
    EXPECT_FALSE(Loopback("7F000001"));  // 1.0.0.127
    EXPECT_TRUE(Loopback("00000000000000000000000001000000"));
    EXPECT_FALSE(Loopback("00000000000000000000000000000000"));
    EXPECT_TRUE(Loopback("0000000000000000FFFF00000100007F"));
    EXPECT_FALSE(Loopback("0000000000000000FFFF00000A00000A"));
}

TEST(PcscNetwork, ReaderPortsListenOnlyInsideTheEnvironment) {
    std::unique_ptr<Context> context;
    PCSC_REQUIRE_VPCD(context);
    const EnvDir dir;
    const pid_t pcscd = dir.Process("pcscd");
    ASSERT_NE(pcscd, 0) << "pcscd runs, but not as tools/pcsc-test-env starts it (" << EnvDirPath()
                        << " names no pcscd of its own)";

    // With a card of the test in slot 1 too: every port in use.
    InsertedCard card(sim::MakeT1Card(), 1);
    ASSERT_TRUE(card.Connected()) << card.Error();
    CW_READERSTATE record{};
    ASSERT_TRUE(WaitForState(context->handle, kReader1, Present, &record));

    const std::string inside = "/proc/" + std::to_string(pcscd);
    EXPECT_NE(NamespaceOf(inside), NamespaceOf("/proc/self"))
        << "pcscd shares the tests' network namespace";
    ASSERT_NE(AllReaderListeners(inside).size(), 0u)
        << "vpcd listens on no reader port in pcscd's namespace: the check below would see nothing";
    for (const Listener& listener : AllReaderListeners("/proc/self")) {
        EXPECT_TRUE(Loopback(listener.address))
            << "reader port " << listener.port << " listens on " << listener.address
            << " in the machine's network namespace";
    }
}

}  // namespace
