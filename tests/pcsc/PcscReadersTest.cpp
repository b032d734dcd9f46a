// libcardwire on CARDWIRE_BACKEND=pcsc against pcscd and vpcd: the calls the console makes,
// with a bench card inserted into and removed from slot 1 by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CardRegistry.h"
#include "PcscTestSupport.h"
#include "ProcessorCard.h"

using namespace pcsctest;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSlot = 1;  // slot 0 is left to tools/pcsc-test-env's own card
const char* const kReader = kReader1;

class PcscReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        PCSC_REQUIRE_VPCD(context_);
        CW_READERSTATE record{};
        ASSERT_TRUE(WaitForState(context_->handle, kReader, Empty, &record))
            << kReader << " is not empty at the start: state 0x" << std::hex << record.dwEventState;
    }

    CWCONTEXT Ctx() const { return context_->handle; }

    // Inserts the card and waits until pcscd sees it.
    std::unique_ptr<InsertedCard> Insert(std::shared_ptr<sim::Card> model) {
        auto card = std::make_unique<InsertedCard>(std::move(model), kSlot);
        EXPECT_TRUE(card->Connected()) << "vpcd did not take the card: " << card->Error();
        CW_READERSTATE record{};
        EXPECT_TRUE(WaitForState(Ctx(), kReader, Present, &record))
            << "pcscd did not see the card within " << kStateDeadline.count() << " s";
        return card;
    }

    void RemoveAndWait(InsertedCard& card) {
        card.Remove();
        CW_READERSTATE record{};
        ASSERT_TRUE(WaitForState(Ctx(), kReader, Empty, &record))
            << "pcscd did not see the card go";
    }

    // vpcd reports the protocol the card's ATR offers first.
    CWHANDLE Connect(uint32_t expectedProtocol = CW_PROTOCOL_T1) {
        CWHANDLE card = 0;
        uint32_t protocol = 0;
        // As the console connects: shared, T=0 or T=1.
        EXPECT_EQ(CwConnect(Ctx(), kReader, CW_SHARE_SHARED, CW_PROTOCOL_T0 | CW_PROTOCOL_T1, &card,
                            &protocol),
                  CW_S_SUCCESS);
        EXPECT_EQ(protocol, expectedProtocol);
        EXPECT_NE(card, 0u);
        return card;
    }

    // One exchange as the CPU card page makes it: one header for both directions.
    uint32_t Exchange(CWHANDLE card, const Bytes& command, Bytes* response,
                      uint32_t protocol = CW_PROTOCOL_T1) {
        CW_IO_REQUEST header{protocol, sizeof(CW_IO_REQUEST)};
        uint8_t buffer[1024];
        uint32_t length = sizeof(buffer);
        const uint32_t status =
            CwTransmit(card, &header, command.data(), static_cast<uint32_t>(command.size()),
                       &header, buffer, &length);
        if (status == CW_S_SUCCESS) {
            EXPECT_LE(length, sizeof(buffer));
            response->assign(buffer, buffer + length);
            EXPECT_EQ(header.dwProtocol, protocol) << "the receive header names another protocol";
            EXPECT_EQ(header.cbPciLength, 8u);
        }
        return status;
    }

    std::unique_ptr<Context> context_;
};

