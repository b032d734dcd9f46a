// ZorTransmitToSAM against a scripted slot driver.
#include <vector>

#include "SamFixture.h"

using namespace samtest;
using win32::Reply;

namespace {

std::vector<uint8_t> TransmitReply(std::vector<uint8_t> response) {
    std::vector<uint8_t> reply = Le32(1);
    for (uint8_t b : Le32(8)) reply.push_back(b);
    reply.insert(reply.end(), response.begin(), response.end());
    return reply;
}

class SamTransmit : public SamLibrary {
  protected:
    void SetUp() override {
        SamLibrary::SetUp();
        handle = Connect(2);
        reply.assign(1100, SENTINEL_BYTE);
    }

    uint32_t Transmit(const std::vector<uint8_t>& command, uint32_t capacity) {
        replyLength = capacity;
        return ZorTransmitToSAM(handle, &header, command.data(),
                                static_cast<uint32_t>(command.size()), &receive, reply.data(),
                                &replyLength);
    }

    bool ReplyUntouched(size_t from = 0) const {
        for (size_t i = from; i < reply.size(); ++i)
            if (reply[i] != SENTINEL_BYTE) return false;
        return true;
    }

    SAMHANDLE handle = 0;
    ZOR_IO_REQUEST header{1, 8};
    ZOR_IO_REQUEST receive{SENTINEL, SENTINEL};
    std::vector<uint8_t> reply;
    uint32_t replyLength = 0;
};

TEST_F(SamTransmit, SendsSlotByteHeaderAsGivenAndCommand) {
    header = {0xA1B2C3D4u, 7};  // passed on byte for byte, not checked
    const std::vector<uint8_t> command{0x00, 0xA4, 0x04, 0x00, 0x02, 0x3F, 0x00};
    Driver().response = {0x61, 0x10};
    ASSERT_EQ(Transmit(command, 1024), SCARD_S_SUCCESS);
    std::vector<uint8_t> expected{2, 0xD4, 0xC3, 0xB2, 0xA1, 7, 0, 0, 0};
    expected.insert(expected.end(), command.begin(), command.end());
    EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{(Sent{IOCTL_TRANSMIT, expected})});
    EXPECT_EQ(replyLength, 2u);
    EXPECT_EQ(reply[0], 0x61);
    EXPECT_EQ(reply[1], 0x10);
    EXPECT_TRUE(ReplyUntouched(2));
    EXPECT_EQ(receive.dwProtocol, SENTINEL);
    EXPECT_EQ(receive.cbPciLength, SENTINEL);
}

struct CapacityCase {
    uint32_t capacity;
    uint32_t expected;
};

// The capacity is held against the whole reply: 8 header bytes and the 2 response bytes.
constexpr CapacityCase CAPACITY_CASES[] = {
    {0, SCARD_E_INSUFFICIENT_BUFFER}, {2, SCARD_E_INSUFFICIENT_BUFFER},
    {9, SCARD_E_INSUFFICIENT_BUFFER}, {10, SCARD_S_SUCCESS},
    {1024, SCARD_S_SUCCESS},
};

TEST_F(SamTransmit, CapacityMustHoldTheWholeReply) {
    for (const CapacityCase& row : CAPACITY_CASES) {
        SCOPED_TRACE(row.capacity);
        reply.assign(reply.size(), SENTINEL_BYTE);
        EXPECT_EQ(Transmit({0x80, 0xCA, 0x00, 0x00, 0x00}, row.capacity), row.expected);
        if (row.expected == SCARD_S_SUCCESS) {
            EXPECT_EQ(replyLength, 2u);
            EXPECT_EQ(reply[0], 0x90);
            EXPECT_EQ(reply[1], 0x00);
            EXPECT_TRUE(ReplyUntouched(2));
        } else {
            EXPECT_EQ(replyLength, row.capacity);
            EXPECT_TRUE(ReplyUntouched());
        }
    }
}

TEST_F(SamTransmit, ReplyWithoutItsWholeHeaderIsACommunicationError) {
    for (size_t size : {0u, 1u, 4u, 7u}) {
        SCOPED_TRACE(size);
        Driver().Script(Reply::Done(std::vector<uint8_t>(size, 0x42)));
        EXPECT_EQ(Transmit({0x00, 0x84, 0x00, 0x00, 0x08}, 1024), SCARD_F_COMM_ERROR);
        EXPECT_EQ(replyLength, 1024u);
        EXPECT_TRUE(ReplyUntouched());
    }
    Driver().Script(Reply::Done(TransmitReply({})));
    EXPECT_EQ(Transmit({0x00, 0x84, 0x00, 0x00, 0x08}, 8), SCARD_S_SUCCESS);
    EXPECT_EQ(replyLength, 0u);
    EXPECT_TRUE(ReplyUntouched());
}

