/*
 * Scrolls a long title by rotating its text one UTF-8 character per step. SetTitle decides whether
 * to scroll, Update turns TitleName in place, and Show copies it, cut to the window if one is set,
 * into the label. SetTitle belongs after Awake, which clears Rolling.
 */
#include "ui/TitleText.h"

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/TextLabel.h"

namespace korvex {
namespace {

// Bytes of the UTF-8 character that starts with `lead`; a stray byte counts alone.
size_t CharBytes(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

size_t NextChar(std::string_view text, size_t at) {
    // `at` must lie inside the text. The min keeps a character cut off at the end from stepping
    // past it.
    return std::min(text.size(), at + CharBytes(static_cast<unsigned char>(text[at])));
}

}  // namespace

int TitleText::CharCount(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i = NextChar(text, i)) ++n;
    return n;
}

std::string TitleText::FirstChars(std::string_view text, int count) {
    size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) i = NextChar(text, i);
    return std::string(text.substr(0, i));
}

std::string TitleText::RotateLeft(std::string_view text) {
    if (text.empty()) return {};
    const size_t first = NextChar(text, 0);
    return std::string(text.substr(first)) + std::string(text.substr(0, first));
}

void TitleText::Awake() {
    timer = 0;
    Rolling = false;
    if (!txtTitle) txtTitle = gameObject().GetComponent<TextLabel>();
}

void TitleText::SetTitle(const std::string& title) {
    timer = 0;
    // Either limit is enough: 14 characters of three bytes make 42 bytes and scroll, though they
    // are fewer than 18.
    if (static_cast<int>(title.size()) >= RollByte || CharCount(title) >= RollLength) {
        TitleName = title + "    ";
        Rolling = true;
    } else {
        TitleName = title;
        Rolling = false;
    }
    // A title that does not scroll stays as the caller wrote it in the label.
    if (Rolling) Show();
}

void TitleText::Show() {
    if (!txtTitle) return;
    txtTitle->text = visibleChars > 0 && Rolling ? FirstChars(TitleName, visibleChars) : TitleName;
}

void TitleText::Update() {
    if (!Rolling) return;
    timer += Host::Current().time().unscaledDeltaTime;
    if (timer < STEP_TIME) return;
    TitleName = RotateLeft(TitleName);
    // Any time beyond the step is dropped, so a long frame moves the title by one character, not
    // several.
    timer = 0;
    Show();
}

}  // namespace korvex
