// The card's end of a vpcd connection: connect to the driver (server mode) and serve.
#pragma once

#include <cstdint>
#include <string>

#include "VirtualCard.h"

namespace vcard {

// The port of a reader slot: vpcd's 0x8C7B plus the slot.
inline constexpr uint16_t kBasePort = 35963;

// A connected TCP socket, or -1 with the reason in *error.
int ConnectToVpcd(const std::string& host, uint16_t port, std::string* error);

enum class ServeEnd {
    Stopped,       // stopFd became readable
    DriverClosed,  // the driver closed the connection
    Failed,        // an I/O error, in *error
};

// Answers the driver on fd until one of the ServeEnd reasons. The caller closes fd: closing
// it is what removes the card.
ServeEnd Serve(int fd, VirtualCard& card, int stopFd, std::string* error);

}  // namespace vcard
