#include "VpcdLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "VpcdFraming.h"

namespace vcard {

namespace {

std::string Reason(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a driver gone away is an error to report, not a SIGPIPE.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = Reason("send");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int ConnectToVpcd(const std::string& host, uint16_t port, std::string* error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        *error = "not an IPv4 address: " + host;
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = Reason("socket");
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        *error = Reason(("connect to " + host + ":" + std::to_string(port)).c_str());
        close(fd);
        return -1;
    }
    // Answers are small and awaited one by one: send them at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

ServeEnd Serve(int fd, VirtualCard& card, int stopFd, std::string* error) {
    VpcdDecoder decoder;
    std::vector<uint8_t> message;
    uint8_t chunk[4096];
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const nfds_t count = stopFd >= 0 ? 2 : 1;
        if (poll(watched, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = Reason("poll");
            return ServeEnd::Failed;
        }
        if (count == 2 && watched[1].revents != 0) {
            return ServeEnd::Stopped;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
        if (n == 0) {
            return ServeEnd::DriverClosed;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = Reason("recv");
            return ServeEnd::Failed;
        }
        // vpcd writes a message's length and its body in two sends; acknowledge at once, or
        // its Nagle holds the body until our delayed ACK (some 40 ms per APDU).
        const int quick = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
        decoder.Feed(chunk, static_cast<size_t>(n));
        while (decoder.Next(&message)) {
            const auto answer = card.Answer(message);
            if (!answer) {
                continue;
            }
            std::vector<uint8_t> framed;
            if (!EncodeMessage(answer->data(), answer->size(), &framed)) {
                continue;  // VirtualCard never gives one that does not fit
            }
            if (!WriteAll(fd, framed, error)) {
                return ServeEnd::Failed;
            }
        }
    }
}

}  // namespace vcard
