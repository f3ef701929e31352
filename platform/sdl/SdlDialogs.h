#pragma once
// Modal dialogs drawn inside the window, so the frame loop and the music keep running while one is
// open (a native message box would block the loop). Dialogs shown while one is open wait in a
// queue. While a dialog is open it takes the pointer and keyboard input.
//
// A button is chosen by pressing and releasing on it (mouse or touch), like a native button: a
// press that slides off it chooses nothing. Enter chooses OK / Yes; Escape chooses OK on an OK
// dialog and No on a yes/no dialog.
#include <SDL.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/media/SdlRenderer.h"
#include "platform/media/SdlTextRenderer.h"
#include "platform/sdl/OverlayPainter.h"

namespace korvex {

class SdlDialogs final : public Dialogs, public FrameOverlay {
  public:
    void ShowOk(std::string message, std::string okLabel, std::function<void()> onOk) override;
    void ShowYesNo(std::string message, std::string yesLabel, std::string noLabel,
                   std::function<void(bool yes)> onChoice) override;

    bool isOpen() const override { return !queue_.empty(); }
    // Runs the callbacks of the dialogs answered since the last call; the host calls it at the
    // start of a loop turn, after the events. A callback may open another dialog.
    void RunAnsweredCallbacks();
    // The dialog on show (front of the queue).
    const std::string* currentMessage() const override {
        return isOpen() ? &queue_.front().message : nullptr;
    }
    int pending() const { return static_cast<int>(queue_.size()); }

    // Returns true when the event was taken by the dialog (always, while one is open, for pointer
    // and key events). The window size is in pixels, for the button hit test.
    bool HandleEvent(const SDL_Event& event, int windowW, int windowH);

    void Draw(SDL_Renderer* renderer, SdlTextRenderer& text, int windowW, int windowH) const override;

    struct Layout {
        OverlayRect panel, message;
        std::vector<OverlayRect> buttons;  // OK, or Yes then No
        int messagePixels = 0, buttonPixels = 0;
    };
    static Layout ComputeLayout(int windowW, int windowH, int buttonCount);

  private:
    struct Dialog {
        std::string message;
        std::vector<std::string> labels;
        std::function<void()> onOk;
        std::function<void(bool)> onYesNo;
    };
    void Choose(int button);
    std::optional<int> ButtonAt(float x, float y, int windowW, int windowH) const;

    std::deque<Dialog> queue_;
    std::vector<std::pair<Dialog, bool>> answered_;  // with the choice (yes)
    std::optional<int> pressed_;                     // button under the press that is in progress
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;  // the touch that pressed
};

}  // namespace korvex
