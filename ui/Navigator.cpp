/*
 * Keeps a stack of distinct screen names in step with the scene manager. Both moves first take in
 * the scene pending or on show, then request the load, and move along the stack only once that
 * load is accepted, so a refused change leaves the way back intact.
 */
#include "ui/Navigator.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace korvex {

Navigator::Navigator(SceneManager& scenes) : scenes_(scenes) {}

void Navigator::Place(std::string_view name) {
    // With A, B, C stacked, B leaves A, B, while D gives A, B, C, D.
    auto at = std::find(stack_.begin(), stack_.end(), name);
    if (at != stack_.end())
        stack_.erase(at + 1, stack_.end());
    else
        stack_.emplace_back(name);
}

void Navigator::Follow() {
    const std::string& shown = scenes_.loadPending() ? scenes_.pendingScene() : scenes_.activeScene().name();
    if (shown.empty() || (!stack_.empty() && stack_.back() == shown)) return;
    Place(shown);
}

Status Navigator::Go(std::string_view name) {
    Follow();
    if (Status s = scenes_.LoadScene(name); !s) return s;
    Place(name);
    return {};
}

Status Navigator::Back() {
    Follow();
    if (stack_.size() < 2) return Error{"no screen to go back to"};
    const std::string back = stack_[stack_.size() - 2];
    if (Status s = scenes_.LoadScene(back); !s) return s;
    stack_.pop_back();
    return {};
}

}  // namespace korvex