TEST_F(PcscReaders, ListsTheVpcdReadersAsTheConsoleAsks) {
    uint32_t length = 0;
    ASSERT_EQ(CwListReaders(Ctx(), nullptr, nullptr, &length), CW_S_SUCCESS);
    std::vector<char> block(length + 8, 'x');
    uint32_t used = length;
    ASSERT_EQ(CwListReaders(Ctx(), nullptr, block.data(), &used), CW_S_SUCCESS);
    EXPECT_EQ(used, length);
    ASSERT_GE(used, 2u);
    EXPECT_EQ(block[used - 1], '\0');
    EXPECT_EQ(block[used - 2], '\0') << "the list ends with an empty name";
    EXPECT_EQ(block[used], 'x') << "wrote past the size it gave";

    std::vector<std::string> names;
    size_t total = 1;
    for (size_t at = 0; block[at] != '\0'; at += names.back().size() + 1) {
        names.emplace_back(&block[at]);
        total += names.back().size() + 1;
    }
    EXPECT_EQ(total, length);
    EXPECT_NE(std::find(names.begin(), names.end(), kReader0), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), kReader1), names.end());

    uint32_t small = length - 1;
    EXPECT_EQ(CwListReaders(Ctx(), nullptr, block.data(), &small), CW_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(CwListReaders(Ctx() + 1000, nullptr, nullptr, &length), CW_E_INVALID_HANDLE);
}

TEST_F(PcscReaders, StatusSeesTheCardComeAndGo) {
    auto model = sim::MakeT1Card();
    auto card = Insert(model);

    // As the console polls: current state 0, no time limit, returns at once.
    CW_READERSTATE record{};
    record.szReader = kReader;
    record.pvUserData = 0x1234;
    ASSERT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &record, 1), CW_S_SUCCESS);
    EXPECT_TRUE(Present(record.dwEventState)) << std::hex << record.dwEventState;
    const Bytes atr = model->Atr();
    ASSERT_EQ(record.cbAtr, atr.size());
    EXPECT_EQ(Bytes(record.rgbAtr, record.rgbAtr + record.cbAtr), atr);
    EXPECT_STREQ(record.szReader, kReader);
    EXPECT_EQ(record.pvUserData, 0x1234u);

    RemoveAndWait(*card);
    record.dwCurrentState = CW_STATE_UNAWARE;
    ASSERT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &record, 1), CW_S_SUCCESS);
    EXPECT_FALSE(Present(record.dwEventState)) << std::hex << record.dwEventState;
    EXPECT_TRUE(Empty(record.dwEventState)) << std::hex << record.dwEventState;

    // And in again: vpcd takes a new connection as a new insertion.
    card = Insert(sim::MakeT1Card());
}

// The console's poll alone (current state 0, every 20 ms here) follows the card out and in
// again, and the reader into use and out of it; each answer is the state pcscd holds: asked
// whether the reader still is in that state, pcscd finds no change.
TEST_F(PcscReaders, PollsAloneFollowTheCardAndAgreeWithPcscd) {
    auto pollUntil = [&](bool (*done)(uint32_t), CW_READERSTATE* record) {
        const auto deadline = std::chrono::steady_clock::now() + kStateDeadline;
        do {
            *record = CW_READERSTATE{};
            record->szReader = kReader;
            if (CwGetStatusChange(Ctx(), CW_INFINITE, record, 1) != CW_S_SUCCESS) return false;
            if (done(record->dwEventState)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    };
    auto agreesWithPcscd = [&](const CW_READERSTATE& polled) {
        EXPECT_NE(polled.dwEventState & CW_STATE_CHANGED, 0u) << "an unaware caller's answer";
        CW_READERSTATE check{};
        check.szReader = kReader;
        check.dwCurrentState = polled.dwEventState & ~CW_STATE_CHANGED;
        EXPECT_EQ(CwGetStatusChange(Ctx(), 0, &check, 1), CW_E_TIMEOUT)
            << "pcscd holds 0x" << std::hex << check.dwEventState << ", the poll said 0x"
            << polled.dwEventState;
    };

    auto model = sim::MakeT1Card();
    auto card = std::make_unique<InsertedCard>(model, kSlot);
    ASSERT_TRUE(card->Connected()) << card->Error();
    CW_READERSTATE record{};
    ASSERT_TRUE(pollUntil(Present, &record));
    agreesWithPcscd(record);
    EXPECT_EQ(Bytes(record.rgbAtr, record.rgbAtr + record.cbAtr), model->Atr());
    for (int i = 0; i < 5; ++i) {
        CW_READERSTATE again{};
        again.szReader = kReader;
        ASSERT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &again, 1), CW_S_SUCCESS);
        EXPECT_EQ(again.dwEventState, record.dwEventState) << "poll " << i;
    }

    // Connected, the reader is in use at once for a direct status call; so for the poll.
    const CWHANDLE handle = Connect();
    CW_READERSTATE inUse{};
    inUse.szReader = kReader;
    ASSERT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &inUse, 1), CW_S_SUCCESS);
    EXPECT_NE(inUse.dwEventState & CW_STATE_INUSE, 0u) << std::hex << inUse.dwEventState;
    agreesWithPcscd(inUse);
    EXPECT_EQ(CwDisconnect(handle, CW_LEAVE_CARD), CW_S_SUCCESS);
    ASSERT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &inUse, 1), CW_S_SUCCESS);
    EXPECT_EQ(inUse.dwEventState & CW_STATE_INUSE, 0u) << std::hex << inUse.dwEventState;
    agreesWithPcscd(inUse);

    card->Remove();
    ASSERT_TRUE(pollUntil(Empty, &record)) << "the polls never saw the card go";
    agreesWithPcscd(record);
    EXPECT_EQ(record.cbAtr, 0u);

    card = std::make_unique<InsertedCard>(sim::MakeT1Card(), kSlot);
    ASSERT_TRUE(pollUntil(Present, &record)) << "the polls never saw the card come back";
    agreesWithPcscd(record);
}

