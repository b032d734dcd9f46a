// The bench backend's memory-card calls: each reaches its own model and refuses every other
// card; the models are registered by name. The calls go through the card library's exports to a
// card in a reader of the bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bench.h"
#include "CardRegistry.h"
#include "MemoryCardModels.h"
#include "cardwire.h"

namespace {

struct Call {
    const char* name;
    const char* model;  // a model the call is for
    std::function<uint32_t(CWHANDLE, uint8_t* buffer, uint32_t* length)> run;
};

const uint8_t kData[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// The 28 calls, each with arguments that its own model accepts on a fresh card.
const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        {"SLE4442ReadMain", "SLE4442",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwSLE4442ReadMain(c, b, 0, n); }},
        {"SLE4442WriteMain", "SLE4432",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4442WriteMain(c, kData, 40, 4); }},
        {"SLE4442ReadProtect", "SLE4442",
         [](CWHANDLE c, uint8_t* b, uint32_t*) { return CwSLE4442ReadProtect(c, b); }},
        {"SLE4442WriteProtect", "SLE4432",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4442WriteProtect(c, kData, 20, 4); }},
        {"SLE4442ReadSecurity", "SLE4442",
         [](CWHANDLE c, uint8_t* b, uint32_t*) { return CwSLE4442ReadSecurity(c, b); }},
        {"SLE4442WriteSecurity", "SLE4442",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             CwSLE4442Verify(c, 0xFF, 0xFF, 0xFF);
             return CwSLE4442WriteSecurity(c, kData, 1, 3);
         }},
        {"SLE4442Verify", "SLE4442",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4442Verify(c, 0xFF, 0xFF, 0xFF); }},
        {"SLE4428WriteWithProtect", "SLE4418",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             return CwSLE4428WriteWithProtect(c, kData, 10, 4);
         }},
        {"SLE4428WriteMain", "SLE4418",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4428WriteMain(c, kData, 10, 4); }},
        {"SLE4428WriteProtectCompare", "SLE4418",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             return CwSLE4428WriteProtectCompare(c, kData, 10, 4);
         }},
        {"SLE4428ReadWithProtect", "SLE4428",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) {
             return CwSLE4428ReadWithProtect(c, b, b + 8, 0, n);
         }},
        {"SLE4428ReadMain", "SLE4428",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwSLE4428ReadMain(c, b, 0, n); }},
        {"SLE4428Verify", "SLE4428",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4428Verify(c, 0xFF, 0xFF); }},
        {"SLE4404ReadMemory", "SLE4404",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwSLE4404ReadMemory(c, b, 0, n); }},
        {"SLE4404ReadUser", "SLE4404",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwSLE4404ReadUser(c, b, 0, n); }},
        {"SLE4404VerifyUserCode", "SLE4404",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4404VerifyUserCode(c, 0xFF, 0xFF); }},
        {"SLE4404VerifyMemoryCode", "SLE4404",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             return CwSLE4404VerifyMemoryCode(c, 0xFF, 0xFF, 0xFF, 0xFF);
         }},
        {"SLE4404Erase", "SLE4404",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             CwSLE4404VerifyMemoryCode(c, 0xFF, 0xFF, 0xFF, 0xFF);
             return CwSLE4404Erase(c, 11, 4);
         }},
        {"SLE4404WriteMemory", "SLE4404",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             CwSLE4404VerifyUserCode(c, 0xFF, 0xFF);
             return CwSLE4404WriteMemory(c, kData, 20, 4);
         }},
        {"SLE4404WriteUser", "SLE4404",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             CwSLE4404VerifyUserCode(c, 0xFF, 0xFF);
             return CwSLE4404WriteUser(c, kData, 0, 4);
         }},
        {"SLE4436ReadMemory", "SLE4436",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwSLE4436ReadMemory(c, b, 0, n); }},
        {"SLE4436ReadCounter", "SLE5536",
         [](CWHANDLE c, uint8_t* b, uint32_t*) { return CwSLE4436ReadCounter(c, b); }},
        {"SLE4436WriteMemory", "SLE4406",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4436WriteMemory(c, kData, 20, 4); }},
        {"SLE4436WriteCounter", "SLE4436",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4436WriteCounter(c, 0, 0x7F); }},
        {"SLE4436ReloadCounter", "SLE4436",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwSLE4436ReloadCounter(c, 0); }},
        {"SLE4436VerifyTransport", "SLE4436",
         [](CWHANDLE c, uint8_t*, uint32_t*) {
             return CwSLE4436VerifyTransport(c, 0xFF, 0xFF, 0xFF);
         }},
        {"I2CRead", "I2C EEPROM 24C64",
         [](CWHANDLE c, uint8_t* b, uint32_t* n) { return CwI2CRead(c, 0xA0, 0, b, n, 0x00, 2); }},
        {"I2CWrite", "I2C EEPROM 24C64",
         [](CWHANDLE c, uint8_t*, uint32_t*) { return CwI2CWrite(c, 0xA0, 0, kData, 4, 2); }},
    };
    return calls;
}

