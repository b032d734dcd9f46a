// A backend of the card library stand-in: one virtual per exported call, in the same order
// and with the same arguments. The exported C functions (cardwire.cpp) forward to the backend
// that CARDWIRE_BACKEND names: "bench" (the default) or "pcsc". A call a backend does not
// override answers Unsupported(), so each backend writes only the calls it serves.
#pragma once

#include <cstdint>
#include <memory>

#include "cardwire.h"

namespace cardwire {

class Backend {
  public:
    virtual ~Backend() = default;

    virtual uint32_t EstablishContext(uint32_t, CWCONTEXT*) { return Unsupported(kNoCard); }
    virtual uint32_t ReleaseContext(CWCONTEXT) { return Unsupported(kNoCard); }
    virtual uint32_t ListReaders(CWCONTEXT, const char*, char*, uint32_t*) {
        return Unsupported(kNoCard);
    }
    virtual uint32_t GetStatusChange(CWCONTEXT, uint32_t, CW_READERSTATE*, uint32_t) {
        return Unsupported(kNoCard);
    }
    virtual uint32_t Connect(CWCONTEXT, const char*, uint32_t, uint32_t, CWHANDLE*, uint32_t*) {
        return Unsupported(kNoCard);
    }
    virtual uint32_t Disconnect(CWHANDLE card, uint32_t) { return Unsupported(card); }
    virtual uint32_t Transmit(CWHANDLE card, const CW_IO_REQUEST*, const uint8_t*, uint32_t,
                              CW_IO_REQUEST*, uint8_t*, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t GetReaderType(CWHANDLE card, uint8_t*, uint32_t*) { return Unsupported(card); }

    virtual uint32_t SLE4442ReadMain(CWHANDLE card, uint8_t*, uint32_t, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4442WriteMain(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4442ReadProtect(CWHANDLE card, uint8_t*) { return Unsupported(card); }
    virtual uint32_t SLE4442WriteProtect(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4442ReadSecurity(CWHANDLE card, uint8_t*) { return Unsupported(card); }
    virtual uint32_t SLE4442WriteSecurity(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4442Verify(CWHANDLE card, uint8_t, uint8_t, uint8_t) {
        return Unsupported(card);
    }

    virtual uint32_t SLE4428WriteWithProtect(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4428WriteMain(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4428WriteProtectCompare(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4428ReadWithProtect(CWHANDLE card, uint8_t*, uint8_t*, uint32_t,
                                            uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4428ReadMain(CWHANDLE card, uint8_t*, uint32_t, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4428Verify(CWHANDLE card, uint8_t, uint8_t) { return Unsupported(card); }

    virtual uint32_t SLE4404ReadMemory(CWHANDLE card, uint8_t*, uint32_t, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4404ReadUser(CWHANDLE card, uint8_t*, uint32_t, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4404VerifyUserCode(CWHANDLE card, uint8_t, uint8_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t, uint8_t, uint8_t, uint8_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4404Erase(CWHANDLE card, uint32_t, uint32_t) { return Unsupported(card); }
    virtual uint32_t SLE4404WriteMemory(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4404WriteUser(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }

    virtual uint32_t SLE4436ReadMemory(CWHANDLE card, uint8_t*, uint32_t, uint32_t*) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4436ReadCounter(CWHANDLE card, uint8_t*) { return Unsupported(card); }
    virtual uint32_t SLE4436WriteMemory(CWHANDLE card, const uint8_t*, uint32_t, uint32_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4436WriteCounter(CWHANDLE card, uint8_t, uint8_t) {
        return Unsupported(card);
    }
    virtual uint32_t SLE4436ReloadCounter(CWHANDLE card, uint8_t) { return Unsupported(card); }
    virtual uint32_t SLE4436VerifyTransport(CWHANDLE card, uint8_t, uint8_t, uint8_t) {
        return Unsupported(card);
    }

    virtual uint32_t I2CRead(CWHANDLE card, uint8_t, uint32_t, uint8_t*, uint32_t*, uint8_t,
                             uint8_t) {
        return Unsupported(card);
    }
    virtual uint32_t I2CWrite(CWHANDLE card, uint8_t, uint32_t, const uint8_t*, uint32_t, uint8_t) {
        return Unsupported(card);
    }

  protected:
    static constexpr CWHANDLE kNoCard = 0;  // what the calls on a context pass to Unsupported

    // The answer of every call the backend does not serve; card: the handle it was made on.
    virtual uint32_t Unsupported(CWHANDLE) { return CW_E_UNSUPPORTED_FEATURE; }
};

// null or "" or "bench": the virtual bench; "pcsc": pcsc-lite; anything else: a backend that
// answers every call with CW_E_NO_SERVICE, as the card library does without its service.
std::unique_ptr<Backend> MakeBackendFor(const char* name);

// Made by bench_backend_memory.cpp and pcsc_backend.cpp.
std::unique_ptr<Backend> MakeBenchBackend();
std::unique_ptr<Backend> MakePcscBackend();

}  // namespace cardwire
