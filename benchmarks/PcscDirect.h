// pcsc-lite called directly, as a program without the card library would: kept apart because
// <winscard.h> and the card library's header share names with different sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pcscdirect {

class Card {
  public:
    // A shared connection to the card in reader, T=0 or T=1; Ok() is false when none.
    explicit Card(const char* reader);
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;
    bool Ok() const;
    // SCardTransmit with the connection's protocol; the status, *length the response's size.
    long Transmit(const uint8_t* command, size_t size, uint8_t* response, size_t* length);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pcscdirect