TEST_F(PcscReaders, ConnectExchangeReaderTypeDisconnect) {
    auto card = Insert(sim::MakeT1Card());
    const CWHANDLE handle = Connect();

    const Bytes number = {0x00, 0x86, 0x00, 0x00, 0x08};
    Bytes response;
    ASSERT_EQ(Exchange(handle, number, &response), CW_S_SUCCESS);
    ASSERT_EQ(response.size(), 10u) << "eight bytes and the status word";
    EXPECT_EQ(response, sim::MakeT1Card()->Transmit(number, CW_PROTOCOL_T1));
    EXPECT_EQ(response[8], 0x90);
    EXPECT_EQ(response[9], 0x00);

    // As Get Info asks: 16 bytes of room in a 20-byte field.
    uint8_t type[20];
    std::memset(type, 'x', sizeof(type));
    uint32_t typeLength = 16;
    ASSERT_EQ(CwGetReaderType(handle, type, &typeLength), CW_S_SUCCESS);
    ASSERT_LE(typeLength, 16u);
    // vpcd gives neither type attribute: the reader's friendly name stands in.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(type), typeLength), "Virtual PCD");
    for (size_t i = typeLength; i < sizeof(type); ++i) {
        EXPECT_EQ(type[i], 'x') << "wrote past the text at " << i;
    }
    typeLength = 7;
    ASSERT_EQ(CwGetReaderType(handle, type, &typeLength), CW_S_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(type), typeLength), "Virtual");

    // The console disconnects with the eject disposition.
    EXPECT_EQ(CwDisconnect(handle, CW_EJECT_CARD), CW_S_SUCCESS);
    EXPECT_EQ(Exchange(handle, number, &response), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwDisconnect(handle, CW_LEAVE_CARD), CW_E_INVALID_HANDLE);

    // The card is still in: a new connect works.
    const CWHANDLE again = Connect();
    EXPECT_NE(again, handle);
    EXPECT_EQ(Exchange(again, number, &response), CW_S_SUCCESS);
    EXPECT_EQ(CwDisconnect(again, CW_LEAVE_CARD), CW_S_SUCCESS);
}

