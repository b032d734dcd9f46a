// A backend of the card library stand-in: one virtual per exported call, in the same order
// and with the same arguments. The exported C functions (cardwire.cpp) forward to the backend
// that CARDWIRE_BACKEND names: "bench" (the default) or "pcsc".
#pragma once

#include <cstdint>
#include <memory>

#include "cardwire.h"

namespace cardwire {

class Backend {
  public:
    virtual ~Backend() = default;

    virtual uint32_t EstablishContext(uint32_t scope, CWCONTEXT* context) = 0;
    virtual uint32_t ReleaseContext(CWCONTEXT context) = 0;
    virtual uint32_t ListReaders(CWCONTEXT context, const char* groups, char* readers,
                                 uint32_t* readersLength) = 0;
    virtual uint32_t GetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                                     uint32_t count) = 0;
    virtual uint32_t Connect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                             uint32_t preferredProtocols, CWHANDLE* card,
                             uint32_t* activeProtocol) = 0;
    virtual uint32_t Disconnect(CWHANDLE card, uint32_t disposition) = 0;
    virtual uint32_t Transmit(CWHANDLE card, const CW_IO_REQUEST* sendPci,
                              const uint8_t* sendBuffer, uint32_t sendLength,
                              CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                              uint32_t* recvLength) = 0;
    virtual uint32_t GetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) = 0;

    virtual uint32_t SLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                     uint32_t* length) = 0;
    virtual uint32_t SLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) = 0;
    virtual uint32_t SLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) = 0;
    virtual uint32_t SLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                         uint32_t length) = 0;
    virtual uint32_t SLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) = 0;
    virtual uint32_t SLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                          uint32_t length) = 0;
    virtual uint32_t SLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) = 0;

    virtual uint32_t SLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                             uint32_t length) = 0;
    virtual uint32_t SLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) = 0;
    virtual uint32_t SLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data,
                                                uint32_t address, uint32_t length) = 0;
    virtual uint32_t SLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                            uint32_t address, uint32_t* length) = 0;
    virtual uint32_t SLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                     uint32_t* length) = 0;
    virtual uint32_t SLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) = 0;

    virtual uint32_t SLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                       uint32_t* length) = 0;
    virtual uint32_t SLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                     uint32_t* length) = 0;
    virtual uint32_t SLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) = 0;
    virtual uint32_t SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2,
                                             uint8_t code3, uint8_t code4) = 0;
    virtual uint32_t SLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) = 0;
    virtual uint32_t SLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) = 0;
    virtual uint32_t SLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) = 0;

    virtual uint32_t SLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                       uint32_t* length) = 0;
    virtual uint32_t SLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) = 0;
    virtual uint32_t SLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) = 0;
    virtual uint32_t SLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) = 0;
    virtual uint32_t SLE4436ReloadCounter(CWHANDLE card, uint8_t address) = 0;
    virtual uint32_t SLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                            uint8_t code3) = 0;

    virtual uint32_t I2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                             uint32_t* length, uint8_t dummy, uint8_t addressBytes) = 0;
    virtual uint32_t I2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                              uint32_t length, uint8_t addressBytes) = 0;
};

// Made by bench_backend.cpp and pcsc_backend.cpp.
std::unique_ptr<Backend> MakeBenchBackend();
std::unique_ptr<Backend> MakePcscBackend();

}  // namespace cardwire
