/*
 * Keeps an ordered list of layer names without duplicates and never empty, so the first index,
 * IndexOf's answer for unknown names, stays valid.
 */
#include "platform/SortingLayers.h"

#include <algorithm>

namespace korvex {

SortingLayers::SortingLayers() : names_{"Default", "Notes", "Effect", "UI", "TopText"} {}

void SortingLayers::SetLayers(std::vector<std::string> names) {
    names_.clear();
    for (auto& n : names) {
        // {"A", "B", "A"} becomes {"A", "B"}.
        if (std::find(names_.begin(), names_.end(), n) == names_.end()) names_.push_back(std::move(n));
    }
    if (names_.empty()) names_.push_back("Default");
    ++version_;
}

int SortingLayers::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace korvex
