// The bench backend's 28 memory-card calls, each on the model of the card its handle reaches.
// A card of another kind for the call gives CW_E_CARD_UNSUPPORTED; the model checks its
// arguments (a null pointer, an address or length outside the chip's memory:
// CW_E_INVALID_PARAMETER) and its answer is mapped to the library's codes here. A read delivers
// at most *length bytes and lowers *length where the memory ends first.
#include "I2cCard.h"
#include "Sle4404Card.h"
#include "Sle4428Card.h"
#include "Sle4436Card.h"
#include "Sle4442Card.h"
#include "bench_backend.h"

namespace cardwire {
namespace {

using sim::I2cCard;
using sim::Sle4404Card;
using sim::Sle4428Card;
using sim::Sle4436Card;
using sim::Sle4442Card;

// A model's answer as the library's status: the one place the two meet.
uint32_t Status(sim::Result result) {
    switch (result) {
        case sim::Result::Ok:
            return CW_S_SUCCESS;
        case sim::Result::BadArgument:
            return CW_E_INVALID_PARAMETER;
        case sim::Result::Refused:
            return CW_E_INVALID_VALUE;
        case sim::Result::NotOnThisChip:
            return CW_E_CARD_UNSUPPORTED;
        case sim::Result::Protected:
            return CW_W_SECURITY_VIOLATION;
        case sim::Result::WrongCode:
            return CW_W_WRONG_CHV;
        case sim::Result::Blocked:
            return CW_W_CHV_BLOCKED;
    }
    return CW_F_INTERNAL_ERROR;
}

class BenchMemoryBackend final : public BenchBackend {
  public:
    uint32_t SLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override {
        return On("CwSLE4442ReadMain", card, &Sle4442Card::ReadMain, buffer, address, length);
    }
    uint32_t SLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override {
        return On("CwSLE4442WriteMain", card, &Sle4442Card::WriteMain, data, address, length);
    }
    uint32_t SLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) override {
        return On("CwSLE4442ReadProtect", card, &Sle4442Card::ReadProtect, buffer4);
    }
    uint32_t SLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                 uint32_t length) override {
        return On("CwSLE4442WriteProtect", card, &Sle4442Card::WriteProtect, data, address, length);
    }
    uint32_t SLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) override {
        return On("CwSLE4442ReadSecurity", card, &Sle4442Card::ReadSecurity, buffer4);
    }
    uint32_t SLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                  uint32_t length) override {
        return On("CwSLE4442WriteSecurity", card, &Sle4442Card::WriteSecurity, data, address,
                  length);
    }
    uint32_t SLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) override {
        return On("CwSLE4442Verify", card, &Sle4442Card::Verify, psc1, psc2, psc3);
    }

    uint32_t SLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                     uint32_t length) override {
        return On("CwSLE4428WriteWithProtect", card, &Sle4428Card::WriteWithProtect, data, address,
                  length);
    }
    uint32_t SLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override {
        return On("CwSLE4428WriteMain", card, &Sle4428Card::WriteMain, data, address, length);
    }
    uint32_t SLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) override {
        return On("CwSLE4428WriteProtectCompare", card, &Sle4428Card::WriteProtectCompare, data,
                  address, length);
    }
    uint32_t SLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                    uint32_t address, uint32_t* length) override {
        return On("CwSLE4428ReadWithProtect", card, &Sle4428Card::ReadWithProtect, data,
                  protectBits, address, length);
    }
    uint32_t SLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override {
        return On("CwSLE4428ReadMain", card, &Sle4428Card::ReadMain, buffer, address, length);
    }
    uint32_t SLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) override {
        return On("CwSLE4428Verify", card, &Sle4428Card::Verify, psc1, psc2);
    }

    uint32_t SLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override {
        return On("CwSLE4404ReadMemory", card, &Sle4404Card::ReadMemory, buffer, address, length);
    }
    uint32_t SLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override {
        return On("CwSLE4404ReadUser", card, &Sle4404Card::ReadUser, buffer, address, length);
    }
    uint32_t SLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) override {
        return On("CwSLE4404VerifyUserCode", card, &Sle4404Card::VerifyUserCode, code1, code2);
    }
    uint32_t SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                     uint8_t code4) override {
        return On("CwSLE4404VerifyMemoryCode", card, &Sle4404Card::VerifyMemoryCode, code1, code2,
                  code3, code4);
    }
    uint32_t SLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) override {
        return On("CwSLE4404Erase", card, &Sle4404Card::Erase, address, length);
    }
    uint32_t SLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override {
        return On("CwSLE4404WriteMemory", card, &Sle4404Card::WriteMemory, data, address, length);
    }
    uint32_t SLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override {
        return On("CwSLE4404WriteUser", card, &Sle4404Card::WriteUser, data, address, length);
    }

    uint32_t SLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override {
        return On("CwSLE4436ReadMemory", card, &Sle4436Card::ReadMemory, buffer, address, length);
    }
    uint32_t SLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) override {
        return On("CwSLE4436ReadCounter", card, &Sle4436Card::ReadCounter, buffer5);
    }
    uint32_t SLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override {
        return On("CwSLE4436WriteMemory", card, &Sle4436Card::WriteMemory, data, address, length);
    }
    uint32_t SLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) override {
        return On("CwSLE4436WriteCounter", card, &Sle4436Card::WriteCounter, address, value);
    }
    uint32_t SLE4436ReloadCounter(CWHANDLE card, uint8_t address) override {
        return On("CwSLE4436ReloadCounter", card, &Sle4436Card::ReloadCounter, address);
    }
    uint32_t SLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                    uint8_t code3) override {
        return On("CwSLE4436VerifyTransport", card, &Sle4436Card::VerifyTransport, code1, code2,
                  code3);
    }

    uint32_t I2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                     uint32_t* length, uint8_t dummy, uint8_t addressBytes) override {
        return On("CwI2CRead", card, &I2cCard::Read, command, address, buffer, length, dummy,
                  addressBytes);
    }
    uint32_t I2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                      uint32_t length, uint8_t addressBytes) override {
        return On("CwI2CWrite", card, &I2cCard::Write, command, address, data, length,
                  addressBytes);
    }

  private:
    // Runs the model's method on the card, or refuses a card of another kind.
    template <class Model, class Method, class... Args>
    uint32_t On(const char* function, CWHANDLE card, Method Model::*method, Args... args) {
        return OnCard(function, card, [&](const Connection&, sim::Card& held) {
            auto* model = dynamic_cast<Model*>(&held);
            return model != nullptr ? Status((model->*method)(args...)) : CW_E_CARD_UNSUPPORTED;
        });
    }
};

}  // namespace

std::unique_ptr<Backend> MakeBenchBackend() {
    return std::make_unique<BenchMemoryBackend>();
}

}  // namespace cardwire
