// The 28 memory-card calls of the bench backend, on the card in the slot: each finds the
// card's model and lets it answer. A card of another kind for the call gives
// CW_E_CARD_UNSUPPORTED; a null pointer CW_E_INVALID_PARAMETER; an address or length outside
// the chip's memory CW_E_INVALID_PARAMETER. A read delivers at most *length bytes and lowers
// *length where the memory ends first.
#pragma once

#include <cstdint>

#include "Card.h"
#include "cardwire.h"

namespace cardwire::bench {

uint32_t SLE4442ReadMain(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length);
uint32_t SLE4442WriteMain(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length);
uint32_t SLE4442ReadProtect(sim::Card& card, uint8_t* buffer4);
uint32_t SLE4442WriteProtect(sim::Card& card, const uint8_t* data, uint32_t address,
                             uint32_t length);
uint32_t SLE4442ReadSecurity(sim::Card& card, uint8_t* buffer4);
uint32_t SLE4442WriteSecurity(sim::Card& card, const uint8_t* data, uint32_t address,
                              uint32_t length);
uint32_t SLE4442Verify(sim::Card& card, uint8_t psc1, uint8_t psc2, uint8_t psc3);

uint32_t SLE4428WriteWithProtect(sim::Card& card, const uint8_t* data, uint32_t address,
                                 uint32_t length);
uint32_t SLE4428WriteMain(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length);
uint32_t SLE4428WriteProtectCompare(sim::Card& card, const uint8_t* data, uint32_t address,
                                    uint32_t length);
uint32_t SLE4428ReadWithProtect(sim::Card& card, uint8_t* data, uint8_t* protectBits,
                                uint32_t address, uint32_t* length);
uint32_t SLE4428ReadMain(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length);
uint32_t SLE4428Verify(sim::Card& card, uint8_t psc1, uint8_t psc2);

uint32_t SLE4404ReadMemory(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length);
uint32_t SLE4404ReadUser(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length);
uint32_t SLE4404VerifyUserCode(sim::Card& card, uint8_t code1, uint8_t code2);
uint32_t SLE4404VerifyMemoryCode(sim::Card& card, uint8_t code1, uint8_t code2, uint8_t code3,
                                 uint8_t code4);
uint32_t SLE4404Erase(sim::Card& card, uint32_t address, uint32_t length);
uint32_t SLE4404WriteMemory(sim::Card& card, const uint8_t* data, uint32_t address,
                            uint32_t length);
uint32_t SLE4404WriteUser(sim::Card& card, const uint8_t* data, uint32_t address, uint32_t length);

uint32_t SLE4436ReadMemory(sim::Card& card, uint8_t* buffer, uint32_t address, uint32_t* length);
uint32_t SLE4436ReadCounter(sim::Card& card, uint8_t* buffer5);
uint32_t SLE4436WriteMemory(sim::Card& card, const uint8_t* data, uint32_t address,
                            uint32_t length);
uint32_t SLE4436WriteCounter(sim::Card& card, uint8_t address, uint8_t value);
uint32_t SLE4436ReloadCounter(sim::Card& card, uint8_t address);
uint32_t SLE4436VerifyTransport(sim::Card& card, uint8_t code1, uint8_t code2, uint8_t code3);

uint32_t I2CRead(sim::Card& card, uint8_t command, uint32_t address, uint8_t* buffer,
                 uint32_t* length, uint8_t dummy, uint8_t addressBytes);
uint32_t I2CWrite(sim::Card& card, uint8_t command, uint32_t address, const uint8_t* data,
                  uint32_t length, uint8_t addressBytes);

}  // namespace cardwire::bench
