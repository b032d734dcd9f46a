// The exported calls. Each forwards to the backend that CARDWIRE_BACKEND named when the first
// call came; nothing thrown by a backend crosses into the caller.
#include "cardwire.h"

#include <cstdlib>

#include "Backend.h"

namespace {

cardwire::Backend& Chosen() {
    // Built once, thread-safe; never destroyed, so calls made while the process ends still work.
    static cardwire::Backend* backend =
        cardwire::MakeBackendFor(std::getenv("CARDWIRE_BACKEND")).release();
    return *backend;
}

template <typename Call>
uint32_t Guarded(Call call) noexcept {
    try {
        return call(Chosen());
    } catch (...) {
        return CW_F_INTERNAL_ERROR;
    }
}

}  // namespace

extern "C" {

uint32_t CwEstablishContext(uint32_t scope, const void* reserved1, const void* reserved2,
                            CWCONTEXT* context) {
    (void)reserved1;  // reserved by PC/SC, always null
    (void)reserved2;
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.EstablishContext(scope, context); });
}

uint32_t CwReleaseContext(CWCONTEXT context) {
    return Guarded([&](cardwire::Backend& backend) { return backend.ReleaseContext(context); });
}

uint32_t CwListReaders(CWCONTEXT context, const char* groups, char* readers,
                       uint32_t* readersLength) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.ListReaders(context, groups, readers, readersLength);
    });
}

uint32_t CwGetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                           uint32_t count) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.GetStatusChange(context, timeout, states, count);
    });
}

uint32_t CwConnect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                   uint32_t preferredProtocols, CWHANDLE* card, uint32_t* activeProtocol) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.Connect(context, reader, shareMode, preferredProtocols, card,
                               activeProtocol);
    });
}

uint32_t CwDisconnect(CWHANDLE card, uint32_t disposition) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.Disconnect(card, disposition); });
}

uint32_t CwTransmit(CWHANDLE card, const CW_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                    uint32_t sendLength, CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                    uint32_t* recvLength) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.Transmit(card, sendPci, sendBuffer, sendLength, recvPci, recvBuffer,
                                recvLength);
    });
}

uint32_t CwGetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.GetReaderType(card, text, textLength); });
}

uint32_t CwSLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4442ReadMain(card, buffer, address, length);
    });
}

uint32_t CwSLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4442WriteMain(card, data, address, length);
    });
}

uint32_t CwSLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4442ReadProtect(card, buffer4); });
}

uint32_t CwSLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                               uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4442WriteProtect(card, data, address, length);
    });
}

uint32_t CwSLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4442ReadSecurity(card, buffer4); });
}

uint32_t CwSLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4442WriteSecurity(card, data, address, length);
    });
}

uint32_t CwSLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4442Verify(card, psc1, psc2, psc3); });
}

uint32_t CwSLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                   uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4428WriteWithProtect(card, data, address, length);
    });
}

uint32_t CwSLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4428WriteMain(card, data, address, length);
    });
}

uint32_t CwSLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4428WriteProtectCompare(card, data, address, length);
    });
}

uint32_t CwSLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                  uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4428ReadWithProtect(card, data, protectBits, address, length);
    });
}

uint32_t CwSLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4428ReadMain(card, buffer, address, length);
    });
}

uint32_t CwSLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4428Verify(card, psc1, psc2); });
}

uint32_t CwSLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404ReadMemory(card, buffer, address, length);
    });
}

uint32_t CwSLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404ReadUser(card, buffer, address, length);
    });
}

uint32_t CwSLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404VerifyUserCode(card, code1, code2);
    });
}

uint32_t CwSLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                   uint8_t code4) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404VerifyMemoryCode(card, code1, code2, code3, code4);
    });
}

uint32_t CwSLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4404Erase(card, address, length); });
}

uint32_t CwSLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404WriteMemory(card, data, address, length);
    });
}

uint32_t CwSLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4404WriteUser(card, data, address, length);
    });
}

uint32_t CwSLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4436ReadMemory(card, buffer, address, length);
    });
}

uint32_t CwSLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4436ReadCounter(card, buffer5); });
}

uint32_t CwSLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4436WriteMemory(card, data, address, length);
    });
}

uint32_t CwSLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4436WriteCounter(card, address, value);
    });
}

uint32_t CwSLE4436ReloadCounter(CWHANDLE card, uint8_t address) {
    return Guarded(
        [&](cardwire::Backend& backend) { return backend.SLE4436ReloadCounter(card, address); });
}

uint32_t CwSLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.SLE4436VerifyTransport(card, code1, code2, code3);
    });
}

uint32_t CwI2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                   uint32_t* length, uint8_t dummy, uint8_t addressBytes) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.I2CRead(card, command, address, buffer, length, dummy, addressBytes);
    });
}

uint32_t CwI2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                    uint32_t length, uint8_t addressBytes) {
    return Guarded([&](cardwire::Backend& backend) {
        return backend.I2CWrite(card, command, address, data, length, addressBytes);
    });
}

}  // extern "C"