TEST_F(PcscReaders, T0CardAnswersUnderT0) {
    auto card = Insert(sim::MakeT0Card());
    const CWHANDLE handle = Connect(CW_PROTOCOL_T0);
    const Bytes number = {0x00, 0x86, 0x00, 0x00, 0x08};
    Bytes response;
    ASSERT_EQ(Exchange(handle, number, &response, CW_PROTOCOL_T0), CW_S_SUCCESS);
    EXPECT_EQ(response, sim::MakeT0Card()->Transmit(number, CW_PROTOCOL_T0));
    // A header naming the other protocol: pcsc-lite's own refusal comes back.
    EXPECT_EQ(Exchange(handle, number, &response, CW_PROTOCOL_T1), CW_E_PROTO_MISMATCH);
    EXPECT_EQ(CwDisconnect(handle, CW_EJECT_CARD), CW_S_SUCCESS);
}

TEST_F(PcscReaders, TransmitAfterRemovalFailsWithPcscLitesCode) {
    auto card = Insert(sim::MakeT1Card());
    const CWHANDLE handle = Connect();
    RemoveAndWait(*card);

    Bytes response;
    EXPECT_EQ(Exchange(handle, {0x00, 0x86, 0x00, 0x00, 0x08}, &response), CW_W_REMOVED_CARD);
    uint8_t buffer[16];
    uint32_t length = sizeof(buffer);
    EXPECT_EQ(CwSLE4442ReadMain(handle, buffer, 0, &length), CW_W_REMOVED_CARD);
    // pcsc-lite still holds the handle: a disconnect frees it.
    EXPECT_EQ(CwDisconnect(handle, CW_EJECT_CARD), CW_S_SUCCESS);
}

TEST_F(PcscReaders, RefusesWhatHasNoCardOrNoReader) {
    uint8_t buffer[20];
    uint32_t length = 16;
    // Get Info before any connect passes handle 0.
    EXPECT_EQ(CwGetReaderType(0, buffer, &length), CW_E_INVALID_HANDLE);
    EXPECT_EQ(length, 16u);
    CW_IO_REQUEST header{CW_PROTOCOL_T1, 8};
    const uint8_t command[] = {0x00, 0x86, 0x00, 0x00, 0x08};
    EXPECT_EQ(CwTransmit(0, &header, command, 5, &header, buffer, &length), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwDisconnect(0, CW_EJECT_CARD), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwSLE4442ReadProtect(0, buffer), CW_E_INVALID_HANDLE);

    // No card in the reader: pcsc-lite's own code comes back.
    CWHANDLE card = 0xABCD;
    uint32_t protocol = 0xABCD;
    EXPECT_EQ(CwConnect(Ctx(), kReader, CW_SHARE_SHARED, 3, &card, &protocol), CW_E_NO_SMARTCARD);
    EXPECT_EQ(card, 0xABCDu);
    EXPECT_EQ(protocol, 0xABCDu);
    EXPECT_EQ(CwConnect(Ctx(), "No Such Reader 00 00", CW_SHARE_SHARED, 3, &card, &protocol),
              CW_E_UNKNOWN_READER);
    // A record the console never named (no reader listed).
    EXPECT_EQ(CwConnect(Ctx(), nullptr, CW_SHARE_SHARED, 3, &card, &protocol), CW_E_UNKNOWN_READER);
    CW_READERSTATE record{};
    EXPECT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &record, 1), CW_E_UNKNOWN_READER);
    record.szReader = "No Such Reader 00 00";
    EXPECT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, &record, 1), CW_E_UNKNOWN_READER);
    EXPECT_EQ(CwGetStatusChange(0, CW_INFINITE, &record, 1), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, nullptr, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(CwGetStatusChange(Ctx(), CW_INFINITE, nullptr, 0), CW_S_SUCCESS)
        << "no record: returns at once";
}

TEST_F(PcscReaders, ContextsAreReleasedOnce) {
    CWCONTEXT second = 0;
    ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &second), CW_S_SUCCESS);
    EXPECT_NE(second, Ctx());
    EXPECT_EQ(CwReleaseContext(second), CW_S_SUCCESS);
    EXPECT_EQ(CwReleaseContext(second), CW_E_INVALID_HANDLE);
    uint32_t length = 0;
    EXPECT_EQ(CwListReaders(second, nullptr, nullptr, &length), CW_E_INVALID_HANDLE);
}

