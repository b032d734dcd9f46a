#include "VpcdFraming.h"

namespace vcard {

void VpcdDecoder::Feed(const uint8_t* data, size_t size) {
    if (size == 0) {
        return;
    }
    // Drop what was handed out before growing, so the buffer stays one message long.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

bool VpcdDecoder::Next(std::vector<uint8_t>* payload) {
    if (Pending() < 2) {
        return false;
    }
    const size_t length = (size_t{buffer_[start_]} << 8) | buffer_[start_ + 1];
    if (Pending() - 2 < length) {
        return false;
    }
    const auto first = buffer_.begin() + static_cast<long>(start_ + 2);
    payload->assign(first, first + static_cast<long>(length));
    start_ += 2 + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return true;
}

bool EncodeMessage(const uint8_t* payload, size_t size, std::vector<uint8_t>* out) {
    if (payload == nullptr || size == 0 || size > kMaxPayload) {
        return false;
    }
    out->push_back(static_cast<uint8_t>(size >> 8));
    out->push_back(static_cast<uint8_t>(size));
    out->insert(out->end(), payload, payload + size);
    return true;
}

}  // namespace vcard
