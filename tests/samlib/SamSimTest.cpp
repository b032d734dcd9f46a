// The library over the simulated SAM slot driver, and the driver's own requests.
#include <gtest/gtest.h>

#include <memory>

#include "LifelongDriver.h"
#include "SamDriver.h"
#include "ScriptedSlotDriver.h"
#include "qvsamapi.h"

using namespace samtest;

namespace {

// A SAM whose answers the test chooses; it keeps what it was sent.
class ScriptedSam : public sim::Card {
  public:
    ScriptedSam(uint32_t offered, std::vector<uint8_t> atr)
        : protocols_(offered), atr_(std::move(atr)) {}

    std::string Model() const override { return "scripted SAM"; }
    std::vector<uint8_t> Atr() const override { return atr_; }
    uint32_t Protocols() const override { return protocols_; }
    void Reset() override { ++resets; }
    std::vector<uint8_t> Transmit(const std::vector<uint8_t>& command, uint32_t protocol) override {
        commands.push_back(command);
        protocols.push_back(protocol);
        return response;
    }

    int resets = 0;
    std::vector<std::vector<uint8_t>> commands;
    std::vector<uint32_t> protocols;
    std::vector<uint8_t> response{0x90, 0x00};

  private:
    uint32_t protocols_;
    std::vector<uint8_t> atr_;
};

const std::vector<uint8_t> SAM_ATR{0x3B, 0x6E, 0x00, 0x00, 0x80, 0x31};

class SamOnSimulator : public ::testing::Test {
  protected:
    static sim::SamDriver& Driver() { return testsupport::LifelongDriver<sim::SamDriver>(); }

    void SetUp() override {
        for (uint32_t slot = 0; slot < 4; ++slot) {
            ZorDisconnectToSAM(SAMHANDLE_TAG | slot, SCARD_LEAVE_CARD);
            Driver().Remove(static_cast<int>(slot));
        }
        Driver().ClearRequests();
    }

    std::shared_ptr<ScriptedSam> InsertSam(int slot, uint32_t protocols) {
        auto sam = std::make_shared<ScriptedSam>(protocols, SAM_ATR);
        EXPECT_TRUE(Driver().Insert(slot, sam));
        return sam;
    }

    static uint32_t Connect(int slot, uint32_t preferred, SAMHANDLE* handle, uint32_t* protocol) {
        const std::string name = std::string("ZORVANE QV480ZN-") + static_cast<char>('0' + slot);
        return ZorConnectToSAM(name.c_str(), SCARD_SHARE_EXCLUSIVE, preferred, handle, protocol);
    }

    std::vector<Sent> Requests() {
        std::vector<Sent> sent;
        for (const auto& r : Driver().Requests()) sent.push_back({r.code, r.input});
        Driver().ClearRequests();
        return sent;
    }
};

struct Negotiation {
    uint32_t speaks;
    uint32_t preferred;
    uint32_t status;
    uint32_t agreed;
};

constexpr Negotiation NEGOTIATIONS[] = {
    {1, 3, SCARD_S_SUCCESS, 1},    {2, 3, SCARD_S_SUCCESS, 2},    {3, 3, SCARD_S_SUCCESS, 1},
    {3, 2, SCARD_S_SUCCESS, 2},    {3, 1, SCARD_S_SUCCESS, 1},    {2, 1, SCARD_F_COMM_ERROR, 0},
    {1, 2, SCARD_F_COMM_ERROR, 0}, {3, 0, SCARD_F_COMM_ERROR, 0},
};

TEST_F(SamOnSimulator, ConnectAgreesOnTheLowestCommonProtocol) {
    for (const Negotiation& row : NEGOTIATIONS) {
        SCOPED_TRACE(std::to_string(row.speaks) + " offered " + std::to_string(row.preferred));
        auto sam = InsertSam(1, row.speaks);
        SAMHANDLE handle = 0xA5A5A5A5u;
        uint32_t protocol = 0xA5A5A5A5u;
        EXPECT_EQ(Connect(1, row.preferred, &handle, &protocol), row.status);
        std::vector<Sent> expected{Power(1, COLD_RESET), SetProtocol(1, row.preferred)};
        if (row.status == SCARD_S_SUCCESS) {
            EXPECT_EQ(handle, 0x10020101u);
            EXPECT_EQ(protocol, row.agreed);
            EXPECT_EQ(Driver().Protocol(1), row.agreed);
        } else {
            expected.push_back(Power(1, WARM_RESET));
            EXPECT_EQ(handle, 0xA5A5A5A5u);
            EXPECT_EQ(protocol, 0xA5A5A5A5u);
        }
        EXPECT_EQ(Requests(), expected);
        EXPECT_TRUE(Driver().Powered(1));
        ZorDisconnectToSAM(handle, SCARD_LEAVE_CARD);
        Driver().Remove(1);
    }
}

TEST_F(SamOnSimulator, EmptySlotFailsAtTheColdReset) {
    SAMHANDLE handle = 0;
    uint32_t protocol = 0;
    EXPECT_EQ(Connect(0, 3, &handle, &protocol), SCARD_F_COMM_ERROR);
    EXPECT_EQ(Requests(), std::vector<Sent>{Power(0, COLD_RESET)});
}

TEST_F(SamOnSimulator, ApduRoundTripAndStatus) {
    auto sam = InsertSam(2, 2);
    sam->response = {0x01, 0x02, 0x03, 0x90, 0x00};
    SAMHANDLE handle = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(Connect(2, 3, &handle, &protocol), SCARD_S_SUCCESS);
    EXPECT_EQ(sam->resets, 1);

    ZOR_IO_REQUEST header{protocol, 8};
    const uint8_t command[] = {0x80, 0xCA, 0x9F, 0x7F, 0x00};
    uint8_t reply[1024];
    uint32_t length = sizeof reply;
    ASSERT_EQ(ZorTransmitToSAM(handle, &header, command, sizeof command, &header, reply, &length),
              SCARD_S_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + length), sam->response);
    ASSERT_EQ(sam->commands.size(), 1u);
    EXPECT_EQ(sam->commands[0], std::vector<uint8_t>(command, command + sizeof command));
    EXPECT_EQ(sam->protocols[0], 2u);

