#pragma once
// A label that scrolls a long title: one character to the left every 0.125 s, with four spaces
// between repeats. The caller sets the label's text, then SetTitle decides whether it scrolls.
// `visibleChars` (when above 0) cuts what the label shows to that many characters, the window a
// long title scrolls through.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace korvex {

class TextLabel;

class TitleText : public Component {
  public:
    static constexpr float STEP_TIME = 0.125f;

    TitleText() = default;
    TitleText(const TitleText&) = default;

    int RollLength = 18;
    int RollByte = 40;
    int visibleChars = 0;
    std::string TitleName;
    float timer = 0;
    bool Rolling = false;
    TextLabel* txtTitle = nullptr;

    void Awake() override;
    void Update() override;
    void SetTitle(const std::string& title);

    // UTF-8 helpers: the number of characters, and the first `count` characters.
    static int CharCount(std::string_view text);
    static std::string FirstChars(std::string_view text, int count);
    // Moves the first character to the end.
    static std::string RotateLeft(std::string_view text);

  private:
    void Show();
};

}  // namespace korvex
