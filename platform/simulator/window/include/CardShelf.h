// The cards taken out of the window's slots, kept so that putting one back brings the same card
// (its memory, protection and counters) rather than a new one: per slot, the last card removed
// of each model.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Card.h"

namespace sim {

class CardShelf {
  public:
    // slot: any key naming a slot ("reader ZORVANE QV480ZN 0", "SAM 0").
    void Put(const std::string& slot, std::shared_ptr<Card> card);
    // The card put there last of that model (it leaves the shelf), else a new one; null for an
    // unknown model.
    std::shared_ptr<Card> TakeOrMake(const std::string& slot, const std::string& model);

  private:
    std::map<std::string, std::map<std::string, std::shared_ptr<Card>>> cards_;
};

}  // namespace sim
