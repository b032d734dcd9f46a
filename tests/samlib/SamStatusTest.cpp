// ZorGetSAMStatus against a scripted slot driver.
#include <vector>

#include "SamFixture.h"

using namespace samtest;
using win32::Reply;

namespace {

class SamStatus : public SamLibrary {
  protected:
    void SetUp() override {
        SamLibrary::SetUp();
        handle = Connect(3);
        atr.assign(64, SENTINEL_BYTE);
    }

    std::vector<Sent> StatusRequests() const {
        return {GetState(3), GetAttribute(3, ATTR_PROTOCOL), GetAttribute(3, ATTR_ATR)};
    }

    bool AtrUntouched(size_t from = 0) const {
        for (size_t i = from; i < atr.size(); ++i)
            if (atr[i] != SENTINEL_BYTE) return false;
        return true;
    }

    SAMHANDLE handle = 0;
    uint32_t state = SENTINEL;
    uint32_t protocol = SENTINEL;
    std::vector<uint8_t> atr;
    uint32_t atrLength = 0;
};

TEST_F(SamStatus, AllPointersNullStillSendsAllThreeRequests) {
    EXPECT_EQ(ZorGetSAMStatus(handle, nullptr, nullptr, nullptr, nullptr), SCARD_S_SUCCESS);
    EXPECT_EQ(Driver().TakeSent(), StatusRequests());
}

TEST_F(SamStatus, FillsStateProtocolAndAtr) {
    Driver().state = 5;
    Driver().protocol = 2;
    Driver().atr = {0x3B, 0x8A, 0x80, 0x01, 0x00, 0x31, 0xC1};
    atrLength = 7;  // exactly the ATR's size
    ASSERT_EQ(ZorGetSAMStatus(handle, &state, &protocol, atr.data(), &atrLength), SCARD_S_SUCCESS);
    EXPECT_EQ(Driver().TakeSent(), StatusRequests());
    EXPECT_EQ(state, 5u);
    EXPECT_EQ(protocol, 2u);
    EXPECT_EQ(atrLength, 7u);
    EXPECT_EQ(std::vector<uint8_t>(atr.begin(), atr.begin() + 7), Driver().atr);
    EXPECT_TRUE(AtrUntouched(7));
}

TEST_F(SamStatus, AtrLargerThanTheCapacityIsRefused) {
    atrLength = 3;  // the ATR has 4 bytes
    EXPECT_EQ(ZorGetSAMStatus(handle, &state, &protocol, atr.data(), &atrLength),
              SCARD_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(atrLength, 3u);
    EXPECT_TRUE(AtrUntouched());
    // Both were read before the ATR was found too large.
    EXPECT_EQ(state, 6u);
    EXPECT_EQ(protocol, 1u);
}

TEST_F(SamStatus, AtrIsCopiedOnlyWithBothItsPointers) {
    atrLength = 2;  // would be too small: not looked at without the buffer
    EXPECT_EQ(ZorGetSAMStatus(handle, nullptr, nullptr, nullptr, &atrLength), SCARD_S_SUCCESS);
    EXPECT_EQ(atrLength, 2u);
    EXPECT_EQ(ZorGetSAMStatus(handle, nullptr, nullptr, atr.data(), nullptr), SCARD_S_SUCCESS);
    EXPECT_TRUE(AtrUntouched());
}

TEST_F(SamStatus, EmptyAtrGivesLengthZero) {
    Driver().atr.clear();
    atrLength = 64;
    ASSERT_EQ(ZorGetSAMStatus(handle, &state, &protocol, atr.data(), &atrLength), SCARD_S_SUCCESS);
    EXPECT_EQ(atrLength, 0u);
    EXPECT_TRUE(AtrUntouched());
}

// Each value is stored as soon as its own request has answered: a failure after it leaves it
// stored, and writes nothing further.
TEST_F(SamStatus, FailedRequestStopsWithWhatWasStoredBeforeIt) {
    const struct {
        int failing;  // the request that fails: state, protocol, ATR
        bool stateStored;
        bool protocolStored;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        Driver().state = 5;
        Driver().protocol = 2;
        Driver().ScriptDefaults(c.failing);
        Driver().Script(Reply::Failed(ERROR_GEN_FAILURE));
        state = protocol = atrLength = SENTINEL;
        EXPECT_EQ(ZorGetSAMStatus(handle, &state, &protocol, atr.data(), &atrLength),
                  SCARD_F_COMM_ERROR);
        const std::vector<Sent> all = StatusRequests();
        EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>(all.begin(), all.begin() + c.failing + 1));
        EXPECT_EQ(state, c.stateStored ? 5u : SENTINEL);
        EXPECT_EQ(protocol, c.protocolStored ? 2u : SENTINEL);
        EXPECT_EQ(atrLength, SENTINEL);
        EXPECT_TRUE(AtrUntouched());
    }
}

TEST_F(SamStatus, ValueReplyShorterThanFourBytesIsACommunicationError) {
    for (int shortOne = 0; shortOne < 2; ++shortOne) {
        for (size_t size : {0u, 3u}) {
            SCOPED_TRACE(std::to_string(shortOne) + "/" + std::to_string(size));
            Driver().ScriptDefaults(shortOne);
            Driver().Script(Reply::Done(std::vector<uint8_t>(size, 0x06)));
            state = protocol = SENTINEL;
            atrLength = 64;
            EXPECT_EQ(ZorGetSAMStatus(handle, &state, &protocol, atr.data(), &atrLength),
                      SCARD_F_COMM_ERROR);
            Driver().TakeSent();
            // A short protocol reply comes after the state was stored.
            EXPECT_EQ(state, shortOne == 1 ? 6u : SENTINEL);
            EXPECT_EQ(protocol, SENTINEL);
            EXPECT_EQ(atrLength, 64u);
            EXPECT_TRUE(AtrUntouched());
        }
    }
}

TEST_F(SamStatus, EventThatCannotBeCreatedIsAResourceFailure) {
    win32::FailNextCreateEvents(1);
    EXPECT_EQ(ZorGetSAMStatus(handle, &state, nullptr, nullptr, nullptr),
              ZOR_E_INSUFFICIENT_RESOURCE);
    EXPECT_EQ(state, SENTINEL);
    EXPECT_EQ(Driver().TakeSent(), std::vector<Sent>{});
}

}  // namespace
