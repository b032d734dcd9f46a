#include "MemoryCardModels.h"

#include "CardRegistry.h"
#include "I2cCard.h"
#include "Sle4404Card.h"
#include "Sle4428Card.h"
#include "Sle4436Card.h"
#include "Sle4442Card.h"

namespace sim {

namespace {

template <class Model, auto... args>
std::shared_ptr<Card> Make() {
    return std::make_shared<Model>(args...);
}

template <const I2cChip& chip>
std::shared_ptr<Card> MakeI2c() {
    return std::make_shared<I2cCard>(chip);
}

constexpr MemoryCardModel kModels[] = {
    {"SLE4432", Make<Sle4442Card, Sle4442Card::Kind::Sle4432>},
    {"SLE4442", Make<Sle4442Card, Sle4442Card::Kind::Sle4442>},
    {"SLE4418", Make<Sle4428Card, Sle4428Card::Kind::Sle4418>},
    {"SLE4428", Make<Sle4428Card, Sle4428Card::Kind::Sle4428>},
    {"SLE4404", Make<Sle4404Card>},
    {"SLE4406", Make<Sle4436Card, Sle4436Card::Kind::Sle4406>},
    {"SLE4436", Make<Sle4436Card, Sle4436Card::Kind::Sle4436>},
    {"SLE5536", Make<Sle4436Card, Sle4436Card::Kind::Sle5536>},
    // The two-address-byte chip first: it is the bench's I2C card.
    {k24C64.model, MakeI2c<k24C64>},
    {k24C02.model, MakeI2c<k24C02>},
};

// Registered when the program loads (the simulator links this library whole).
[[maybe_unused]] const bool kRegistered = [] {
    for (const MemoryCardModel& model : kModels) {
        RegisterCardModel(model.name, model.make);
    }
    return true;
}();

}  // namespace

std::span<const MemoryCardModel> MemoryCardModels() {
    return kModels;
}

}  // namespace sim
