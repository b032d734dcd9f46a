// ZorConnectToSAM and ZorDisconnectToSAM against a scripted slot driver.
#include "SamFixture.h"

using namespace samtest;
using win32::Reply;

namespace {

struct RefusedConnect {
    const char* name;
    uint32_t shareMode;
    bool nullHandle;
    bool nullProtocol;
    uint32_t expected;
};

// The checks run in a fixed order: pointers, prefix, length, slot digit, share mode.
constexpr RefusedConnect REFUSED_CONNECTS[] = {
    {nullptr, 1, false, false, SCARD_E_INVALID_PARAMETER},
    {nullptr, 2, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-1", 1, true, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-1", 1, false, true, SCARD_E_INVALID_PARAMETER},
    {"zorvane qv480zn-1", 1, false, false, SCARD_E_READER_UNSUPPORTED},
    {"ZORVANE QV480Zn-1", 1, false, false, SCARD_E_READER_UNSUPPORTED},
    {"ZORVANE", 1, false, false, SCARD_E_READER_UNSUPPORTED},
    {"", 1, false, false, SCARD_E_READER_UNSUPPORTED},
    {"zorvane qv480zn-12", 2, false, false, SCARD_E_READER_UNSUPPORTED},
    {"ZORVANE QV480ZN-4", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-/", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-A", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-12", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN1", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN", 1, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-12", 2, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-4", 2, false, false, SCARD_E_INVALID_PARAMETER},
    {"ZORVANE QV480ZN-1", 2, false, false, SCARD_E_READER_UNSUPPORTED},
    {"ZORVANE QV480ZN-1", 0, false, false, SCARD_E_READER_UNSUPPORTED},
};

TEST_F(SamLibrary, RefusedConnectSendsNothingAndWritesNothing) {
    for (const RefusedConnect& row : REFUSED_CONNECTS) {
        SCOPED_TRACE(std::string(row.name ? row.name : "null") + " share " +
                     std::to_string(row.shareMode));
        SAMHANDLE handle = SENTINEL;
        uint32_t protocol = SENTINEL;
        EXPECT_EQ(ZorConnectToSAM(row.name, row.shareMode, 3, row.nullHandle ? nullptr : &handle,
                                  row.nullProtocol ? nullptr : &protocol),
                  row.expected);
        EXPECT_EQ(handle, SENTINEL);
        EXPECT_EQ(protocol, SENTINEL);
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
    }
}

struct GoodConnect {
    const char* name;
    uint32_t preferred;
    uint32_t agreed;
};

// The 16th character is not examined; the mask goes to the driver as given.
constexpr GoodConnect GOOD_CONNECTS[] = {
    {"ZORVANE QV480ZN-1", 3, 1},
    {"ZORVANE QV480ZNx1", 3, 2},
    {"ZORVANE QV480ZNZ1", 2, 2},
    {"ZORVANE QV480ZN 1", 0xFFFFFFFFu, 0x12345678u},
};

TEST_F(SamLibrary, FirstConnectColdResetsThenSelectsProtocol) {
    for (const GoodConnect& row : GOOD_CONNECTS) {
        SCOPED_TRACE(row.name);
        Driver().protocol = row.agreed;
        SAMHANDLE handle = SENTINEL;
        uint32_t protocol = SENTINEL;
        ASSERT_EQ(ZorConnectToSAM(row.name, 1, row.preferred, &handle, &protocol), SCARD_S_SUCCESS);
        EXPECT_EQ(handle, 0x10020101u);
        EXPECT_EQ(protocol, row.agreed);
        EXPECT_EQ(Driver().TakeSent(),
                  (std::vector<Sent>{Power(1, COLD_RESET), SetProtocol(1, row.preferred)}));
        EXPECT_EQ(ZorDisconnectToSAM(handle, SCARD_LEAVE_CARD), SCARD_S_SUCCESS);
        Driver().TakeSent();
    }
}

TEST_F(SamLibrary, EachSlotHasItsOwnHandleAndSlotByte) {
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        SAMHANDLE handle = 0;
        uint32_t protocol = 0;
        ASSERT_EQ(ZorConnectToSAM(SlotName(slot).c_str(), 1, 1, &handle, &protocol),
                  SCARD_S_SUCCESS);
        EXPECT_EQ(handle, SAMHANDLE_TAG | static_cast<uint32_t>(slot));
        const auto slotByte = static_cast<uint8_t>(slot);
        EXPECT_EQ(Driver().TakeSent(),
                  (std::vector<Sent>{Power(slotByte, COLD_RESET), SetProtocol(slotByte, 1)}));
    }
    // Connecting one slot does not disturb the others.
    for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(HandleValid(SAMHANDLE_TAG | slot));
}

TEST_F(SamLibrary, SecondConnectWarmResetsAndGivesTheSameHandle) {
    const SAMHANDLE first = Connect(2);
    SAMHANDLE second = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(ZorConnectToSAM(SlotName(2).c_str(), 1, 3, &second, &protocol), SCARD_S_SUCCESS);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Driver().TakeSent(),
              (std::vector<Sent>{Power(2, WARM_RESET), Power(2, COLD_RESET), SetProtocol(2, 3)}));
    EXPECT_TRUE(HandleValid(second));
}

