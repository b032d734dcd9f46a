// vpcd's length-prefixed framing, as socket reads cut it.
#include <gtest/gtest.h>

#include <vector>

#include "VpcdFraming.h"

using vcard::VpcdDecoder;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> Drain(VpcdDecoder& decoder) {
    std::vector<Bytes> messages;
    Bytes payload;
    while (decoder.Next(&payload)) {
        messages.push_back(payload);
    }
    return messages;
}

Bytes Framed(const Bytes& payload) {
    Bytes out;
    EXPECT_TRUE(vcard::EncodeMessage(payload.data(), payload.size(), &out));
    return out;
}

TEST(VpcdDecoder, SeveralMessagesInOneRead) {
    const Bytes stream = {0x00, 0x01, 0x04,  // get ATR
                          0x00, 0x01, 0x01,  // power on
                          0x00, 0x05, 0x00, 0xA4, 0x00, 0x00, 0x00};
    VpcdDecoder decoder;
    decoder.Feed(stream.data(), stream.size());
    const std::vector<Bytes> expected = {{0x04}, {0x01}, {0x00, 0xA4, 0x00, 0x00, 0x00}};
    EXPECT_EQ(Drain(decoder), expected);
    EXPECT_EQ(decoder.Pending(), 0u);
}

TEST(VpcdDecoder, MessagesSplitAnywhere) {
    Bytes apdu(300);
    for (size_t i = 0; i < apdu.size(); ++i) {
        apdu[i] = static_cast<uint8_t>(i);
    }
    Bytes stream = Framed({0x04});
    const Bytes second = Framed(apdu);
    stream.insert(stream.end(), second.begin(), second.end());
    // Every cut of the stream into two reads, and one byte per read.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        VpcdDecoder decoder;
        decoder.Feed(stream.data(), cut);
        std::vector<Bytes> got = Drain(decoder);
        decoder.Feed(stream.data() + cut, stream.size() - cut);
        for (const Bytes& m : Drain(decoder)) {
            got.push_back(m);
        }
        ASSERT_EQ(got, (std::vector<Bytes>{{0x04}, apdu}));
    }
    VpcdDecoder decoder;
    std::vector<Bytes> got;
    for (uint8_t byte : stream) {
        decoder.Feed(&byte, 1);
        for (const Bytes& m : Drain(decoder)) {
            got.push_back(m);
        }
    }
    EXPECT_EQ(got, (std::vector<Bytes>{{0x04}, apdu}));
}

TEST(VpcdDecoder, IncompleteMessageWaits) {
    VpcdDecoder decoder;
    const Bytes partial = {0x00, 0x04, 0x00, 0xB0};
    decoder.Feed(partial.data(), partial.size());
    Bytes payload = {0x55};
    EXPECT_FALSE(decoder.Next(&payload));
    EXPECT_EQ(payload, Bytes{0x55}) << "touched the payload without a message";
    EXPECT_EQ(decoder.Pending(), 4u);
    const Bytes rest = {0x00, 0x00};
    decoder.Feed(rest.data(), rest.size());
    ASSERT_TRUE(decoder.Next(&payload));
    EXPECT_EQ(payload, (Bytes{0x00, 0xB0, 0x00, 0x00}));
}

TEST(VpcdDecoder, ZeroLengthMessageIsAnEmptyPayload) {
    VpcdDecoder decoder;
    const Bytes stream = {0x00, 0x00, 0x00, 0x01, 0x04};
    decoder.Feed(stream.data(), stream.size());
    EXPECT_EQ(Drain(decoder), (std::vector<Bytes>{{}, {0x04}}));
}

TEST(VpcdDecoder, LargestMessage) {
    Bytes payload(vcard::kMaxPayload, 0xA5);
    const Bytes stream = Framed(payload);
    ASSERT_EQ(stream.size(), vcard::kMaxPayload + 2);
    EXPECT_EQ(stream[0], 0xFF);
    EXPECT_EQ(stream[1], 0xFF);
    VpcdDecoder decoder;
    decoder.Feed(stream.data(), stream.size() - 1);
    EXPECT_TRUE(Drain(decoder).empty());
    decoder.Feed(&stream.back(), 1);
    EXPECT_EQ(Drain(decoder), std::vector<Bytes>{payload});
}

TEST(VpcdEncode, RefusesEmptyAndOversizePayloads) {
    Bytes out = {0x77};
    const Bytes big(vcard::kMaxPayload + 1, 0);
    EXPECT_FALSE(vcard::EncodeMessage(big.data(), big.size(), &out));
    const uint8_t one = 0x90;
    EXPECT_FALSE(vcard::EncodeMessage(&one, 0, &out));
    EXPECT_FALSE(vcard::EncodeMessage(nullptr, 3, &out));
    EXPECT_EQ(out, Bytes{0x77});
    EXPECT_TRUE(vcard::EncodeMessage(&one, 1, &out));
    EXPECT_EQ(out, (Bytes{0x77, 0x00, 0x01, 0x90}));
}

}  // namespace
