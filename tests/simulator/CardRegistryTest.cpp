// Card models by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "Bench.h"
#include "CardRegistry.h"
#include "ProcessorCard.h"

namespace {

TEST(CardRegistry, MakesEveryBuiltInModelByItsName) {
    const std::vector<std::string> names = sim::CardModelNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name :
         {sim::kT0CardModel, sim::kT1CardModel, sim::kDualCardModel, sim::kSamCardModel}) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        std::shared_ptr<sim::Card> card = sim::Bench::MakeCard(name);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Model(), name);
    }
    EXPECT_EQ(sim::Bench::CardModels(), names);
}

TEST(CardRegistry, UnknownNameGivesNoCard) {
    EXPECT_EQ(sim::MakeCardModel("no such card"), nullptr);
    EXPECT_EQ(sim::MakeCardModel(""), nullptr);
}

TEST(CardRegistry, RegistrationAddsAndReplaces) {
    sim::RegisterCardModel("test model", [] { return sim::MakeT0Card(); });
    EXPECT_EQ(sim::MakeCardModel("test model")->Protocols(), 1u);
    sim::RegisterCardModel("test model", [] { return sim::MakeT1Card(); });
    EXPECT_EQ(sim::MakeCardModel("test model")->Protocols(), 2u);
    // Each call makes a new card.
    EXPECT_NE(sim::MakeCardModel("test model"), sim::MakeCardModel("test model"));
}

}  // namespace
