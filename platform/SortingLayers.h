#pragma once
// The ordered sorting layer names of the renderers; the first is drawn first. The screen's design
// may set them; the default list is "Default", "Notes", "Effect", "UI", "TopText".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class SortingLayers {
  public:
    SortingLayers();
    // An empty list keeps "Default" alone; duplicate names keep their first place.
    void SetLayers(std::vector<std::string> names);
    const std::vector<std::string>& layers() const { return names_; }
    // Index of a layer; an unknown name draws as the first layer.
    int IndexOf(std::string_view name) const;
    // Bumped by SetLayers, so renderers know their cached index is stale.
    std::uint32_t version() const { return version_; }

  private:
    std::vector<std::string> names_;
    std::uint32_t version_ = 1;
};

}  // namespace korvex
