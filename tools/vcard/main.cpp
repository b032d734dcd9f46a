// cardbench-vcard: a card of the virtual bench in a vpcd reader slot of pcscd.
// The card is inserted while the connection to vpcd is up; SIGTERM or SIGINT removes it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "CardCatalog.h"
#include "VpcdLink.h"

namespace {

int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
}

struct Options {
    std::string card{vcard::kDefaultModel};
    std::string host = "127.0.0.1";
    uint32_t port = vcard::kBasePort;
    bool list = false;
};

void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: cardbench-vcard [--card MODEL] [--slot N | --port PORT] [--host ADDR]\n"
                 "       cardbench-vcard --list\n"
                 "Connects to pcscd's vpcd driver (server mode) and is the card in that slot\n"
                 "until SIGTERM or SIGINT. Slot N is port %u + N. Default model: %s.\n",
                 unsigned{vcard::kBasePort}, std::string(vcard::kDefaultModel).c_str());
}

bool ParseNumber(std::string_view text, uint32_t max, uint32_t* value) {
    uint32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed > max) {
        return false;
    }
    *value = parsed;
    return true;
}

// False (with a message) on a bad command line.
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        uint32_t number = 0;
        if (arg == "--list") {
            options->list = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            std::exit(0);
        } else if (!hasValue) {
            std::fprintf(stderr, "cardbench-vcard: unknown option or missing value: %s\n", argv[i]);
            return false;
        } else if (arg == "--card") {
            options->card = argv[++i];
        } else if (arg == "--host") {
            options->host = argv[++i];
        } else if (arg == "--slot" &&
                   ParseNumber(argv[i + 1], 0xFFFF - vcard::kBasePort, &number)) {
            options->port = vcard::kBasePort + number;
            ++i;
        } else if (arg == "--port" && ParseNumber(argv[i + 1], 0xFFFF, &number) && number > 0) {
            options->port = number;
            ++i;
        } else {
            std::fprintf(stderr, "cardbench-vcard: bad option: %s %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        Usage(stderr);
        return 2;
    }
    if (options.list) {
        for (const std::string& line : vcard::ModelList()) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    auto model = vcard::MakeModel(options.card);
    if (!model) {
        std::fprintf(stderr, "cardbench-vcard: unknown card model '%s' (--list names them)\n",
                     options.card.c_str());
        return 2;
    }
    if (!vcard::AtrFits(*model)) {
        std::fprintf(stderr, "cardbench-vcard: the ATR of '%s' does not fit vpcd (1 to 33 bytes)\n",
                     options.card.c_str());
        return 2;
    }
    vcard::VirtualCard card(std::move(model));

    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("cardbench-vcard: pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    std::string error;
    const int fd = vcard::ConnectToVpcd(options.host, static_cast<uint16_t>(options.port), &error);
    if (fd < 0) {
        std::fprintf(stderr, "cardbench-vcard: %s (is pcscd running with vpcd?)\n", error.c_str());
        return 1;
    }
    std::printf("cardbench-vcard: %s inserted at %s:%u\n", card.Model().Model().c_str(),
                options.host.c_str(), options.port);
    std::fflush(stdout);

    const vcard::ServeEnd end = vcard::Serve(fd, card, stopPipe[0], &error);
    close(fd);
    switch (end) {
        case vcard::ServeEnd::Stopped:
            std::printf("cardbench-vcard: removed\n");
            return 0;
        case vcard::ServeEnd::DriverClosed:
            std::printf("cardbench-vcard: the driver closed the connection\n");
            return 0;
        case vcard::ServeEnd::Failed:
            break;
    }
    std::fprintf(stderr, "cardbench-vcard: %s\n", error.c_str());
    return 1;
}
