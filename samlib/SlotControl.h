// What the SAM slot driver understands: the smart card class requests of the Windows smart card
// driver interface, each led by the slot byte.
#pragma once

#include <cstdint>

namespace samlib {

// As CTL_CODE builds them.
constexpr uint32_t CtlCode(uint32_t deviceType, uint32_t function, uint32_t method,
                           uint32_t access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

constexpr uint32_t FILE_DEVICE_SMARTCARD = 0x31;
constexpr uint32_t METHOD_BUFFERED = 0;
constexpr uint32_t FILE_ANY_ACCESS = 0;

constexpr uint32_t SmartcardCtlCode(uint32_t function) {
    return CtlCode(FILE_DEVICE_SMARTCARD, function, METHOD_BUFFERED, FILE_ANY_ACCESS);
}

constexpr uint32_t IOCTL_SMARTCARD_POWER = SmartcardCtlCode(1);
constexpr uint32_t IOCTL_SMARTCARD_GET_ATTRIBUTE = SmartcardCtlCode(2);
constexpr uint32_t IOCTL_SMARTCARD_TRANSMIT = SmartcardCtlCode(5);
constexpr uint32_t IOCTL_SMARTCARD_SET_PROTOCOL = SmartcardCtlCode(12);
constexpr uint32_t IOCTL_SMARTCARD_GET_STATE = SmartcardCtlCode(14);

static_assert(IOCTL_SMARTCARD_POWER == 0x00310004);
static_assert(IOCTL_SMARTCARD_GET_ATTRIBUTE == 0x00310008);
static_assert(IOCTL_SMARTCARD_TRANSMIT == 0x00310014);
static_assert(IOCTL_SMARTCARD_SET_PROTOCOL == 0x00310030);
static_assert(IOCTL_SMARTCARD_GET_STATE == 0x00310038);

constexpr uint32_t SCARD_POWER_DOWN = 0;
constexpr uint32_t SCARD_COLD_RESET = 1;
constexpr uint32_t SCARD_WARM_RESET = 2;

constexpr uint32_t SCARD_ATTR_CURRENT_PROTOCOL_TYPE = 0x00080201;
constexpr uint32_t SCARD_ATTR_ATR_STRING = 0x00090303;

// Request sizes: the slot byte, then the request's own fields.
constexpr uint32_t SLOT_BYTE_SIZE = 1;
// Power, protocol selection and attribute requests carry one little-endian 32-bit value.
constexpr uint32_t VALUE_REQUEST_SIZE = SLOT_BYTE_SIZE + 4;
constexpr uint32_t STATE_REQUEST_SIZE = SLOT_BYTE_SIZE;
constexpr uint32_t IO_HEADER_SIZE = 8;
// A transmit request: the slot byte, the caller's send header, then the command.
constexpr uint32_t TRANSMIT_HEADER_SIZE = SLOT_BYTE_SIZE + IO_HEADER_SIZE;
static_assert(VALUE_REQUEST_SIZE == 5 && STATE_REQUEST_SIZE == 1 && TRANSMIT_HEADER_SIZE == 9);

// Replies the library reads.
constexpr uint32_t PROTOCOL_REPLY_SIZE = 4;
constexpr uint32_t VALUE_REPLY_SIZE = 4;

}  // namespace samlib
