// The card models the virtual card can be, under the bench's model names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Card.h"

namespace vcard {

// A new card of the named model: "t0", "t1", "dual", "sam", or a bench model name in any
// case ("SLE4442", "sle4442"); null for an unknown name.
std::shared_ptr<sim::Card> MakeModel(std::string_view name);

// "t1: T=1 processor card" for each short name, then every other bench model name.
std::vector<std::string> ModelList();

inline constexpr std::string_view kDefaultModel = "t1";

}  // namespace vcard
