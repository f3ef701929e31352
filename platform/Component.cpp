/*
 * Reaches transform and engine through the owning object, which must be set; the activity check
 * answers false for an unattached component.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"

namespace korvex {

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled && owner_ != nullptr && (flags_ & kDestroyed) == 0 && owner_->activeInHierarchy() &&
           !owner_->isDestroying() && !owner_->isTemplate();
}

}  // namespace korvex
