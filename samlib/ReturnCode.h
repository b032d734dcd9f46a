// The library's status values and the one place device results become them.
#pragma once

#include <cstdint>

#include "CDevice.h"
#include "qvsamapi.h"

namespace samlib {

using ReturnCode = uint32_t;

constexpr ReturnCode ToReturnCode(DeviceResult result) {
    switch (result) {
        case DEVICE_SUCCESS:
            return SCARD_S_SUCCESS;
        case DEVICE_INSUFFICIENT_RESOURCE:
            return ZOR_E_INSUFFICIENT_RESOURCE;
        default:
            return SCARD_F_COMM_ERROR;
    }
}

}  // namespace samlib
