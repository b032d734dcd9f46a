// Connect, disconnect, card handles that go stale, and the reader type.
#include "CardwireFixture.h"

namespace {

using ConnectTest = CardwireTest;

TEST_F(ConnectTest, ProtocolChosenFromCardAndMask) {
    struct Row {
        const char* name;
        std::shared_ptr<sim::Card> card;
        uint32_t mask;
        uint32_t code;
        uint32_t protocol;
    };
    const Row rows[] = {
        {"T=1 card, T=0 or T=1", sim::MakeT1Card(), 3, CW_S_SUCCESS, CW_PROTOCOL_T1},
        {"T=0 card, T=0 or T=1", sim::MakeT0Card(), 3, CW_S_SUCCESS, CW_PROTOCOL_T0},
        {"both, T=0 or T=1: the lowest", sim::MakeDualCard(), 3, CW_S_SUCCESS, CW_PROTOCOL_T0},
        {"both, T=1 asked", sim::MakeDualCard(), 2, CW_S_SUCCESS, CW_PROTOCOL_T1},
        {"T=1 card, T=0 asked", sim::MakeT1Card(), 1, CW_E_PROTO_MISMATCH, 0},
        {"T=0 card, memory asked", sim::MakeT0Card(), 0x10, CW_E_PROTO_MISMATCH, 0},
        {"memory card, T=0 or T=1", sim::Bench::MakeCard("SLE4442"), 3, CW_S_SUCCESS,
         CW_PROTOCOL_MEMORY},
        {"no protocol asked", sim::MakeT1Card(), 0, CW_E_INVALID_VALUE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bench.Insert(0, row.card);
        CWHANDLE card = 0x5555;
        uint32_t protocol = 0x5555;
        EXPECT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol, row.mask), row.code);
        if (row.code == CW_S_SUCCESS) {
            EXPECT_NE(card, 0u);
            EXPECT_EQ(protocol, row.protocol);
            EXPECT_EQ(CwDisconnect(card, CW_LEAVE_CARD), CW_S_SUCCESS);
        } else {
            EXPECT_EQ(card, 0x5555u);
            EXPECT_EQ(protocol, 0x5555u);
        }
    }
}

TEST_F(ConnectTest, RefusesEmptySlotUnknownReaderAndBadArguments) {
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    EXPECT_EQ(Connect(sim::Bench::kSelfServiceReader, &card, &protocol), CW_E_NO_SMARTCARD);
    EXPECT_EQ(Connect("ZORVANE QV480ZN 9", &card, &protocol), CW_E_UNKNOWN_READER);
    EXPECT_EQ(Connect(nullptr, &card, &protocol), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(Connect(sim::Bench::kDesktopReader, nullptr, &protocol), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(CwConnect(context, sim::Bench::kDesktopReader, 7, 3, &card, &protocol),
              CW_E_INVALID_VALUE);
    EXPECT_EQ(CwConnect(0, sim::Bench::kDesktopReader, 2, 3, &card, &protocol),
              CW_E_INVALID_HANDLE);
    EXPECT_EQ(card, 0u);
}

TEST_F(ConnectTest, ExclusiveUseKeepsOthersOut) {
    CWHANDLE first = 0, second = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(
        CwConnect(context, sim::Bench::kDesktopReader, CW_SHARE_EXCLUSIVE, 3, &first, &protocol),
        CW_S_SUCCESS);
    EXPECT_EQ(Connect(sim::Bench::kDesktopReader, &second, &protocol), CW_E_SHARING_VIOLATION);
    ASSERT_EQ(CwDisconnect(first, CW_LEAVE_CARD), CW_S_SUCCESS);
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &first, &protocol), CW_S_SUCCESS);
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &second, &protocol), CW_S_SUCCESS);
    EXPECT_NE(first, second);
}

TEST_F(ConnectTest, HandleGoesStaleWhenTheCardLeavesItsSlot) {
    struct Row {
        const char* name;
        void (*change)(sim::Bench&);
    };
    const Row rows[] = {
        {"removed", [](sim::Bench& b) { b.Remove(0); }},
        {"replaced", [](sim::Bench& b) { b.Insert(0, sim::MakeT1Card()); }},
        {"removed and put back",
         [](sim::Bench& b) {
             auto card = b.CardAt(0);
             b.Remove(0);
             b.Insert(0, card);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bench.Reset();
        CWHANDLE card = 0;
        uint32_t protocol = 0;
        ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
        ASSERT_EQ(Send(card, protocol, "00 86 00 00 08").substr(24), "90 00");
        row.change(bench);
        EXPECT_EQ(Send(card, protocol, "00 86 00 00 08"), "error 80100069");
        uint8_t text[16];
        uint32_t length = sizeof text;
        EXPECT_EQ(CwGetReaderType(card, text, &length), CW_W_REMOVED_CARD);
        uint8_t buffer[4];
        EXPECT_EQ(CwSLE4442ReadProtect(card, buffer), CW_W_REMOVED_CARD);
        // Its handle is still freed; then it is unknown.
        EXPECT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_S_SUCCESS);
        EXPECT_EQ(Send(card, protocol, "00 86 00 00 08"), "error 80100003");
        EXPECT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_E_INVALID_HANDLE);
        // The card in the slot now connects afresh.
        if (bench.CardIn(0)) {
            CWHANDLE again = 0;
            ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &again, &protocol), CW_S_SUCCESS);
            EXPECT_NE(again, card);
        }
    }
}