// The model each call family belongs to, for telling right cards from wrong ones.
std::string Family(const std::string& model) {
    if (model == "SLE4432" || model == "SLE4442") return "SLE4442";
    if (model == "SLE4418" || model == "SLE4428") return "SLE4428";
    if (model == "SLE4406" || model == "SLE4436" || model == "SLE5536") return "SLE4436";
    if (model == "SLE4404") return "SLE4404";
    if (model == "I2C EEPROM 24C64" || model == "I2C EEPROM 24C02") return "I2C";
    return model;
}

constexpr const char* kReader = "Test Reader 0";

// A bench of one reader and a context on it.
class MemoryCardBench : public testing::Test {
  protected:
    void SetUp() override {
        bench.SetReaders({kReader});
        ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), CW_S_SUCCESS);
    }
    void TearDown() override { CwReleaseContext(context); }

    // Puts the card in the reader and connects to it as the console does.
    CWHANDLE Connected(const std::shared_ptr<sim::Card>& card) {
        EXPECT_TRUE(bench.Insert(0, card));
        CWHANDLE handle = 0;
        uint32_t protocol = 0;
        EXPECT_EQ(CwConnect(context, kReader, CW_SHARE_SHARED, 3, &handle, &protocol),
                  CW_S_SUCCESS);
        return handle;
    }

    sim::Bench& bench = sim::Bench::Instance();
    CWCONTEXT context = 0;
};

TEST_F(MemoryCardBench, EveryModelIsRegisteredByName) {
    // In the order of the console's pages.
    const std::vector<std::string> expected = {
        "SLE4432", "SLE4442", "SLE4418", "SLE4428",          "SLE4404",
        "SLE4406", "SLE4436", "SLE5536", "I2C EEPROM 24C64", "I2C EEPROM 24C02"};
    std::vector<std::string> listed;
    for (const sim::MemoryCardModel& m : sim::MemoryCardModels()) listed.push_back(m.name);
    ASSERT_EQ(listed, expected);
    const std::vector<std::string> names = sim::CardModelNames();
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        const std::shared_ptr<sim::Card> card = sim::MakeCardModel(name);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Model(), name);
        EXPECT_EQ(card->Protocols(), 0x10u);
        EXPECT_FALSE(card->Atr().empty());
    }
}

TEST_F(MemoryCardBench, CallsReachOnlyTheirOwnModel) {
    ASSERT_EQ(Calls().size(), 28u);
    std::vector<std::string> models;
    for (const sim::MemoryCardModel& m : sim::MemoryCardModels()) models.push_back(m.name);
    models.push_back("T=1 processor card");
    for (const Call& call : Calls()) {
        for (const std::string& model : models) {
            SCOPED_TRACE(testing::Message() << call.name << " on " << model);
            const std::shared_ptr<sim::Card> card = sim::MakeCardModel(model);
            if (card == nullptr) {
                ADD_FAILURE() << "no model " << model;
                continue;
            }
            uint8_t buffer[16];
            std::fill(std::begin(buffer), std::end(buffer), 0x5C);
            uint32_t length = 4;
            const CWHANDLE handle = Connected(card);
            const uint32_t status = call.run(handle, buffer, &length);
            CwDisconnect(handle, CW_LEAVE_CARD);
            if (model == call.model) {
                EXPECT_EQ(status, CW_S_SUCCESS);
            } else if (Family(model) != Family(call.model)) {
                EXPECT_EQ(status, CW_E_CARD_UNSUPPORTED);
                EXPECT_EQ(length, 4u);
                EXPECT_EQ(buffer[0], 0x5C);
            }
        }
    }
}