TEST_F(PcscReaders, ReleasingTheContextForgetsItsCards) {
    auto card = Insert(sim::MakeT1Card());
    CWCONTEXT second = 0;
    ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &second), CW_S_SUCCESS);
    CWHANDLE handle = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(CwConnect(second, kReader, CW_SHARE_SHARED, 3, &handle, &protocol), CW_S_SUCCESS);
    ASSERT_EQ(CwReleaseContext(second), CW_S_SUCCESS);
    Bytes response;
    EXPECT_EQ(Exchange(handle, {0x00, 0x86, 0x00, 0x00, 0x08}, &response), CW_E_INVALID_HANDLE);
}

TEST_F(PcscReaders, MemoryCardOverStorageCardCommands) {
    auto model = sim::MakeCardModel("SLE4442");
    ASSERT_NE(model, nullptr) << "no SLE4442 model on the bench";
    auto card = Insert(model);
    // The reader's ATR for a memory chip (3B 04 and the chip's four bytes) names no protocol
    // byte, so pcscd takes T=0.
    const CWHANDLE handle = Connect(CW_PROTOCOL_T0);

    // Reads as READ BINARY, in more than one chunk: the whole 256-byte memory.
    Bytes memory(257, 0xEE);
    uint32_t length = 256;
    ASSERT_EQ(CwSLE4442ReadMain(handle, memory.data(), 0, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 256u);
    EXPECT_EQ(memory[256], 0xEE);
    EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 4), model->Atr())
        << "the SLE4442 answers reset with its first four bytes";

    const uint8_t data[] = {'c', 'a', 'r', 'd'};
    EXPECT_EQ(CwSLE4442WriteMain(handle, data, 0x40, sizeof(data)), CW_W_SECURITY_VIOLATION)
        << "writes need the PSC";
    EXPECT_EQ(CwSLE4442Verify(handle, 0x12, 0x34, 0x56), CW_W_WRONG_CHV);
    ASSERT_EQ(CwSLE4442Verify(handle, 0xFF, 0xFF, 0xFF), CW_S_SUCCESS);
    ASSERT_EQ(CwSLE4442WriteMain(handle, data, 0x40, sizeof(data)), CW_S_SUCCESS);
    uint8_t back[4] = {};
    length = sizeof(back);
    ASSERT_EQ(CwSLE4442ReadMain(handle, back, 0x40, &length), CW_S_SUCCESS);
    EXPECT_EQ(Bytes(back, back + length), Bytes(data, data + sizeof(data)));

    // Reading past the end: the card says where its memory ends.
    uint8_t tail[16] = {};
    length = sizeof(tail);
    ASSERT_EQ(CwSLE4442ReadMain(handle, tail, 250, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 6u);

    // No storage-card command for these.
    uint8_t four[4];
    EXPECT_EQ(CwSLE4442ReadProtect(handle, four), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(CwSLE4442ReadSecurity(handle, four), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(CwSLE4436ReadCounter(handle, four), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(CwI2CRead(handle, 0xA0, 0, four, &length, 0, 1), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(CwDisconnect(handle, CW_EJECT_CARD), CW_S_SUCCESS);
}

TEST_F(PcscReaders, MemoryCallsOnAProcessorCardAreUnsupported) {
    auto card = Insert(sim::MakeT1Card());
    const CWHANDLE handle = Connect();
    uint8_t buffer[8];
    uint32_t length = sizeof(buffer);
    EXPECT_EQ(CwSLE4442ReadMain(handle, buffer, 0, &length), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(length, sizeof(buffer));
    EXPECT_EQ(CwSLE4428Verify(handle, 0xFF, 0xFF), CW_E_UNSUPPORTED_FEATURE);
    EXPECT_EQ(CwDisconnect(handle, CW_LEAVE_CARD), CW_S_SUCCESS);
}

}  // namespace