    uint32_t state = 0, current = 0, atrLength = 64;
    uint8_t atr[64];
    ASSERT_EQ(ZorGetSAMStatus(handle, &state, &current, atr, &atrLength), SCARD_S_SUCCESS);
    EXPECT_EQ(state, sim::SamDriver::kSpecific);
    EXPECT_EQ(current, 2u);
    EXPECT_EQ(std::vector<uint8_t>(atr, atr + atrLength), SAM_ATR);
}

TEST_F(SamOnSimulator, DisconnectPowersTheSamAsAsked) {
    auto sam = InsertSam(3, 1);
    SAMHANDLE handle = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(Connect(3, 3, &handle, &protocol), SCARD_S_SUCCESS);
    ASSERT_EQ(ZorDisconnectToSAM(handle, SCARD_EJECT_CARD), SCARD_S_SUCCESS);
    EXPECT_FALSE(Driver().Powered(3));
    EXPECT_EQ(Driver().Protocol(3), 0u);

    ASSERT_EQ(Connect(3, 3, &handle, &protocol), SCARD_S_SUCCESS);
    const int resets = sam->resets;
    ASSERT_EQ(ZorDisconnectToSAM(handle, SCARD_RESET_CARD), SCARD_S_SUCCESS);
    EXPECT_EQ(sam->resets, resets + 1);
    EXPECT_TRUE(Driver().Powered(3));
    EXPECT_EQ(Driver().Protocol(3), 0u);  // a reset asks for a new negotiation
}

TEST_F(SamOnSimulator, ScriptedFailureAndShortReplyReachTheCaller) {
    InsertSam(0, 1);
    SAMHANDLE handle = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(Connect(0, 1, &handle, &protocol), SCARD_S_SUCCESS);
    ZOR_IO_REQUEST header{protocol, 8};
    const uint8_t command[] = {0x00, 0xB0, 0x00, 0x00, 0x10};
    uint8_t reply[64];
    uint32_t length = sizeof reply;

    Driver().FailNext(ERROR_GEN_FAILURE);
    EXPECT_EQ(ZorTransmitToSAM(handle, &header, command, sizeof command, nullptr, reply, &length),
              SCARD_F_COMM_ERROR);
    Driver().ReplyNext({0x01, 0x00, 0x00, 0x00});  // half a header
    EXPECT_EQ(ZorTransmitToSAM(handle, &header, command, sizeof command, nullptr, reply, &length),
              SCARD_F_COMM_ERROR);
    EXPECT_EQ(length, sizeof reply);
    // The scripted answers are used up: the SAM answers again.
    EXPECT_EQ(ZorTransmitToSAM(handle, &header, command, sizeof command, nullptr, reply, &length),
              SCARD_S_SUCCESS);
    EXPECT_EQ(length, 2u);
}

