// The memory-card models of the bench by name. Each is registered with the card-model registry
// (CardRegistry.h) when the program loads, so the bench and its window can make them by name.
#pragma once

#include <memory>
#include <span>

#include "Card.h"
#include "SimulatorApi.h"

namespace sim {

struct MemoryCardModel {
    const char* name;                 // "SLE4442", ..., "I2C EEPROM 24C02"
    std::shared_ptr<Card> (*make)();  // a fresh card
};

// In the order of the console's pages: SLE4432, SLE4442, SLE4418, SLE4428, SLE4404, SLE4406,
// SLE4436, SLE5536, I2C EEPROM 24C64, I2C EEPROM 24C02.
SIMULATOR_API std::span<const MemoryCardModel> MemoryCardModels();

}  // namespace sim