TEST_F(SamTransmit, LongestReplyFillsTheCallersBuffer) {
    Driver().response.assign(1016, 0x5A);
    ASSERT_EQ(Transmit({0x00, 0xB0, 0x00, 0x00, 0x00}, 1024), SCARD_S_SUCCESS);
    EXPECT_EQ(replyLength, 1016u);
    EXPECT_EQ(reply[1015], 0x5A);
    EXPECT_TRUE(ReplyUntouched(1016));
}

TEST_F(SamTransmit, CommandOf1015BytesFillsTheRequestBuffer) {
    std::vector<uint8_t> command(1015);
    for (size_t i = 0; i < command.size(); ++i) command[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(Transmit(command, 1024), SCARD_S_SUCCESS);
    const std::vector<Sent> sent = Driver().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].input.size(), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].input.begin() + 9, sent[0].input.end()), command);
}

TEST_F(SamTransmit, EmptyCommandSendsTheHeaderAlone) {
    const uint8_t command[1] = {0xC3};
    replyLength = 1024;
    ASSERT_EQ(ZorTransmitToSAM(handle, &header, command, 0, nullptr, reply.data(), &replyLength),
              SCARD_S_SUCCESS);
    const std::vector<Sent> sent = Driver().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].input, (std::vector<uint8_t>{2, 1, 0, 0, 0, 8, 0, 0, 0}));
}

TEST_F(SamTransmit, CommandTooLongForTheRequestIsRefusedBeforeSending) {
    // Only 16 bytes are there: a length past 1015 must not be read at all.
    uint8_t command[16] = {};
    for (uint32_t length : {1016u, 1024u, 4096u, 0xFFFFFFF7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        replyLength = 1024;
        EXPECT_EQ(
            ZorTransmitToSAM(handle, &header, command, length, nullptr, reply.data(), &replyLength),
            SCARD_E_INVALID_PARAMETER);
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
        EXPECT_EQ(replyLength, 1024u);
        EXPECT_TRUE(ReplyUntouched());
    }
}

TEST_F(SamTransmit, NullPointersAreRefusedBeforeSending) {
    uint8_t command[5] = {0x00, 0xA4, 0x00, 0x00, 0x00};
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        replyLength = 1024;
        EXPECT_EQ(ZorTransmitToSAM(handle, missing == 0 ? nullptr : &header,
                                   missing == 1 ? nullptr : command, sizeof command, nullptr,
                                   missing == 2 ? nullptr : reply.data(),
                                   missing == 3 ? nullptr : &replyLength),
                  SCARD_E_INVALID_PARAMETER);
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
        EXPECT_EQ(replyLength, 1024u);
        EXPECT_TRUE(ReplyUntouched());
    }
    // The handle is checked first.
    EXPECT_EQ(ZorTransmitToSAM(SAMHANDLE_TAG | 4, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
              SCARD_E_INVALID_HANDLE);
}

TEST_F(SamTransmit, DriverFailuresAreReportedAndWriteNothing) {
    Driver().Script(Reply::Failed(ERROR_GEN_FAILURE));
    EXPECT_EQ(Transmit({0x00, 0xA4, 0x00, 0x00}, 1024), SCARD_F_COMM_ERROR);
    EXPECT_EQ(replyLength, 1024u);
    EXPECT_TRUE(ReplyUntouched());

    win32::FailNextCreateEvents(1);
    EXPECT_EQ(Transmit({0x00, 0xA4, 0x00, 0x00}, 1024), ZOR_E_INSUFFICIENT_RESOURCE);
    EXPECT_EQ(replyLength, 1024u);
    EXPECT_TRUE(ReplyUntouched());
    EXPECT_EQ(Driver().TakeSent().size(), 1u);  // the second never reached the driver

    // A failed exchange leaves the SAM connected.
    EXPECT_EQ(Transmit({0x00, 0xA4, 0x00, 0x00}, 1024), SCARD_S_SUCCESS);
}

}  // namespace
