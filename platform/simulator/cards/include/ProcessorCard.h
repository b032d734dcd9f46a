// Processor cards that answer like ISO 7816-4 chips: SELECT, READ BINARY, GET CHALLENGE, GET
// RESPONSE and the reader maker's card-number command 00 86 00 00 08. Under T=0 a command that
// carries data and has data to give back answers 61 xx and hands the data to GET RESPONSE; a
// command that only gives data answers 6C xx to a P3 it cannot meet exactly. Under T=1 the data
// comes back at once.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Apdu.h"
#include "Card.h"
#include "FileSystem.h"

namespace sim {

class SIMULATOR_API ProcessorCard final : public Card {
  public:
    static constexpr uint32_t kDefaultSeed = 0x5A4F5256;

    // number: the eight bytes 00 86 answers with. seed: GET CHALLENGE's generator.
    ProcessorCard(std::string model, std::vector<uint8_t> atr, uint32_t protocols,
                  std::vector<uint8_t> number, uint32_t seed);

    std::string Model() const override { return model_; }
    std::vector<uint8_t> Atr() const override { return atr_; }
    uint32_t Protocols() const override { return protocols_; }
    void Reset() override;
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override;

    // Restarts the challenge generator, so a test knows what comes.
    void Seed(uint32_t seed) { random_.seed(seed); }

  private:
    struct Reply {
        std::vector<uint8_t> data;
        uint16_t sw = 0;
    };

    Reply Process(const std::vector<uint8_t>& command, uint32_t protocol);
    Reply Select(const Apdu& apdu, uint32_t protocol);
    Reply ReadBinary(const Apdu& apdu, uint32_t protocol);
    Reply GetChallenge(const Apdu& apdu, uint32_t protocol);
    Reply CardNumber(const Apdu& apdu, uint32_t protocol);
    Reply GetResponse(const Apdu& apdu, uint32_t protocol);

    std::string model_;
    std::vector<uint8_t> atr_;
    uint32_t protocols_;
    std::vector<uint8_t> number_;
    std::mt19937 random_;
    FileSystem files_;
    std::vector<uint8_t> pending_;  // T=0: what GET RESPONSE still has to give
};

// The bench's processor card models, each registered under its Model() name.
inline constexpr const char* kT0CardModel = "T=0 processor card";
inline constexpr const char* kT1CardModel = "T=1 processor card";
inline constexpr const char* kDualCardModel = "T=0/T=1 processor card";
inline constexpr const char* kSamCardModel = "SAM";

SIMULATOR_API std::shared_ptr<ProcessorCard> MakeT0Card(
    uint32_t seed = ProcessorCard::kDefaultSeed);
SIMULATOR_API std::shared_ptr<ProcessorCard> MakeT1Card(
    uint32_t seed = ProcessorCard::kDefaultSeed);
// Speaks both protocols (its ATR offers T=0 first, then T=1).
SIMULATOR_API std::shared_ptr<ProcessorCard> MakeDualCard(
    uint32_t seed = ProcessorCard::kDefaultSeed);
// A T=0 security module for a SAM slot.
SIMULATOR_API std::shared_ptr<ProcessorCard> MakeSamCard(
    uint32_t seed = ProcessorCard::kDefaultSeed);

}  // namespace sim
