#pragma once
// The way between screens: Go(name) changes to a screen, Back() returns to whichever screen
// opened the one on show. The screens on the way sit on a stack of names; going to a screen that
// is already on it returns there (the screens above it are dropped), so the stack holds only the
// way back, never a history of every change. The change itself is the platform's LoadScene, at
// the end of the loop turn; the fade calls Go once the screen is black.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace korvex {

class SceneManager;

class Navigator {
  public:
    explicit Navigator(SceneManager& scenes);

    // Changes to screen `name`. An unknown name is an error and changes nothing.
    Status Go(std::string_view name);
    // Changes to the screen below the one on show; an error when none opened it.
    Status Back();

    // The way back, the screen on show (or about to be) last.
    const std::vector<std::string>& stack() const { return stack_; }

  private:
    // Puts the screen on show on top, for screens loaded without the navigator.
    void Follow();
    // Makes `name` the top: back to it when it is on the stack, else on top of the rest.
    void Place(std::string_view name);

    SceneManager& scenes_;
    std::vector<std::string> stack_;
};

}  // namespace korvex
