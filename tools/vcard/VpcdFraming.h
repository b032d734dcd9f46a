// vpcd's framing: every message, both ways, is a 2-byte big-endian length and that many bytes.
// Socket reads cut the stream anywhere, so the decoder collects bytes and hands out whole
// messages; it holds at most one unfinished message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vcard {

inline constexpr size_t kMaxPayload = 0xFFFF;

class VpcdDecoder {
  public:
    // Bytes as they came from the socket.
    void Feed(const uint8_t* data, size_t size);
    // The next whole message's payload (possibly empty); false while none is complete.
    bool Next(std::vector<uint8_t>* payload);
    // Bytes received and not yet handed out.
    size_t Pending() const { return buffer_.size() - start_; }

  private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;  // first byte not yet handed out
};

// The message for a payload: false (and nothing appended) for an empty payload, which the
// driver takes for a removed card, and for one longer than the prefix can say.
bool EncodeMessage(const uint8_t* payload, size_t size, std::vector<uint8_t>* out);

}  // namespace vcard
