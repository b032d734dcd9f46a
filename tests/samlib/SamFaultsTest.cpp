// The SAM slot library over the simulated slot driver when a request fails or its reply is
// short: every call returns a failure code, never success, writes no result, and the slot can
// be connected again afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "Bench.h"
#include "SamDriver.h"
#include "qvsamapi.h"
#include "win32driver.h"

namespace {

constexpr const char* kSamReader = "ZORVANE QV480ZN 0";
const std::vector<uint8_t> kNothing = {};
const std::vector<uint8_t> kT1 = {0x02, 0x00, 0x00, 0x00};  // 32-bit protocol value

// One queued answer of the driver: a failure, or exactly these reply bytes.
struct Step {
    bool fail;
    std::vector<uint8_t> reply;
};

class SamFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Bench::Instance().Start();
        sim::Bench::Instance().Reset(sim::Bench::Layout::Default);
        driver_ = sim::Bench::Instance().Sam();
        ASSERT_NE(driver_, nullptr);
        ASSERT_TRUE(driver_->Holds(0));
        events_ = win32::OpenEventCount();
    }

    void TearDown() override {
        ZorDisconnectToSAM(handle_, SCARD_LEAVE_CARD);
        EXPECT_EQ(win32::OpenEventCount(), events_);
    }

    void Arm(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.fail)
                driver_->FailNext(ERROR_GEN_FAILURE);
            else
                driver_->ReplyNext(step.reply);
        }
    }

    uint32_t Connect(SAMHANDLE* handle, uint32_t* protocol) {
        return ZorConnectToSAM(kSamReader, SCARD_SHARE_EXCLUSIVE,
                               SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, handle, protocol);
    }

    void ConnectGood() { ASSERT_EQ(Connect(&handle_, &protocol_), SCARD_S_SUCCESS); }

    sim::SamDriver* driver_ = nullptr;
    SAMHANDLE handle_ = 0;
    uint32_t protocol_ = 0;
    size_t events_ = 0;
};

TEST_F(SamFaults, ConnectFailsWhenPowerOrProtocolRequestFailsOrAnswersShort) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        uint32_t expected;
    } cases[] = {
        {"power fails", {{true, {}}}, SCARD_F_COMM_ERROR},
        {"protocol fails", {{false, kNothing}, {true, {}}}, SCARD_F_COMM_ERROR},
        {"protocol reply empty", {{false, kNothing}, {false, kNothing}}, SCARD_E_PROTO_MISMATCH},
        {"protocol reply short",
         {{false, kNothing}, {false, {0x02, 0x00}}},
         SCARD_E_PROTO_MISMATCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(c.steps);
        SAMHANDLE handle = 0x5A5A5A5A;
        uint32_t protocol = 0x5A5A5A5A;
        EXPECT_EQ(Connect(&handle, &protocol), c.expected);
        EXPECT_EQ(handle, 0x5A5A5A5Au);
        EXPECT_EQ(protocol, 0x5A5A5A5Au);
        // No handle for that slot was given out.
        EXPECT_EQ(ZorDisconnectToSAM(SAMHANDLE_TAG | 0, SCARD_LEAVE_CARD), SCARD_E_INVALID_HANDLE);
        // The slot connects again once the driver behaves.
        ASSERT_NO_FATAL_FAILURE(ConnectGood());
        ASSERT_EQ(ZorDisconnectToSAM(handle_, SCARD_LEAVE_CARD), SCARD_S_SUCCESS);
    }
}

TEST_F(SamFaults, TransmitFailsWhenItsRequestFailsOrTheReplyIsShort) {
    ASSERT_NO_FATAL_FAILURE(ConnectGood());
    const uint8_t command[] = {0x00, 0x84, 0x00, 0x00, 0x08};
    const ZOR_IO_REQUEST header{protocol_, 8};
    const struct {
        const char* name;
        Step step;
        uint32_t capacity;
        uint32_t expected;
    } cases[] = {
        {"request fails", {true, {}}, 64, SCARD_F_COMM_ERROR},
        {"reply empty", {false, kNothing}, 64, SCARD_F_COMM_ERROR},
        {"reply shorter than its header",
         {false, {0x02, 0, 0, 0, 8, 0, 0}},
         64,
         SCARD_F_COMM_ERROR},
        {"reply larger than the buffer",
         {false, std::vector<uint8_t>(200, 0x90)},
         64,
         SCARD_E_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arm({c.step});
        std::vector<uint8_t> reply(c.capacity, 0xCC);
        uint32_t length = c.capacity;
        ZOR_IO_REQUEST received{};
        EXPECT_EQ(ZorTransmitToSAM(handle_, &header, command, sizeof command, &received,
                                   reply.data(), &length),
                  c.expected);
        EXPECT_EQ(length, c.capacity);
        EXPECT_EQ(reply, std::vector<uint8_t>(c.capacity, 0xCC));
    }
    // The next exchange goes through.
    std::vector<uint8_t> reply(300);
    uint32_t length = static_cast<uint32_t>(reply.size());
    ZOR_IO_REQUEST received{};
    EXPECT_EQ(ZorTransmitToSAM(handle_, &header, command, sizeof command, &received, reply.data(),
                               &length),
              SCARD_S_SUCCESS);
}

TEST_F(SamFaults, StatusFailsWhenAnyOfItsThreeRequestsFailsOrAnswersShort) {
    ASSERT_NO_FATAL_FAILURE(ConnectGood());
    const std::vector<uint8_t> state = {0x06, 0, 0, 0};
    // What answered before the failure is stored; nothing after it.
    const struct {
        const char* name;
        std::vector<Step> steps;
        uint32_t stateAfter;
        uint32_t protocolAfter;
    } cases[] = {
        {"state fails", {{true, {}}}, 0x5A5A5A5A, 0x5A5A5A5A},
        {"state reply short", {{false, {0x06}}}, 0x5A5A5A5A, 0x5A5A5A5A},
        {"protocol fails", {{false, state}, {true, {}}}, 6, 0x5A5A5A5A},
        {"protocol reply short", {{false, state}, {false, {0x02, 0x00, 0x00}}}, 6, 0x5A5A5A5A},
        {"ATR fails", {{false, state}, {false, kT1}, {true, {}}}, 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(c.steps);
        uint32_t slotState = 0x5A5A5A5A;
        uint32_t protocol = 0x5A5A5A5A;
        uint8_t atr[40];
        uint32_t atrLength = sizeof atr;
        EXPECT_EQ(ZorGetSAMStatus(handle_, &slotState, &protocol, atr, &atrLength),
                  SCARD_F_COMM_ERROR);
        EXPECT_EQ(slotState, c.stateAfter);
        EXPECT_EQ(protocol, c.protocolAfter);
        EXPECT_EQ(atrLength, sizeof atr);
    }
}

TEST_F(SamFaults, DisconnectFailsWhenItsPowerRequestFailsAndTheHandleIsGoneAnyway) {
    ASSERT_NO_FATAL_FAILURE(ConnectGood());
    Arm({{true, {}}});
    EXPECT_EQ(ZorDisconnectToSAM(handle_, SCARD_EJECT_CARD), SCARD_F_COMM_ERROR);
    EXPECT_EQ(ZorDisconnectToSAM(handle_, SCARD_LEAVE_CARD), SCARD_E_INVALID_HANDLE);
    uint32_t state = 0;
    EXPECT_EQ(ZorGetSAMStatus(handle_, &state, nullptr, nullptr, nullptr), SCARD_E_INVALID_HANDLE);
}

}  // namespace