TEST_F(ConnectTest, HandleZeroAndUnknownHandlesAreInvalid) {
    uint8_t text[16];
    uint32_t length = sizeof text;
    uint8_t buffer[8];
    uint32_t readLength = sizeof buffer;
    for (CWHANDLE card : {0u, 0x12345678u}) {
        SCOPED_TRACE(card);
        EXPECT_EQ(Send(card, 2, "00 86 00 00 08"), "error 80100003");
        EXPECT_EQ(CwGetReaderType(card, text, &length), CW_E_INVALID_HANDLE);
        EXPECT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_E_INVALID_HANDLE);
        EXPECT_EQ(CwSLE4442ReadMain(card, buffer, 0, &readLength), CW_E_INVALID_HANDLE);
        EXPECT_EQ(CwI2CRead(card, 0xA0, 0, buffer, &readLength, 0, 1), CW_E_INVALID_HANDLE);
    }
    EXPECT_EQ(length, sizeof text);
    EXPECT_EQ(readLength, sizeof buffer);
}

TEST_F(ConnectTest, DisconnectDispositions) {
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    bench.Insert(0, sim::MakeT0Card());
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    EXPECT_EQ(CwDisconnect(card, 4), CW_E_INVALID_VALUE);
    // Leave: the card keeps its state (here, a response waiting for GET RESPONSE).
    ASSERT_EQ(Send(card, protocol, "00 A4 00 00 02 2F 00"), "61 0D");
    ASSERT_EQ(CwDisconnect(card, CW_LEAVE_CARD), CW_S_SUCCESS);
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    EXPECT_EQ(Send(card, protocol, "00 C0 00 00 0D").substr(39), "90 00");
    // Reset: it is lost.
    ASSERT_EQ(Send(card, protocol, "00 A4 00 00 02 2F 00"), "61 0D");
    ASSERT_EQ(CwDisconnect(card, CW_RESET_CARD), CW_S_SUCCESS);
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    EXPECT_EQ(Send(card, protocol, "00 C0 00 00 0D"), "69 85");
    // Eject: the handle is freed and the card stays in its slot for the user to take.
    ASSERT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_S_SUCCESS);
    EXPECT_TRUE(bench.CardIn(0));
    EXPECT_EQ(Send(card, protocol, "00 86 00 00 08"), "error 80100003");
}

TEST_F(ConnectTest, ReaderTypeByReaderKind) {
    bench.Insert(1, sim::MakeT0Card());
    struct Row {
        const char* reader;
        const char* type;
    };
    for (const Row& row : {Row{sim::Bench::kDesktopReader, "QV480ZN"},
                           Row{sim::Bench::kSelfServiceReader, "VANTU340"}}) {
        SCOPED_TRACE(row.reader);
        CWHANDLE card = 0;
        uint32_t protocol = 0;
        ASSERT_EQ(Connect(row.reader, &card, &protocol), CW_S_SUCCESS);
        uint8_t text[20];
        std::fill(std::begin(text), std::end(text), 'x');
        uint32_t length = 16;
        ASSERT_EQ(CwGetReaderType(card, text, &length), CW_S_SUCCESS);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text), length), row.type);
        EXPECT_EQ(text[length], 'x');  // not zero-terminated

        const std::string type = row.type;
        uint32_t small = static_cast<uint32_t>(type.size() - 1);
        std::fill(std::begin(text), std::end(text), 'x');
        EXPECT_EQ(CwGetReaderType(card, text, &small), CW_E_INSUFFICIENT_BUFFER);
        EXPECT_EQ(small, type.size() - 1);
        EXPECT_EQ(text[0], 'x');
        EXPECT_EQ(CwGetReaderType(card, nullptr, &length), CW_E_INVALID_PARAMETER);
        EXPECT_EQ(CwGetReaderType(card, text, nullptr), CW_E_INVALID_PARAMETER);
    }
}

TEST_F(ConnectTest, MemoryCallsReachTheCardOfTheHandle) {
    bench.Insert(0, sim::Bench::MakeCard("SLE4428"));
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    ASSERT_EQ(protocol, CW_PROTOCOL_MEMORY);
    uint8_t buffer[4];
    // An SLE4428 is no chip of the SLE4442 family: refused, but not as a bad handle.
    const uint32_t code = CwSLE4442ReadProtect(card, buffer);
    EXPECT_NE(code, CW_S_SUCCESS);
    EXPECT_NE(code, CW_E_INVALID_HANDLE);
    EXPECT_EQ(bench.CallCount("CwSLE4442ReadProtect"), 1u);
    bench.FailNext("CwSLE4442ReadProtect", CW_W_SECURITY_VIOLATION);
    EXPECT_EQ(CwSLE4442ReadProtect(card, buffer), CW_W_SECURITY_VIOLATION);
}

TEST_F(ConnectTest, ArmedFailures) {
    CWHANDLE card = 0x77;
    uint32_t protocol = 0x77;
    bench.FailNext("CwConnect", CW_E_SHARING_VIOLATION);
    EXPECT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_E_SHARING_VIOLATION);
    EXPECT_EQ(card, 0x77u);
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    bench.FailNext("CwDisconnect", CW_E_NOT_TRANSACTED);
    EXPECT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_E_NOT_TRANSACTED);
    EXPECT_EQ(CwDisconnect(card, CW_EJECT_CARD), CW_S_SUCCESS);  // the handle was kept
    bench.FailNext("CwGetStatusChange", CW_E_READER_UNAVAILABLE);
    CW_READERSTATE state{};
    state.szReader = sim::Bench::kDesktopReader;
    EXPECT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_E_READER_UNAVAILABLE);
    EXPECT_EQ(state.dwEventState, 0u);
    EXPECT_EQ(bench.CallCount("CwConnect"), 2u);
    EXPECT_EQ(bench.CallCount("CwDisconnect"), 2u);
}

}  // namespace