TEST_F(SamLibrary, ProtocolReplyOfAnotherSizeIsAMismatch) {
    for (size_t size : {0u, 1u, 3u, 5u, 8u}) {
        SCOPED_TRACE(size);
        Driver().ScriptDefaults(1);
        Driver().Script(Reply::Done(std::vector<uint8_t>(size, 0x01)));
        SAMHANDLE handle = SENTINEL;
        uint32_t protocol = SENTINEL;
        EXPECT_EQ(ZorConnectToSAM(SlotName(0).c_str(), 1, 3, &handle, &protocol),
                  SCARD_E_PROTO_MISMATCH);
        EXPECT_EQ(handle, SENTINEL);
        EXPECT_EQ(protocol, SENTINEL);
        EXPECT_EQ(Driver().TakeSent(), (std::vector<Sent>{Power(0, COLD_RESET), SetProtocol(0, 3),
                                                          Power(0, WARM_RESET)}));
        EXPECT_FALSE(HandleValid(SAMHANDLE_TAG | 0));
    }
}

TEST_F(SamLibrary, MismatchOnReconnectLeavesTheEarlierHandleInvalid) {
    const SAMHANDLE earlier = Connect(3);
    Driver().ScriptDefaults(2);
    Driver().Script(Reply::Done({0x01, 0x00}));
    SAMHANDLE handle = SENTINEL;
    uint32_t protocol = SENTINEL;
    EXPECT_EQ(ZorConnectToSAM(SlotName(3).c_str(), 1, 3, &handle, &protocol),
              SCARD_E_PROTO_MISMATCH);
    EXPECT_EQ(Driver().TakeSent(), (std::vector<Sent>{Power(3, WARM_RESET), Power(3, COLD_RESET),
                                                      SetProtocol(3, 3), Power(3, WARM_RESET)}));
    EXPECT_EQ(handle, SENTINEL);
    EXPECT_FALSE(HandleValid(earlier));
}

TEST_F(SamLibrary, FailedProtocolSelectionWarmResetsAndFreesTheSlot) {
    Driver().ScriptDefaults(1);
    Driver().Script(Reply::Failed(ERROR_NOT_SUPPORTED));
    Driver().Script(Reply::Failed(ERROR_GEN_FAILURE));  // the warm reset's failure is not reported
    SAMHANDLE handle = SENTINEL;
    uint32_t protocol = SENTINEL;
    EXPECT_EQ(ZorConnectToSAM(SlotName(1).c_str(), 1, 2, &handle, &protocol), SCARD_F_COMM_ERROR);
    EXPECT_EQ(Driver().TakeSent(),
              (std::vector<Sent>{Power(1, COLD_RESET), SetProtocol(1, 2), Power(1, WARM_RESET)}));
    EXPECT_EQ(handle, SENTINEL);
    EXPECT_EQ(protocol, SENTINEL);
    EXPECT_FALSE(HandleValid(SAMHANDLE_TAG | 1));
}

TEST_F(SamLibrary, FailedColdResetSendsNothingMore) {
    Driver().Script(Reply::Failed(ERROR_DEVICE_NOT_CONNECTED));
    SAMHANDLE handle = SENTINEL;
    uint32_t protocol = SENTINEL;
    EXPECT_EQ(ZorConnectToSAM(SlotName(0).c_str(), 1, 3, &handle, &protocol), SCARD_F_COMM_ERROR);
    EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{Power(0, COLD_RESET)});
    EXPECT_EQ(handle, SENTINEL);
    EXPECT_EQ(protocol, SENTINEL);
}

