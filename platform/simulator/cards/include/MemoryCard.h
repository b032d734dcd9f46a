// What the memory-card models share: they speak no T=0/T=1, and over an APDU exchange they
// answer the PC/SC storage-card commands of class FF, so that a reader driver (vpcd) can
// drive the same models as the bench calls do.
//
//   FF B0 P1 P2 Le        READ BINARY at address P1P2, Le bytes (00 = 256); 62 82 after the
//                         data when the memory ends first
//   FF D6 P1 P2 Lc data   UPDATE BINARY
//   FF 20 00 00 Lc code   VERIFY the model's code of Lc bytes
//
// Status words: 90 00, 63 Cx (wrong code, x tries left), 69 83 (blocked), 69 82 (protected or
// not verified), 6A 80 (data refused), 6A 81 (not on this chip), 6B 00 (address outside the
// memory), 67 00 (wrong length), 6D 00 (instruction), 6E 00 (class).
#pragma once

#include <cstdint>
#include <vector>

#include "Card.h"
#include "Result.h"

namespace sim {

class SIMULATOR_API MemoryCard : public Card {
  public:
    MemoryCard() = default;
    MemoryCard(const MemoryCard&) = delete;
    MemoryCard& operator=(const MemoryCard&) = delete;

    uint32_t Protocols() const override { return 0x10; }
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override;

  protected:
    // The model's answers to the three storage-card commands.
    virtual Result StorageRead(uint8_t* buffer, uint32_t address, uint32_t* length) = 0;
    virtual Result StorageWrite(const uint8_t* data, uint32_t address, uint32_t length) = 0;
    // attemptsLeft: the tries left after a wrong code.
    virtual Result StorageVerify(const uint8_t* code, uint32_t length, uint8_t* attemptsLeft) = 0;
};

}  // namespace sim
