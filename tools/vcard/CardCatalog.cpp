#include "CardCatalog.h"

#include <algorithm>
#include <cctype>

#include "CardRegistry.h"
#include "ProcessorCard.h"

namespace vcard {

namespace {

struct Alias {
    std::string_view name;
    const char* model;  // the bench's model name
};

// Short names for the processor cards; every other model goes by its bench name, in any case.
constexpr Alias kAliases[] = {
    {"t0", sim::kT0CardModel},
    {"t1", sim::kT1CardModel},
    {"dual", sim::kDualCardModel},
    {"sam", sim::kSamCardModel},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::shared_ptr<sim::Card> MakeModel(std::string_view name) {
    for (const Alias& alias : kAliases) {
        if (SameIgnoringCase(alias.name, name)) {
            return sim::MakeCardModel(alias.model);
        }
    }
    for (const std::string& model : sim::CardModelNames()) {
        if (SameIgnoringCase(model, name)) {
            return sim::MakeCardModel(model);
        }
    }
    return nullptr;
}

std::vector<std::string> ModelList() {
    std::vector<std::string> lines;
    for (const Alias& alias : kAliases) {
        lines.push_back(std::string(alias.name) + ": " + alias.model);
    }
    for (const std::string& model : sim::CardModelNames()) {
        const bool aliased = std::any_of(std::begin(kAliases), std::end(kAliases),
                                         [&](const Alias& a) { return model == a.model; });
        if (!aliased) {
            lines.push_back(model);
        }
    }
    return lines;
}

}  // namespace vcard
