#pragma once
// The base of the drawn components. Draw order (Engine::DrawList): sorting layer index, then
// sortingOrder, then creation order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace korvex {

class Renderer : public Component {
  public:
    enum class Kind { Sprite, Text };
    explicit Renderer(Kind kind) : kind_(kind) {}
    Renderer(const Renderer& other)
        : Component(other),
          sortingOrder(other.sortingOrder),
          kind_(other.kind_),
          layerName_(other.layerName_) {}

    Kind kind() const { return kind_; }

    const std::string& sortingLayerName() const { return layerName_; }
    void SetSortingLayerName(std::string name) {
        layerName_ = std::move(name);
        layerVersion_ = 0;
    }
    int sortingOrder = 0;

    // Index of the layer in the engine's sorting layers (cached).
    int sortingLayerIndex() const;

  private:
    friend class Engine;
    Kind kind_;
    // Place among the engine's renderers on active objects, -1 when its object is inactive.
    std::int32_t shownSlot_ = -1;
    std::string layerName_ = "Default";
    mutable std::uint32_t layerVersion_ = 0;
    mutable int layerIndex_ = 0;
};

}  // namespace korvex
