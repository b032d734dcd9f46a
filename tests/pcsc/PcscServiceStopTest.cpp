// pcscd going away under libcardwire's pcsc backend: every call returns a failure code, none
// crashes or hangs. Stops the pcscd of tools/pcsc-test-env (never another one) and starts
// the environment again afterwards, so it runs after the other pcsc tests.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "PcscEnvironment.h"
#include "PcscTestSupport.h"
#include "ProcessorCard.h"

using namespace pcsctest;

namespace {

// A pidfd of the environment's pcscd: the process the script started, and no other that took
// its pid since; -1 when there is none.
int EnvPcscd() {
    const EnvDir dir;
    const pid_t pid = dir.Process("pcscd");
    if (pid == 0) {
        return -1;
    }
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0 && dir.Process("pcscd") != pid) {
        close(fd);
        return -1;
    }
    return fd;
}

// Waits for the process to end, by its pidfd: no polling.
bool Ended(int pidfd, std::chrono::milliseconds within) {
    pollfd watched{pidfd, POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(within.count())) == 1;
}

// Runs a call on a thread of its own and gives its status; a call that has not returned
// within the limit is a hang, which ends the test program rather than wait for CTest.
uint32_t Within(const char* what, std::function<uint32_t()> call) {
    auto done = std::make_shared<std::promise<uint32_t>>();
    std::future<uint32_t> result = done->get_future();
    std::thread([done, call = std::move(call)] { done->set_value(call()); }).detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << what << " hung with pcscd gone";
        std::_Exit(1);
    }
    return result.get();
}

TEST(PcscServiceStop, CallsFailWithoutCrashOrHangAndTheEnvironmentComesBack) {
    std::unique_ptr<Context> context;
    PCSC_REQUIRE_VPCD(context);
    const int pcscd = EnvPcscd();
    if (pcscd < 0) {
        GTEST_SKIP() << "pcscd was not started by tools/pcsc-test-env (no pid of it in "
                     << EnvDirPath() << "): not stopping someone else's";
    }

    InsertedCard card(sim::MakeT1Card(), 1);
    ASSERT_TRUE(card.Connected()) << card.Error();
    CW_READERSTATE record{};
    ASSERT_TRUE(WaitForState(context->handle, kReader1, Present, &record));
    CWHANDLE handle = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(CwConnect(context->handle, kReader1, CW_SHARE_SHARED, 3, &handle, &protocol),
              CW_S_SUCCESS);

    ASSERT_EQ(syscall(SYS_pidfd_send_signal, pcscd, SIGTERM, nullptr, 0), 0);
    ASSERT_TRUE(Ended(pcscd, std::chrono::seconds(20))) << "pcscd did not end on SIGTERM";
    close(pcscd);

    const CWCONTEXT ctx = context->handle;
    EXPECT_NE(Within("status",
                     [&] {
                         CW_READERSTATE r{};
                         r.szReader = kReader1;
                         return CwGetStatusChange(ctx, CW_INFINITE, &r, 1);
                     }),
              CW_S_SUCCESS);
    EXPECT_NE(Within("list",
                     [&] {
                         uint32_t length = 0;
                         return CwListReaders(ctx, nullptr, nullptr, &length);
                     }),
              CW_S_SUCCESS);
    EXPECT_NE(Within("transmit",
                     [&] {
                         CW_IO_REQUEST header{CW_PROTOCOL_T1, 8};
                         const uint8_t command[] = {0x00, 0x86, 0x00, 0x00, 0x08};
                         uint8_t response[64];
                         uint32_t length = sizeof(response);
                         return CwTransmit(handle, &header, command, 5, &header, response, &length);
                     }),
              CW_S_SUCCESS);
    EXPECT_NE(Within("memory read",
                     [&] {
                         uint8_t buffer[8];
                         uint32_t length = sizeof(buffer);
                         return CwSLE4442ReadMain(handle, buffer, 0, &length);
                     }),
              CW_S_SUCCESS);
    EXPECT_NE(Within("connect",
                     [&] {
                         CWHANDLE h = 0;
                         uint32_t p = 0;
                         return CwConnect(ctx, kReader1, CW_SHARE_SHARED, 3, &h, &p);
                     }),
              CW_S_SUCCESS);
    Within("disconnect", [&] { return CwDisconnect(handle, CW_EJECT_CARD); });
    EXPECT_EQ(Within("new context",
                     [] {
                         CWCONTEXT c = 0;
                         return CwEstablishContext(0, nullptr, nullptr, &c);
                     }),
              CW_E_NO_SERVICE);
    Within("release", [&] { return CwReleaseContext(ctx); });
    context->status = CW_E_NO_SERVICE;  // released above
    card.Remove();

    // Put the environment back for whatever runs next.
    const std::string env = std::string(CARDBENCH_PCSC_TEST_ENV);
    ASSERT_EQ(std::system((env + " stop && " + env + " start").c_str()), 0)
        << "could not start the pcsc test environment again";
    auto again = OpenContext();
    EXPECT_EQ(again->status, CW_S_SUCCESS);
}

}  // namespace
