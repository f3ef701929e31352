/*
 * Resolves a renderer's sorting layer name to an index, searching again only when the cached
 * version and the layers' differ.
 */
#include "platform/Renderer.h"

#include "platform/Engine.h"

namespace korvex {

int Renderer::sortingLayerIndex() const {
    if (!attached()) return 0;
    const SortingLayers& layers = engine().sortingLayers();
    if (layerVersion_ != layers.version()) {
        layerIndex_ = layers.IndexOf(layerName_);
        layerVersion_ = layers.version();
    }
    return layerIndex_;
}

}  // namespace korvex
