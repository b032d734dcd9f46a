#include "CardRegistry.h"

#include <map>
#include <mutex>

#include "ProcessorCard.h"

namespace sim {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, CardFactory> factories;

    Registry() {
        factories[kT0CardModel] = [] { return MakeT0Card(); };
        factories[kT1CardModel] = [] { return MakeT1Card(); };
        factories[kDualCardModel] = [] { return MakeDualCard(); };
        factories[kSamCardModel] = [] { return MakeSamCard(); };
    }
};

// Built on first use, so registrars in other files may run in any order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterCardModel(const std::string& name, CardFactory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.factories[name] = std::move(factory);
}

std::shared_ptr<Card> MakeCardModel(const std::string& name) {
    CardFactory factory;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.factories.find(name);
        if (it == registry.factories.end() || !it->second) return nullptr;
        factory = it->second;
    }
    return factory();
}

std::vector<std::string> CardModelNames() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry.factories) names.push_back(name);
    return names;
}

}  // namespace sim
