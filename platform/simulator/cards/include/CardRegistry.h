// Card models by name, for the bench window and the tests. The processor cards are registered
// from the start; a model file can add its own with a registrar at namespace scope (the simulator
// links this library whole, so such a file is never dropped):
//
//     const sim::CardModelRegistrar kSle4442("SLE4442", [] { return MakeSle4442(); });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Card.h"

namespace sim {

using CardFactory = std::function<std::shared_ptr<Card>()>;

// A second registration under the same name replaces the first.
SIMULATOR_API void RegisterCardModel(const std::string& name, CardFactory factory);
// A new card of that model; null for a name nobody registered.
SIMULATOR_API std::shared_ptr<Card> MakeCardModel(const std::string& name);
// Every registered name, sorted.
SIMULATOR_API std::vector<std::string> CardModelNames();

struct CardModelRegistrar {
    CardModelRegistrar(const std::string& name, CardFactory factory) {
        RegisterCardModel(name, std::move(factory));
    }
};

}  // namespace sim
