// The SAM slot driver leaving a request pending for ever: the library cancels it and the call
// fails; nothing hangs, nothing stays pending, no event is left open.
#include <gtest/gtest.h>

#include "ScriptedDriver.h"
#include "qvsamapi.h"
#include "win32driver.h"

namespace {

constexpr DWORD kSetProtocol = 0x00310030;

class SamPending : public ::testing::Test {
  protected:
    void SetUp() override {
        driver_.Register();
        // Power and protocol answer at once (T=1) until pendAll_; everything else pends.
        driver_.SetHandler([this](const win32::Request& request) {
            if (!pendAll_ && request.code == kSetProtocol)
                return win32::Reply::Done({0x02, 0x00, 0x00, 0x00});
            if (!pendAll_) return win32::Reply::Done();
            return win32::Reply::Pending();
        });
    }

    void ExpectNothingLeft() {
        EXPECT_TRUE(driver_.Pending().empty());
        EXPECT_EQ(win32::OpenEventCount(), 0u);
    }

    uint32_t Connect(SAMHANDLE* handle) {
        uint32_t protocol = 0;
        return ZorConnectToSAM("ZORVANE QV480ZN 1", SCARD_SHARE_EXCLUSIVE,
                               SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, handle, &protocol);
    }

    win32test::ScriptedDriver driver_{"\\\\.\\QVSAM"};
    bool pendAll_ = false;
};

TEST_F(SamPending, EveryCallWhoseRequestPendsFailsAndLeavesNothingPending) {
    SAMHANDLE handle = 0;
    ASSERT_EQ(Connect(&handle), SCARD_S_SUCCESS);
    pendAll_ = true;

    const uint8_t command[] = {0x00, 0x84, 0x00, 0x00, 0x08};
    const ZOR_IO_REQUEST header{SCARD_PROTOCOL_T1, 8};
    uint8_t reply[64];
    uint32_t length = sizeof reply;
    ZOR_IO_REQUEST received{};
    EXPECT_EQ(ZorTransmitToSAM(handle, &header, command, sizeof command, &received, reply, &length),
              SCARD_F_COMM_ERROR);
    EXPECT_EQ(length, sizeof reply);
    ExpectNothingLeft();

    uint32_t state = 0x5A5A5A5A;
    EXPECT_EQ(ZorGetSAMStatus(handle, &state, nullptr, nullptr, nullptr), SCARD_F_COMM_ERROR);
    EXPECT_EQ(state, 0x5A5A5A5Au);
    ExpectNothingLeft();

    EXPECT_EQ(ZorDisconnectToSAM(handle, SCARD_UNPOWER_CARD), SCARD_F_COMM_ERROR);
    EXPECT_EQ(ZorDisconnectToSAM(handle, SCARD_LEAVE_CARD), SCARD_E_INVALID_HANDLE);
    ExpectNothingLeft();

    SAMHANDLE again = 0x5A5A5A5A;
    EXPECT_EQ(Connect(&again), SCARD_F_COMM_ERROR);
    EXPECT_EQ(again, 0x5A5A5A5Au);
    ExpectNothingLeft();
    EXPECT_FALSE(driver_.CancelledIds().empty());
}

}  // namespace