TEST_F(MemoryCardBench, Sle4442RoadThroughTheCalls) {
    const std::shared_ptr<sim::Card> card = sim::MakeCardModel("SLE4442");
    ASSERT_NE(card, nullptr);
    const CWHANDLE handle = Connected(card);
    const uint8_t data[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(CwSLE4442WriteMain(handle, data, 0x80, 3), CW_W_SECURITY_VIOLATION);
    EXPECT_EQ(CwSLE4442Verify(handle, 1, 2, 3), CW_W_WRONG_CHV);
    EXPECT_EQ(CwSLE4442Verify(handle, 0xFF, 0xFF, 0xFF), CW_S_SUCCESS);
    EXPECT_EQ(CwSLE4442WriteMain(handle, data, 0x80, 3), CW_S_SUCCESS);
    uint8_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0x5C);
    uint32_t length = 8;
    ASSERT_EQ(CwSLE4442ReadMain(handle, buffer, 0xFD, &length), CW_S_SUCCESS);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(buffer[3], 0x5C);
    EXPECT_EQ(CwSLE4442ReadMain(handle, nullptr, 0, &length), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(CwSLE4442WriteMain(handle, data, 255, 3), CW_E_INVALID_PARAMETER);
    // Power-up (the bench's insert) drops the verification, keeps the data.
    card->Reset();
    EXPECT_EQ(CwSLE4442WriteMain(handle, data, 0x80, 3), CW_W_SECURITY_VIOLATION);
    length = 3;
    ASSERT_EQ(CwSLE4442ReadMain(handle, buffer, 0x80, &length), CW_S_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 3), std::vector<uint8_t>(data, data + 3));
}

TEST_F(MemoryCardBench, FamilyMembersWithoutTheFeature) {
    const std::shared_ptr<sim::Card> sle4432 = sim::MakeCardModel("SLE4432");
    const std::shared_ptr<sim::Card> sle4418 = sim::MakeCardModel("SLE4418");
    const std::shared_ptr<sim::Card> sle4406 = sim::MakeCardModel("SLE4406");
    ASSERT_TRUE(sle4432 && sle4418 && sle4406);
    uint8_t buffer[4] = {};
    const CWHANDLE on4432 = Connected(sle4432);
    EXPECT_EQ(CwSLE4442ReadSecurity(on4432, buffer), CW_E_CARD_UNSUPPORTED);
    EXPECT_EQ(CwSLE4442Verify(on4432, 0xFF, 0xFF, 0xFF), CW_E_CARD_UNSUPPORTED);
    EXPECT_EQ(CwSLE4428Verify(Connected(sle4418), 0xFF, 0xFF), CW_E_CARD_UNSUPPORTED);
    EXPECT_EQ(CwSLE4436VerifyTransport(Connected(sle4406), 0xFF, 0xFF, 0xFF),
              CW_E_CARD_UNSUPPORTED);
}

// Each answer a model can give reaches the caller as the library's code for it.
TEST_F(MemoryCardBench, EachAnswerOfAModelArrivesAsItsLibraryCode) {
    static const uint8_t zero = 0x00;
    const struct {
        const char* answer;
        const char* model;
        uint32_t (*call)(CWHANDLE);
        uint32_t expected;
    } cases[] = {
        {"done", "SLE4442", [](CWHANDLE c) { return CwSLE4442Verify(c, 0xFF, 0xFF, 0xFF); },
         CW_S_SUCCESS},
        {"bad argument", "SLE4442",
         [](CWHANDLE c) {
             uint32_t length = 1;
             return CwSLE4442ReadMain(c, nullptr, 0, &length);
         },
         CW_E_INVALID_PARAMETER},
        {"data refused", "SLE4418",
         [](CWHANDLE c) { return CwSLE4428WriteProtectCompare(c, &zero, 10, 1); },
         CW_E_INVALID_VALUE},
        {"not on this chip", "SLE4432", [](CWHANDLE c) { return CwSLE4442Verify(c, 1, 2, 3); },
         CW_E_CARD_UNSUPPORTED},
        {"protected", "SLE4442", [](CWHANDLE c) { return CwSLE4442WriteMain(c, &zero, 0x80, 1); },
         CW_W_SECURITY_VIOLATION},
        {"wrong code", "SLE4442", [](CWHANDLE c) { return CwSLE4442Verify(c, 1, 2, 3); },
         CW_W_WRONG_CHV},
        {"blocked", "SLE4442",
         [](CWHANDLE c) {
             CwSLE4442Verify(c, 1, 2, 3);
             CwSLE4442Verify(c, 1, 2, 3);
             return CwSLE4442Verify(c, 1, 2, 3);  // the third wrong code spends the last try
         },
         CW_W_CHV_BLOCKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const CWHANDLE handle = Connected(sim::MakeCardModel(c.model));
        EXPECT_EQ(c.call(handle), c.expected);
        CwDisconnect(handle, CW_LEAVE_CARD);
    }
}

}  // namespace
