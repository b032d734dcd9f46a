// The stripe reader driver's three requests: control codes and request bytes.
#pragma once

#include <cstdint>

#include "CDevice.h"

// As CTL_CODE builds them.
constexpr DWORD CtlCode(DWORD deviceType, DWORD function, DWORD method, DWORD access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

inline constexpr DWORD kDeviceTypeSmartCard = 0x31;
inline constexpr DWORD kMethodBuffered = 0;
inline constexpr DWORD kFileAnyAccess = 0;

inline constexpr DWORD IOCTL_MSR_DISABLE =
    CtlCode(kDeviceTypeSmartCard, 2500, kMethodBuffered, kFileAnyAccess);
inline constexpr DWORD IOCTL_MSR_READ =
    CtlCode(kDeviceTypeSmartCard, 2501, kMethodBuffered, kFileAnyAccess);
inline constexpr DWORD IOCTL_MSR_WAIT =
    CtlCode(kDeviceTypeSmartCard, 2502, kMethodBuffered, kFileAnyAccess);
static_assert(IOCTL_MSR_DISABLE == 0x00312710);
static_assert(IOCTL_MSR_READ == 0x00312714);
static_assert(IOCTL_MSR_WAIT == 0x00312718);

struct MsrRequest {
    DWORD code;
    uint8_t length;
    uint8_t bytes[6];  // byte 0 is replaced by the device number
};

inline constexpr MsrRequest kDisableRequest{IOCTL_MSR_DISABLE, 6, {0, 0xCC, 0x04, 0, 0, 0}};
inline constexpr MsrRequest kReadRequest{IOCTL_MSR_READ, 6, {0, 0xCC, 0x02, 0, 0, 0}};
inline constexpr MsrRequest kWaitRequest{IOCTL_MSR_WAIT, 1, {0}};

// Writes the request for deviceNo into the channel's InBuffer and InLength.
inline void FillRequest(CDevice& device, const MsrRequest& request, int deviceNo) {
    for (uint8_t i = 0; i < request.length; ++i) device.InBuffer[i] = request.bytes[i];
    device.InBuffer[0] = static_cast<uint8_t>(deviceNo);
    device.InLength = request.length;
}
