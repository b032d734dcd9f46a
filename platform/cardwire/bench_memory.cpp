#include "bench_memory.h"

#include "I2cCard.h"
#include "Sle4404Card.h"
#include "Sle4428Card.h"
#include "Sle4436Card.h"
#include "Sle4442Card.h"

namespace cardwire::bench {

namespace {

// Runs call on the card as Model, or refuses a card of another kind.
template <class Model, class Call>
uint32_t On(sim::Card& card, Call call) {
    auto* model = dynamic_cast<Model*>(&card);
    return model != nullptr ? call(*model) : CW_E_CARD_UNSUPPORTED;
}

using sim::I2cCard;
using sim::Sle4404Card;
using sim::Sle4428Card;
using sim::Sle4436Card;
using sim::Sle4442Card;

}  // namespace

uint32_t SLE4442ReadMain(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return On<Sle4442Card>(card,
                           [&](Sle4442Card& c) { return c.ReadMain(buffer, address, length); });
}

uint32_t SLE4442WriteMain(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length) {
    return On<Sle4442Card>(card,
                           [&](Sle4442Card& c) { return c.WriteMain(data, address, length); });
}

uint32_t SLE4442ReadProtect(sim::Card& card, uint8_t* buffer4) {
    return On<Sle4442Card>(card, [&](Sle4442Card& c) { return c.ReadProtect(buffer4); });
}

uint32_t SLE4442WriteProtect(sim::Card& card, const uint8_t* data, uint32_t address,
                             uint32_t length) {
    return On<Sle4442Card>(card,
                           [&](Sle4442Card& c) { return c.WriteProtect(data, address, length); });
}

uint32_t SLE4442ReadSecurity(sim::Card& card, uint8_t* buffer4) {
    return On<Sle4442Card>(card, [&](Sle4442Card& c) { return c.ReadSecurity(buffer4); });
}

uint32_t SLE4442WriteSecurity(sim::Card& card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return On<Sle4442Card>(card,
                           [&](Sle4442Card& c) { return c.WriteSecurity(data, address, length); });
}

uint32_t SLE4442Verify(sim::Card& card, uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    return On<Sle4442Card>(card, [&](Sle4442Card& c) { return c.Verify(psc1, psc2, psc3); });
}

uint32_t SLE4428WriteWithProtect(sim::Card& card, const uint8_t* data, uint32_t address,
                                 uint32_t length) {
    return On<Sle4428Card>(
        card, [&](Sle4428Card& c) { return c.WriteWithProtect(data, address, length); });
}

uint32_t SLE4428WriteMain(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length) {
    return On<Sle4428Card>(card,
                           [&](Sle4428Card& c) { return c.WriteMain(data, address, length); });
}

uint32_t SLE4428WriteProtectCompare(sim::Card& card, const uint8_t* data, uint32_t address,
                                    uint32_t length) {
    return On<Sle4428Card>(
        card, [&](Sle4428Card& c) { return c.WriteProtectCompare(data, address, length); });
}

uint32_t SLE4428ReadWithProtect(sim::Card& card, uint8_t* data, uint8_t* protectBits,
                                uint32_t address, uint32_t* length) {
    return On<Sle4428Card>(card, [&](Sle4428Card& c) {
        return c.ReadWithProtect(data, protectBits, address, length);
    });
}

uint32_t SLE4428ReadMain(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return On<Sle4428Card>(card,
                           [&](Sle4428Card& c) { return c.ReadMain(buffer, address, length); });
}

uint32_t SLE4428Verify(sim::Card& card, uint8_t psc1, uint8_t psc2) {
    return On<Sle4428Card>(card, [&](Sle4428Card& c) { return c.Verify(psc1, psc2); });
}

uint32_t SLE4404ReadMemory(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return On<Sle4404Card>(card,
                           [&](Sle4404Card& c) { return c.ReadMemory(buffer, address, length); });
}

uint32_t SLE4404ReadUser(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return On<Sle4404Card>(card,
                           [&](Sle4404Card& c) { return c.ReadUser(buffer, address, length); });
}

uint32_t SLE4404VerifyUserCode(sim::Card& card, uint8_t code1, uint8_t code2) {
    return On<Sle4404Card>(card, [&](Sle4404Card& c) { return c.VerifyUserCode(code1, code2); });
}

uint32_t SLE4404VerifyMemoryCode(sim::Card& card, uint8_t code1, uint8_t code2, uint8_t code3,
                                 uint8_t code4) {
    return On<Sle4404Card>(
        card, [&](Sle4404Card& c) { return c.VerifyMemoryCode(code1, code2, code3, code4); });
}

uint32_t SLE4404Erase(sim::Card& card, uint32_t address, uint32_t length) {
    return On<Sle4404Card>(card, [&](Sle4404Card& c) { return c.Erase(address, length); });
}

uint32_t SLE4404WriteMemory(sim::Card& card, const uint8_t* data, uint32_t address,
                            uint32_t length) {
    return On<Sle4404Card>(card,
                           [&](Sle4404Card& c) { return c.WriteMemory(data, address, length); });
}

uint32_t SLE4404WriteUser(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length) {
    return On<Sle4404Card>(card,
                           [&](Sle4404Card& c) { return c.WriteUser(data, address, length); });
}

uint32_t SLE4436ReadMemory(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return On<Sle4436Card>(card,
                           [&](Sle4436Card& c) { return c.ReadMemory(buffer, address, length); });
}

uint32_t SLE4436ReadCounter(sim::Card& card, uint8_t* buffer5) {
    return On<Sle4436Card>(card, [&](Sle4436Card& c) { return c.ReadCounter(buffer5); });
}

uint32_t SLE4436WriteMemory(sim::Card& card, const uint8_t* data, uint32_t address,
                            uint32_t length) {
    return On<Sle4436Card>(card,
                           [&](Sle4436Card& c) { return c.WriteMemory(data, address, length); });
}

uint32_t SLE4436WriteCounter(sim::Card& card, uint8_t address, uint8_t value) {
    return On<Sle4436Card>(card, [&](Sle4436Card& c) { return c.WriteCounter(address, value); });
}

uint32_t SLE4436ReloadCounter(sim::Card& card, uint8_t address) {
    return On<Sle4436Card>(card, [&](Sle4436Card& c) { return c.ReloadCounter(address); });
}

uint32_t SLE4436VerifyTransport(sim::Card& card, uint8_t code1, uint8_t code2, uint8_t code3) {
    return On<Sle4436Card>(card,
                           [&](Sle4436Card& c) { return c.VerifyTransport(code1, code2, code3); });
}

uint32_t I2CRead(sim::Card& card, uint8_t command, uint32_t address, uint8_t* buffer,
                 uint32_t* length, uint8_t dummy, uint8_t addressBytes) {
    return On<I2cCard>(card, [&](I2cCard& c) {
        return c.Read(command, address, buffer, length, dummy, addressBytes);
    });
}

uint32_t I2CWrite(sim::Card& card, uint8_t command, uint32_t address, const uint8_t* data,
                  uint32_t length, uint8_t addressBytes) {
    return On<I2cCard>(
        card, [&](I2cCard& c) { return c.Write(command, address, data, length, addressBytes); });
}

}  // namespace cardwire::bench