TEST_F(SamLibrary, FailedWarmResetOfAReconnectStopsIt) {
    const SAMHANDLE earlier = Connect(3);
    Driver().Script(Reply::Failed(ERROR_GEN_FAILURE));
    SAMHANDLE handle = SENTINEL;
    uint32_t protocol = SENTINEL;
    EXPECT_EQ(ZorConnectToSAM(SlotName(3).c_str(), 1, 3, &handle, &protocol), SCARD_F_COMM_ERROR);
    EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{Power(3, WARM_RESET)});
    EXPECT_EQ(handle, SENTINEL);
    EXPECT_FALSE(HandleValid(earlier));
}

TEST_F(SamLibrary, EventThatCannotBeCreatedIsAResourceFailure) {
    win32::FailNextCreateEvents(1);
    SAMHANDLE handle = SENTINEL;
    uint32_t protocol = SENTINEL;
    EXPECT_EQ(ZorConnectToSAM(SlotName(0).c_str(), 1, 3, &handle, &protocol),
              ZOR_E_INSUFFICIENT_RESOURCE);
    EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
    EXPECT_EQ(handle, SENTINEL);
}

struct DispositionCase {
    uint32_t disposition;
    bool sends;
    uint32_t powerCode;
};

constexpr DispositionCase DISPOSITION_CASES[] = {
    {SCARD_LEAVE_CARD, false, 0},
    {SCARD_RESET_CARD, true, COLD_RESET},
    {SCARD_UNPOWER_CARD, true, POWER_DOWN},
    {SCARD_EJECT_CARD, true, POWER_DOWN},
    {7, true, WARM_RESET},
    {0xFFFFFFFFu, true, WARM_RESET},
};

TEST_F(SamLibrary, DisconnectSendsThePowerRequestOfItsDisposition) {
    for (const DispositionCase& row : DISPOSITION_CASES) {
        SCOPED_TRACE(row.disposition);
        const SAMHANDLE handle = Connect(2);
        EXPECT_EQ(ZorDisconnectToSAM(handle, row.disposition), SCARD_S_SUCCESS);
        const std::vector<Sent> expected =
            row.sends ? std::vector<Sent>{Power(2, row.powerCode)} : std::vector<Sent>{};
        EXPECT_EQ(Driver().TakeSent(), expected);
        EXPECT_EQ(ZorDisconnectToSAM(handle, row.disposition), SCARD_E_INVALID_HANDLE);
        EXPECT_FALSE(HandleValid(handle));
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
    }
}

TEST_F(SamLibrary, DisconnectWhosePowerRequestFailsStillFreesTheHandle) {
    const SAMHANDLE handle = Connect(1);
    Driver().Script(Reply::Failed(ERROR_GEN_FAILURE));
    EXPECT_EQ(ZorDisconnectToSAM(handle, SCARD_EJECT_CARD), SCARD_F_COMM_ERROR);
    EXPECT_FALSE(HandleValid(handle));
}

TEST_F(SamLibrary, ReconnectAfterDisconnectReusesTheOpenChannel) {
    const SAMHANDLE handle = Connect(0);
    const int opensBefore = Driver().Opens();
    ASSERT_EQ(ZorDisconnectToSAM(handle, SCARD_UNPOWER_CARD), SCARD_S_SUCCESS);
    EXPECT_EQ(Connect(0), handle);
    EXPECT_EQ(Driver().Opens(), opensBefore);
    EXPECT_TRUE(HandleValid(handle));
}

TEST_F(SamLibrary, HandlesNotGivenOutAreRefusedEverywhere) {
    const SAMHANDLE connected = Connect(1);
    const SAMHANDLE refused[] = {0,
                                 SAMHANDLE_TAG,      // slot 0, not connected
                                 SAMHANDLE_TAG | 4,  // no such slot
                                 SAMHANDLE_TAG | 0xFF,
                                 0x10030301u,              // the stripe library's tag, slot 1
                                 connected ^ 0x00010000u,  // slot 1 under another tag
                                 connected | 0x80000000u};
    for (SAMHANDLE handle : refused) {
        SCOPED_TRACE(handle);
        uint32_t state = SENTINEL;
        EXPECT_EQ(ZorGetSAMStatus(handle, &state, nullptr, nullptr, nullptr),
                  SCARD_E_INVALID_HANDLE);
        EXPECT_EQ(state, SENTINEL);
        EXPECT_FALSE(HandleValid(handle));
        EXPECT_EQ(ZorDisconnectToSAM(handle, SCARD_RESET_CARD), SCARD_E_INVALID_HANDLE);
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
    }
    EXPECT_TRUE(HandleValid(connected));
}

}  // namespace
