// The SAM slot library through its exports, over a driver that answers the power, protocol,
// transmit, state and attribute requests with whatever the input says (any reply, an error, or
// pending). Every status must be one the header lists, nothing succeeds on a request that did
// not, replies stay inside the caller's buffers, and no event is left open.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "FuzzDriver.h"
#include "FuzzInput.h"
#include "LifelongDriver.h"
#include "qvsamapi.h"
#include "win32driver.h"

namespace {

FuzzDriver& Driver() {
    return testsupport::LifelongDriver<FuzzDriver>("\\\\.\\QVSAM");
}

bool OneOf(uint32_t code, std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes)
        if (c == code) return true;
    return false;
}

std::string ReaderName(FuzzInput& in) {
    const uint8_t kind = in.Byte();
    if (kind < 0xF0) return std::string("ZORVANE QV480ZN ") + static_cast<char>('0' + kind % 5);
    return in.Until(0).substr(0, 24);  // any name
}

void Connect(FuzzInput& in, SAMHANDLE* handle) {
    const std::string name = ReaderName(in);
    std::unique_ptr<char[]> block(new char[name.size() + 1]);
    std::memcpy(block.get(), name.c_str(), name.size() + 1);
    const uint32_t share = in.Byte() < 0xF0 ? SCARD_SHARE_EXCLUSIVE : in.U32();
    const uint32_t protocols = in.Byte() % 4;
    SAMHANDLE got = 0x5A5A5A5A;
    uint32_t active = 0x5A5A5A5A;
    const uint32_t code = ZorConnectToSAM(block.get(), share, protocols, &got, &active);
    FUZZ_CHECK(
        OneOf(code, {SCARD_S_SUCCESS, SCARD_E_INVALID_PARAMETER, SCARD_E_READER_UNSUPPORTED,
                     SCARD_F_COMM_ERROR, SCARD_E_PROTO_MISMATCH, ZOR_E_INSUFFICIENT_RESOURCE}));
    if (code != SCARD_S_SUCCESS) {
        FUZZ_CHECK(got == 0x5A5A5A5A && active == 0x5A5A5A5A);
        return;
    }
    FUZZ_CHECK(!Driver().AnyNotDone());
    FUZZ_CHECK((got & ~0xFFu) == SAMHANDLE_TAG && (got & 0xFFu) < 4);
    *handle = got;
}

void Transmit(FuzzInput& in, SAMHANDLE handle) {
    const ZOR_IO_REQUEST header{in.U32(), in.Bool() ? 8u : in.U32()};
    const std::vector<uint8_t> command = in.Bytes(1100);
    const uint32_t capacity = in.U16() % 1100;
    std::unique_ptr<uint8_t[]> reply(new uint8_t[capacity == 0 ? 1 : capacity]);
    std::unique_ptr<uint8_t[]> commandBlock(new uint8_t[command.size() + 1]);
    if (!command.empty()) std::memcpy(commandBlock.get(), command.data(), command.size());
    uint32_t length = capacity;
    ZOR_IO_REQUEST received{};
    const uint32_t code =
        ZorTransmitToSAM(handle, &header, commandBlock.get(), static_cast<uint32_t>(command.size()),
                         &received, reply.get(), &length);
    FUZZ_CHECK(OneOf(
        code, {SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_E_INVALID_PARAMETER,
               SCARD_E_INSUFFICIENT_BUFFER, SCARD_F_COMM_ERROR, ZOR_E_INSUFFICIENT_RESOURCE}));
    if (command.size() > ZOR_SAM_MAX_COMMAND && code != SCARD_E_INVALID_HANDLE)
        FUZZ_CHECK(code == SCARD_E_INVALID_PARAMETER);
    if (code == SCARD_S_SUCCESS) {
        FUZZ_CHECK(!Driver().AnyNotDone());
        FUZZ_CHECK(length + 8 <= capacity);
    } else {
        FUZZ_CHECK(length == capacity);
    }
}

void Status(FuzzInput& in, SAMHANDLE handle) {
    const uint8_t which = in.Byte();
    const uint32_t capacity = in.U16() % 1100;
    std::unique_ptr<uint8_t[]> atr(new uint8_t[capacity == 0 ? 1 : capacity]);
    uint32_t state = 0x5A5A5A5A;
    uint32_t protocol = 0x5A5A5A5A;
    uint32_t length = capacity;
    const uint32_t code =
        ZorGetSAMStatus(handle, which & 1 ? nullptr : &state, which & 2 ? nullptr : &protocol,
                        which & 4 ? nullptr : atr.get(), which & 8 ? nullptr : &length);
    FUZZ_CHECK(OneOf(code, {SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_E_INSUFFICIENT_BUFFER,
                            SCARD_F_COMM_ERROR, ZOR_E_INSUFFICIENT_RESOURCE}));
    if (code == SCARD_S_SUCCESS) {
        FUZZ_CHECK(!Driver().AnyNotDone());
        FUZZ_CHECK(length <= capacity);
    } else if (code != SCARD_E_INSUFFICIENT_BUFFER) {
        FUZZ_CHECK(state == 0x5A5A5A5A && protocol == 0x5A5A5A5A && length == capacity);
    }
}

void Disconnect(FuzzInput& in, SAMHANDLE* handle) {
    const uint8_t kind = in.Byte();
    const uint32_t disposition = kind < 0xF0 ? kind % 4 : in.U32();
    const uint32_t code = ZorDisconnectToSAM(*handle, disposition);
    FUZZ_CHECK(OneOf(code, {SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_F_COMM_ERROR,
                            ZOR_E_INSUFFICIENT_RESOURCE}));
    if (code == SCARD_S_SUCCESS) FUZZ_CHECK(!Driver().AnyNotDone());
    // Invalid afterwards, even when the power request failed.
    FUZZ_CHECK(ZorDisconnectToSAM(*handle, SCARD_LEAVE_CARD) == SCARD_E_INVALID_HANDLE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDriver& driver = Driver();
    FuzzInput in(data, size);
    driver.Use(&in);
    SAMHANDLE handle = SAMHANDLE_TAG | 0x00;
    for (int step = 0; step < 16 && !in.Empty(); ++step) {
        driver.ResetAnswers();
        switch (in.Byte() % 4) {
            case 0:
                Connect(in, &handle);
                break;
            case 1:
                Transmit(in, handle);
                break;
            case 2:
                Status(in, handle);
                break;
            default:
                Disconnect(in, &handle);
                break;
        }
        FUZZ_CHECK(win32::OpenEventCount() == 0);
        FUZZ_CHECK(driver.Pending().empty());
    }
    // Every slot free again for the next input; leaving sends nothing.
    driver.Use(nullptr);
    for (uint32_t slot = 0; slot < 4; ++slot)
        ZorDisconnectToSAM(SAMHANDLE_TAG | slot, SCARD_LEAVE_CARD);
    return 0;
}
