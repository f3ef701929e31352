#pragma once
// The desktop text entry: a panel drawn in the window with the text, the caret and the IME
// composition (SDL_TEXTEDITING, underlined at the caret), fed by SDL's text input. Enter or the OK
// button confirms (Done), Escape or the Cancel button cancels, the window losing the focus gives
// LostFocus. Backspace/Delete, Left/Right/Home/End and Ctrl+V paste edit the text. While visible it
// takes the pointer and keyboard input.
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/TextKeyboard.h"
#include "platform/media/SdlRenderer.h"
#include "platform/media/SdlTextRenderer.h"
#include "platform/sdl/OverlayPainter.h"

namespace korvex {

class SdlTextKeyboard : public TextKeyboard, public FrameOverlay {
  public:
    ~SdlTextKeyboard() override;

    void Open(std::string initialText, bool masked = false) override;
    void Close() override;
    Status status() const override { return status_; }
    const std::string& text() const override { return text_; }
    void SetText(std::string text) override;
    const std::string& composition() const override { return composition_; }
    bool masked() const override { return masked_; }

    // Byte offset of the caret in text().
    size_t caret() const { return caret_; }

    // True when the event was taken (pointer, key and text events while visible; focus loss is
    // acted on but left to the host too).
    bool HandleEvent(const SDL_Event& event, int windowW, int windowH);
    void Draw(SDL_Renderer* renderer, SdlTextRenderer& text, int windowW, int windowH) const override;

    struct Layout {
        OverlayRect panel, field, ok, cancel;
        int textPixels = 0, buttonPixels = 0;
    };
    static Layout ComputeLayout(int windowW, int windowH);

    static constexpr const char* kMaskGlyph = "\xE2\x97\x8F";  // ●

  private:
    void Finish(Status status);
    void Insert(std::string_view utf8);
    std::string Shown(std::string_view s) const;                                    // masked or not
    std::optional<int> ButtonAt(float x, float y, int windowW, int windowH) const;  // 0 OK, 1 Cancel
    void Press(float x, float y, int windowW, int windowH);
    void Release(float x, float y, int windowW, int windowH);

    Status status_ = Status::Canceled;
    std::string text_;
    std::string composition_;
    size_t caret_ = 0;
    bool masked_ = false;
    bool textInputStarted_ = false;
    std::optional<int> pressed_;
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;
};

}  // namespace korvex
