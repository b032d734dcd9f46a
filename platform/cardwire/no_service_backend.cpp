#include "backend_choice.h"

namespace cardwire {
namespace {

// Every call fails as it does when no smart card service runs.
class NoServiceBackend final : public Backend {
  public:
    uint32_t EstablishContext(uint32_t, CWCONTEXT*) override { return CW_E_NO_SERVICE; }
    uint32_t ReleaseContext(CWCONTEXT) override { return CW_E_NO_SERVICE; }
    uint32_t ListReaders(CWCONTEXT, const char*, char*, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t GetStatusChange(CWCONTEXT, uint32_t, CW_READERSTATE*, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t Connect(CWCONTEXT, const char*, uint32_t, uint32_t, CWHANDLE*, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t Disconnect(CWHANDLE, uint32_t) override { return CW_E_NO_SERVICE; }
    uint32_t Transmit(CWHANDLE, const CW_IO_REQUEST*, const uint8_t*, uint32_t, CW_IO_REQUEST*,
                      uint8_t*, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t GetReaderType(CWHANDLE, uint8_t*, uint32_t*) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4442ReadMain(CWHANDLE, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4442WriteMain(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4442ReadProtect(CWHANDLE, uint8_t*) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4442WriteProtect(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4442ReadSecurity(CWHANDLE, uint8_t*) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4442WriteSecurity(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4442Verify(CWHANDLE, uint8_t, uint8_t, uint8_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4428WriteWithProtect(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4428WriteMain(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4428WriteProtectCompare(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4428ReadWithProtect(CWHANDLE, uint8_t*, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4428ReadMain(CWHANDLE, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4428Verify(CWHANDLE, uint8_t, uint8_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4404ReadMemory(CWHANDLE, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4404ReadUser(CWHANDLE, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4404VerifyUserCode(CWHANDLE, uint8_t, uint8_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4404VerifyMemoryCode(CWHANDLE, uint8_t, uint8_t, uint8_t, uint8_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4404Erase(CWHANDLE, uint32_t, uint32_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4404WriteMemory(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4404WriteUser(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4436ReadMemory(CWHANDLE, uint8_t*, uint32_t, uint32_t*) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4436ReadCounter(CWHANDLE, uint8_t*) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4436WriteMemory(CWHANDLE, const uint8_t*, uint32_t, uint32_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t SLE4436WriteCounter(CWHANDLE, uint8_t, uint8_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4436ReloadCounter(CWHANDLE, uint8_t) override { return CW_E_NO_SERVICE; }
    uint32_t SLE4436VerifyTransport(CWHANDLE, uint8_t, uint8_t, uint8_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t I2CRead(CWHANDLE, uint8_t, uint32_t, uint8_t*, uint32_t*, uint8_t, uint8_t) override {
        return CW_E_NO_SERVICE;
    }
    uint32_t I2CWrite(CWHANDLE, uint8_t, uint32_t, const uint8_t*, uint32_t, uint8_t) override {
        return CW_E_NO_SERVICE;
    }
};

}  // namespace

std::unique_ptr<Backend> MakeNoServiceBackend() {
    return std::make_unique<NoServiceBackend>();
}

}  // namespace cardwire