// Straight to the driver, as any program of the platform could talk to it.
class SamDriverRequests : public SamOnSimulator {
  protected:
    void SetUp() override {
        SamOnSimulator::SetUp();
        file = CreateFileA(sim::SamDriver::kPath, 0, 0, nullptr, CREATE_NEW,
                           FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE, 0);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { CloseHandle(file); }

    // The reply, or the Windows error as a negative number.
    std::vector<uint8_t> Send(DWORD code, const std::vector<uint8_t>& input, DWORD* error) {
        std::vector<uint8_t> out(1024);
        DWORD count = 0;
        *error = ERROR_SUCCESS;
        if (!DeviceIoControl(file, code, input.data(), static_cast<DWORD>(input.size()), out.data(),
                             static_cast<DWORD>(out.size()), &count, nullptr)) {
            *error = GetLastError();
            return {};
        }
        out.resize(count);
        return out;
    }

    uint32_t State(uint8_t slot) {
        DWORD error = 0;
        const std::vector<uint8_t> reply = Send(IOCTL_GET_STATE, {slot}, &error);
        EXPECT_EQ(error, ERROR_SUCCESS);
        EXPECT_EQ(reply.size(), 4u);
        return reply.size() == 4 ? reply[0] | reply[1] << 8 | reply[2] << 16 | reply[3] << 24 : 0;
    }

    HANDLE file = 0;
};

TEST_F(SamDriverRequests, SlotByteAboveThreeIsAnInvalidParameter) {
    for (DWORD code :
         {IOCTL_POWER, IOCTL_SET_PROTOCOL, IOCTL_TRANSMIT, IOCTL_GET_STATE, IOCTL_GET_ATTRIBUTE}) {
        SCOPED_TRACE(code);
        DWORD error = 0;
        Send(code, SlotValue(4, 1), &error);
        EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
        Send(code, {}, &error);
        EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
    }
}

TEST_F(SamDriverRequests, StateFollowsTheSlot) {
    EXPECT_EQ(State(0), sim::SamDriver::kAbsent);
    InsertSam(0, 3);
    EXPECT_EQ(State(0), sim::SamDriver::kSwallowed);
    DWORD error = 0;
    Send(IOCTL_POWER, SlotValue(0, COLD_RESET), &error);
    ASSERT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(State(0), sim::SamDriver::kNegotiable);
    const std::vector<uint8_t> agreed = Send(IOCTL_SET_PROTOCOL, SlotValue(0, 2), &error);
    ASSERT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(agreed, Le32(2));
    EXPECT_EQ(State(0), sim::SamDriver::kSpecific);
    Send(IOCTL_POWER, SlotValue(0, POWER_DOWN), &error);
    EXPECT_EQ(State(0), sim::SamDriver::kSwallowed);
    EXPECT_EQ(State(1), sim::SamDriver::kAbsent);  // slots are independent
}

TEST_F(SamDriverRequests, RequestsTheSamCannotServeFail) {
    DWORD error = 0;
    Send(IOCTL_SET_PROTOCOL, SlotValue(1, 3), &error);
    EXPECT_EQ(error, ERROR_DEVICE_NOT_CONNECTED);  // empty slot
    InsertSam(1, 2);
    const std::vector<uint8_t> command{1, 2, 0, 0, 0, 8, 0, 0, 0, 0x00, 0xA4, 0x00, 0x00};
    Send(IOCTL_TRANSMIT, command, &error);
    EXPECT_NE(error, ERROR_SUCCESS);  // unpowered
    Send(IOCTL_POWER, SlotValue(1, WARM_RESET), &error);
    ASSERT_EQ(error, ERROR_SUCCESS);
    Send(IOCTL_SET_PROTOCOL, SlotValue(1, 1), &error);
    EXPECT_EQ(error, ERROR_NOT_SUPPORTED);  // T=0 only offered to a T=1 SAM
    Send(IOCTL_TRANSMIT, command, &error);
    EXPECT_NE(error, ERROR_SUCCESS);  // no protocol agreed yet
    Send(IOCTL_SET_PROTOCOL, SlotValue(1, 3), &error);
    ASSERT_EQ(error, ERROR_SUCCESS);
    const std::vector<uint8_t> reply = Send(IOCTL_TRANSMIT, command, &error);
    ASSERT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(reply, (std::vector<uint8_t>{2, 0, 0, 0, 8, 0, 0, 0, 0x90, 0x00}));
    EXPECT_EQ(Send(IOCTL_GET_ATTRIBUTE, SlotValue(1, ATTR_ATR), &error), SAM_ATR);
    EXPECT_EQ(Send(IOCTL_GET_ATTRIBUTE, SlotValue(1, ATTR_PROTOCOL), &error), Le32(2));
    Send(IOCTL_GET_ATTRIBUTE, SlotValue(1, 0x7A007A00), &error);
    EXPECT_EQ(error, ERROR_NOT_SUPPORTED);
    Send(0x00310099, {1}, &error);
    EXPECT_EQ(error, ERROR_INVALID_FUNCTION);
}

TEST_F(SamDriverRequests, LogKeepsCodeAndInputOfEveryRequest) {
    DWORD error = 0;
    Send(IOCTL_GET_STATE, {3}, &error);
    Send(IOCTL_POWER, SlotValue(9, 1), &error);
    const auto log = Driver().Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, IOCTL_GET_STATE);
    EXPECT_EQ(log[0].input, std::vector<uint8_t>{3});
    EXPECT_EQ(log[1].code, IOCTL_POWER);
    EXPECT_EQ(log[1].input, SlotValue(9, 1));
}

TEST_F(SamDriverRequests, SlotNumbersOutsideTheBenchAreRefused) {
    auto sam = std::make_shared<ScriptedSam>(1, SAM_ATR);
    for (int slot : {-1, 4, 100}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Driver().Insert(slot, sam));
        EXPECT_FALSE(Driver().Remove(slot));
        EXPECT_FALSE(Driver().Holds(slot));
    }
    EXPECT_TRUE(Driver().Insert(2, sam));
    EXPECT_TRUE(Driver().Holds(2));
    EXPECT_TRUE(Driver().Remove(2));
    EXPECT_FALSE(Driver().Holds(2));
}

}  // namespace
