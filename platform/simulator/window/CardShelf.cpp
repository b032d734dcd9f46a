#include "CardShelf.h"

#include "Bench.h"

namespace sim {

void CardShelf::Put(const std::string& slot, std::shared_ptr<Card> card) {
    if (!card) return;
    const std::string model = card->Model();
    cards_[slot][model] = std::move(card);
}

std::shared_ptr<Card> CardShelf::TakeOrMake(const std::string& slot, const std::string& model) {
    auto& kept = cards_[slot];
    if (auto it = kept.find(model); it != kept.end()) {
        std::shared_ptr<Card> card = std::move(it->second);
        kept.erase(it);
        return card;
    }
    return Bench::MakeCard(model);
}

}  // namespace sim
