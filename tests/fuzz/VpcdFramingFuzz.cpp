// vpcd's framing fed a socket stream cut at arbitrary places: the decoder hands out exactly the
// messages a plain model of the stream holds, keeps the rest pending, and encoding round-trips.
#include <vector>

#include "FuzzInput.h"
#include "VpcdFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // The first bytes choose the cuts; the rest is the stream.
    std::vector<size_t> cuts;
    for (uint8_t n = in.Byte() % 16; n > 0; --n) cuts.push_back(in.Byte());
    const std::vector<uint8_t> stream = in.Rest();

    vcard::VpcdDecoder decoder;
    std::vector<std::vector<uint8_t>> got;
    size_t fed = 0;
    for (size_t i = 0; fed < stream.size(); ++i) {
        size_t chunk = cuts.empty() ? stream.size() : cuts[i % cuts.size()];
        if (chunk == 0) {
            decoder.Feed(stream.data() + fed, 0);  // a read that brought nothing
            chunk = 1;
        }
        if (chunk > stream.size() - fed) chunk = stream.size() - fed;
        decoder.Feed(stream.data() + fed, chunk);
        fed += chunk;
        std::vector<uint8_t> payload;
        while (decoder.Next(&payload)) got.push_back(payload);
    }

    // The model: whole messages from the start of what was fed, the remainder pending.
    std::vector<std::vector<uint8_t>> expected;
    size_t at = 0;
    while (fed - at >= 2) {
        const size_t length = (size_t{stream[at]} << 8) | stream[at + 1];
        if (fed - at - 2 < length) break;
        expected.emplace_back(stream.begin() + static_cast<long>(at + 2),
                              stream.begin() + static_cast<long>(at + 2 + length));
        at += 2 + length;
    }
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(decoder.Pending() == fed - at);
    std::vector<uint8_t> none;
    FUZZ_CHECK(!decoder.Next(&none));

    // Encoding each message decodes back to it; an empty one is refused.
    vcard::VpcdDecoder again;
    std::vector<uint8_t> encoded;
    size_t nonEmpty = 0;
    for (const auto& message : got) {
        const size_t before = encoded.size();
        const bool ok = vcard::EncodeMessage(message.data(), message.size(), &encoded);
        FUZZ_CHECK(ok == !message.empty());
        FUZZ_CHECK(encoded.size() == before + (ok ? message.size() + 2 : 0));
        nonEmpty += ok ? 1 : 0;
    }
    if (!encoded.empty()) again.Feed(encoded.data(), encoded.size());
    std::vector<uint8_t> payload;
    size_t back = 0;
    for (const auto& message : got) {
        if (message.empty()) continue;
        FUZZ_CHECK(again.Next(&payload));
        FUZZ_CHECK(payload == message);
        ++back;
    }
    FUZZ_CHECK(back == nonEmpty);
    FUZZ_CHECK(!again.Next(&payload));
    FUZZ_CHECK(again.Pending() == 0);
    return 0;
}
