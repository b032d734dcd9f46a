// APDU exchanges through the transmit call.
#include "CardwireFixture.h"

namespace {

class TransmitTest : public CardwireTest {
  protected:
    void ConnectTo(std::shared_ptr<sim::Card> card) {
        bench.Insert(0, std::move(card));
        ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card_, &protocol_), CW_S_SUCCESS);
    }
    CWHANDLE card_ = 0;
    uint32_t protocol_ = 0;
};

TEST_F(TransmitTest, ExchangesAsTheCardAnswers) {
    struct Row {
        const char* name;
        std::shared_ptr<sim::Card> (*make)();
        std::vector<std::pair<std::string, std::string>> exchanges;
    };
    const Row rows[] = {
        {"T=1 preset",
         [] { return std::shared_ptr<sim::Card>(sim::MakeT1Card()); },
         {{"00 86 00 00 08", "5A 56 31 00 00 06 78 90 90 00"}}},
        {"T=0 case 2 preset",
         [] { return std::shared_ptr<sim::Card>(sim::MakeT0Card()); },
         {{"00 86 00 00 08", "5A 56 30 00 00 01 23 45 90 00"}}},
        {"T=0 case 4 then GET RESPONSE",
         [] { return std::shared_ptr<sim::Card>(sim::MakeT0Card()); },
         {{"00 A4 00 00 02 2F 00", "61 0D"},
          {"00 C0 00 00 0D", "62 0B 80 02 00 13 82 01 01 83 02 2F 00 90 00"}}},
        {"T=0 wrong Le then the right one",
         [] { return std::shared_ptr<sim::Card>(sim::MakeT0Card()); },
         {{"00 86 00 00 00", "6C 08"}, {"00 86 00 00 08", "5A 56 30 00 00 01 23 45 90 00"}}},
        {"T=1 challenge",
         [] { return std::shared_ptr<sim::Card>(sim::MakeT1Card()); },
         {{"00 84 00 00 08", "?? ?? ?? ?? ?? ?? ?? ?? 90 00"}, {"00 12 00 00", "6D 00"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConnectTo(row.make());
        for (const auto& [command, response] : row.exchanges) {
            SCOPED_TRACE(command);
            const std::string got = Send(card_, protocol_, command);
            EXPECT_TRUE(testhex::Matches(response, got)) << got;
        }
        CwDisconnect(card_, CW_LEAVE_CARD);
    }
}

TEST_F(TransmitTest, WritesTheLengthAndTheReceiveHeader) {
    ConnectTo(sim::MakeT1Card());
    const std::vector<uint8_t> command = testhex::Bytes("00 86 00 00 08");
    CW_IO_REQUEST send{CW_PROTOCOL_T1, 8};
    CW_IO_REQUEST receive{0, 0};
    uint8_t response[1024];
    uint32_t length = sizeof response;
    ASSERT_EQ(CwTransmit(card_, &send, command.data(), 5, &receive, response, &length),
              CW_S_SUCCESS);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(receive.dwProtocol, CW_PROTOCOL_T1);
    EXPECT_EQ(receive.cbPciLength, 8u);
    // Without a receive header, and with one buffer for both directions.
    std::vector<uint8_t> shared = command;
    shared.resize(16);
    length = 16;
    ASSERT_EQ(CwTransmit(card_, &send, shared.data(), 5, nullptr, shared.data(), &length),
              CW_S_SUCCESS);
    EXPECT_EQ(testhex::Text({shared.begin(), shared.begin() + length}),
              "5A 56 31 00 00 06 78 90 90 00");
}

TEST_F(TransmitTest, ResponseLongerThanTheBufferIsRefused) {
    ConnectTo(sim::MakeT1Card());
    const std::vector<uint8_t> command = testhex::Bytes("00 86 00 00 08");
    CW_IO_REQUEST pci{CW_PROTOCOL_T1, 8};
    uint8_t response[16];
    std::fill(std::begin(response), std::end(response), 0xEE);
    uint32_t length = 9;
    EXPECT_EQ(CwTransmit(card_, &pci, command.data(), 5, &pci, response, &length),
              CW_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 10u);  // what it takes
    EXPECT_EQ(response[0], 0xEE);
    length = 10;
    EXPECT_EQ(CwTransmit(card_, &pci, command.data(), 5, &pci, response, &length), CW_S_SUCCESS);
    EXPECT_EQ(response[10], 0xEE);
}

TEST_F(TransmitTest, RefusesBadArguments) {
    ConnectTo(sim::MakeT1Card());
    std::vector<uint8_t> command(65545, 0);
    command[1] = 0xB0;  // READ BINARY, so the card looks at the length
    CW_IO_REQUEST pci{CW_PROTOCOL_T1, 8};
    CW_IO_REQUEST wrong{CW_PROTOCOL_T0, 8};
    uint8_t response[64];
    uint32_t length = sizeof response;
    struct Row {
        const char* name;
        const CW_IO_REQUEST* send;
        const uint8_t* command;
        uint32_t commandLength;
        uint8_t* response;
        uint32_t* length;
        uint32_t code;
    };
    const Row rows[] = {
        {"no send header", nullptr, command.data(), 5, response, &length, CW_E_INVALID_PARAMETER},
        {"no command", &pci, nullptr, 5, response, &length, CW_E_INVALID_PARAMETER},
        {"no response buffer", &pci, command.data(), 5, nullptr, &length, CW_E_INVALID_PARAMETER},
        {"no length", &pci, command.data(), 5, response, nullptr, CW_E_INVALID_PARAMETER},
        {"empty command", &pci, command.data(), 0, response, &length, CW_E_INVALID_PARAMETER},
        {"too long", &pci, command.data(), 65545, response, &length, CW_E_INVALID_PARAMETER},
        {"other protocol", &wrong, command.data(), 5, response, &length, CW_E_PROTO_MISMATCH},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        length = sizeof response;
        EXPECT_EQ(CwTransmit(card_, row.send, row.command, row.commandLength, nullptr, row.response,
                             row.length),
                  row.code);
        EXPECT_EQ(length, sizeof response);
    }
    // The longest command offered still reaches the card (which finds its length wrong).
    length = sizeof response;
    ASSERT_EQ(CwTransmit(card_, &pci, command.data(), 65544, nullptr, response, &length),
              CW_S_SUCCESS);
    EXPECT_EQ(testhex::Text({response, response + length}), "67 00");
}

TEST_F(TransmitTest, ArmedFailureWritesNothing) {
    ConnectTo(sim::MakeT1Card());
    bench.FailNext("CwTransmit", CW_E_NOT_TRANSACTED);
    EXPECT_EQ(Send(card_, protocol_, "00 86 00 00 08"), "error 80100016");
    EXPECT_EQ(Send(card_, protocol_, "00 86 00 00 08").substr(24), "90 00");
    EXPECT_EQ(bench.CallCount("CwTransmit"), 2u);
}

}  // namespace
