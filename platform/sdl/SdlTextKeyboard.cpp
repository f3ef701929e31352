/*
 * Edits one line of UTF-8 text and paints it in a panel with two buttons over the window. Open
 * shows it and starts SDL text input; HandleEvent then turns typed text, keys and presses into
 * changes of the text and caret, until Finish records how it ended. From then on events are
 * declined and Draw paints nothing until the next Open. Hit tests and painting both work the
 * layout out anew from the window size, so no rectangles are stored. The caret is a byte offset
 * that the keys move by whole codepoints.
 */
#include "platform/sdl/SdlTextKeyboard.h"

#include <algorithm>
#include <cmath>

#include "core/Messages.h"

namespace korvex {
namespace {

// UTF-8 continuation bytes have the top bits 10: in é (C3 A9), A9 masks to 80 and C3 to C0.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// In "aé" (61 C3 A9), 3 steps to A9 and then back to its lead byte at 1. At 0 it stays, so
// backspace there erases nothing.
size_t PrevCodepoint(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

// At the end it returns the size, so Delete there erases zero bytes.
size_t NextCodepoint(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

// Text entry is one line: control characters (line breaks of a paste) are dropped.
std::string OneLine(std::string_view s) {
    std::string out;
    // Without the cast, a signed char would make the bytes of multi-byte characters negative, and
    // they would be dropped as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return out;
}

}  // namespace

SdlTextKeyboard::~SdlTextKeyboard() {
    if (textInputStarted_) SDL_StopTextInput();
}

// With u = 1 the panel is 540 by 220 and the field 500 by 70; the buttons start 110 below the
// panel's top and are 240 by 90, with 20 between and around them.
SdlTextKeyboard::Layout SdlTextKeyboard::ComputeLayout(int windowW, int windowH) {
    const float u = OverlayPainter::Unit(windowW, windowH);
    Layout l;
    // The floor keeps a tiny window from rounding the font size down to nothing: u = 0.2 gives 6,
    // raised to 8.
    l.textPixels = std::max(8, static_cast<int>(std::lround(30 * u)));
    l.buttonPixels = std::max(8, static_cast<int>(std::lround(28 * u)));
    const float w = 540 * u, h = 220 * u, pad = 20 * u;
    // In the upper part of the window, where a phone's keyboard would leave it visible.
    l.panel = {(windowW - w) / 2, windowH * 0.3f - h / 2, w, h};
    l.field = {l.panel.x + pad, l.panel.y + pad, w - 2 * pad, 70 * u};
    const float by = l.field.y + l.field.h + pad, bh = h - (by - l.panel.y) - pad;
    const float bw = (w - 3 * pad) / 2;
    l.ok = {l.panel.x + pad, by, bw, bh};
    l.cancel = {l.panel.x + 2 * pad + bw, by, bw, bh};
    return l;
}

void SdlTextKeyboard::Open(std::string initialText, bool masked) {
    text_ = OneLine(initialText);
    caret_ = text_.size();
    composition_.clear();
    masked_ = masked;
    status_ = Status::Visible;
    pressed_.reset();
    mouseDown_ = false;
    finger_.reset();
    // Without SDL video the keyboard still opens and takes events; the flag records that there is
    // text input to stop.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_StartTextInput();
        textInputStarted_ = true;
    }
}

// The edited text is kept whatever the outcome, but an uncommitted composition is dropped.
void SdlTextKeyboard::Finish(Status status) {
    status_ = status;
    composition_.clear();
    pressed_.reset();
    mouseDown_ = false;
    finger_.reset();
    if (textInputStarted_) {
        SDL_StopTextInput();
        textInputStarted_ = false;
    }
}

// An outcome already recorded, such as Done, is not overwritten with Canceled.
void SdlTextKeyboard::Close() {
    if (status_ == Status::Visible) Finish(Status::Canceled);
}

void SdlTextKeyboard::SetText(std::string text) {
    text_ = OneLine(text);
    caret_ = text_.size();
}

void SdlTextKeyboard::Insert(std::string_view utf8) {
    const std::string s = OneLine(utf8);
    text_.insert(caret_, s);
    // Advances by the filtered length: a paste of "a\nb" moves the caret by 2, not 3.
    caret_ += s.size();
}

std::string SdlTextKeyboard::Shown(std::string_view s) const {
    if (!masked_) return std::string(s);
    std::string out;
    // One glyph for each codepoint, not each byte, so "aé" shows two.
    for (char c : s)
        if (!IsContinuation(c)) out += kMaskGlyph;
    return out;
}

std::optional<int> SdlTextKeyboard::ButtonAt(float x, float y, int windowW, int windowH) const {
    const Layout l = ComputeLayout(windowW, windowH);
    if (l.ok.Contains(x, y)) return 0;
    if (l.cancel.Contains(x, y)) return 1;
    return std::nullopt;
}

void SdlTextKeyboard::Press(float x, float y, int windowW, int windowH) {
    pressed_ = ButtonAt(x, y, windowW, windowH);
}

void SdlTextKeyboard::Release(float x, float y, int windowW, int windowH) {
    const auto over = ButtonAt(x, y, windowW, windowH);
    const auto pressed = pressed_;
    pressed_.reset();
    // The first test matters when press and release both miss the buttons: two empty values
    // compare equal, and over would then be read while empty.
    if (!pressed || over != pressed) return;
    Finish(*over == 0 ? Status::Done : Status::Canceled);
}

// True means the event is used up; the host then keeps typed text and wheel turns from the game.
bool SdlTextKeyboard::HandleEvent(const SDL_Event& e, int windowW, int windowH) {
    if (status_ != Status::Visible) return false;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Finish(Status::LostFocus);
            return false;
        case SDL_TEXTINPUT:
            // The committed text replaces the composition. Left in place, it would make the key
            // branch below go on swallowing editing keys.
            composition_.clear();
            Insert(e.text.text);
            return true;
        case SDL_TEXTEDITING:
            composition_ = e.edit.text;
            return true;
        case SDL_KEYDOWN: {
            // Keys that the IME is composing with are its business.
            if (!composition_.empty()) return true;
            const SDL_Keycode key = e.key.keysym.sym;
            const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                // Repeats are ignored so that an Enter still held from before the keyboard opened
                // cannot close it. The editing keys below do repeat.
                if (!e.key.repeat) Finish(Status::Done);
            } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (!e.key.repeat) Finish(Status::Canceled);
            } else if (key == SDLK_BACKSPACE) {
                const size_t from = PrevCodepoint(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
            } else if (key == SDLK_DELETE) {
                text_.erase(caret_, NextCodepoint(text_, caret_) - caret_);
            } else if (key == SDLK_LEFT) {
                caret_ = PrevCodepoint(text_, caret_);
            } else if (key == SDLK_RIGHT) {
                caret_ = NextCodepoint(text_, caret_);
            } else if (key == SDLK_HOME) {
                caret_ = 0;
            } else if (key == SDLK_END) {
                caret_ = text_.size();
            } else if (ctrl && key == SDLK_v) {
                if (char* clip = SDL_GetClipboardText()) {
                    Insert(clip);
                    SDL_free(clip);
                }
            }
            return true;
        }
        case SDL_KEYUP:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // One pointer at a time: the mouse is ignored while a finger holds the press, and so
            // are mouse events SDL makes from touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_)
                return true;
            mouseDown_ = true;
            Press(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowW, windowH);
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release whose press came before the keyboard opened has no mouseDown_ and does
            // nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                return true;
            mouseDown_ = false;
            Release(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowW, windowH);
            return true;
        case SDL_FINGERDOWN:
            if (!finger_ && !mouseDown_) {
                finger_ = e.tfinger.fingerId;
                Press(e.tfinger.x * windowW, e.tfinger.y * windowH, windowW, windowH);
            }
            return true;
        case SDL_FINGERUP:
            // Lifting another finger does not end the press.
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                finger_.reset();
                Release(e.tfinger.x * windowW, e.tfinger.y * windowH, windowW, windowH);
            }
            return true;
        default:
            return false;
    }
}

void SdlTextKeyboard::Draw(SDL_Renderer* r, SdlTextRenderer& text, int windowW, int windowH) const {
    if (status_ != Status::Visible) return;
    const Layout l = ComputeLayout(windowW, windowH);
    // The IME puts its candidate list beside this rectangle.
    SDL_Rect imeRect{static_cast<int>(l.field.x), static_cast<int>(l.field.y), static_cast<int>(l.field.w),
                     static_cast<int>(l.field.h)};
    SDL_SetTextInputRect(&imeRect);
    OverlayPainter::Dim(r, windowW, windowH);
    OverlayPainter::Panel(r, l.panel);

    OverlayPainter::Well(r, l.field);

    // Split at the caret so that the composition can be drawn between the halves.
    const std::string before = Shown(std::string_view(text_).substr(0, caret_));
    const std::string after = Shown(std::string_view(text_).substr(caret_));
    const std::string comp = Shown(composition_);
    const float pad = l.field.h * 0.2f;
    const int xBefore = text.MeasurePlain(before, l.textPixels);
    const int xComp = text.MeasurePlain(comp, l.textPixels);
    // Scroll so the caret (after the composition) stays inside the field.
    const float caretX = static_cast<float>(xBefore + xComp);
    const float room = l.field.w - 2 * pad;
    // With a field 500 wide and pad 14, room is 472; a caret at 500 scrolls by 28 and lands at
    // 486, the right padding edge.
    const float scroll = caretX > room ? caretX - room : 0.0f;
    const float x0 = l.field.x + pad - scroll;
    const float lineH = static_cast<float>(text.LineSkip(l.textPixels));
    const float y0 = l.field.y + (l.field.h - lineH) / 2;

    const SDL_Rect clip{static_cast<int>(l.field.x), static_cast<int>(l.field.y), static_cast<int>(l.field.w),
                        static_cast<int>(l.field.h)};
    // Scrolled text starts left of the field and must be cut off there. The clip is lifted before
    // the buttons, which lie outside it.
    SDL_RenderSetClipRect(r, &clip);
    const SDL_Color ink{20, 22, 30, 255};
    OverlayPainter::Block(r, text.Layout(before, l.textPixels, 0, TextAlign::Left, false), x0, y0, ink);
    if (!comp.empty()) {
        const SDL_Color compInk{40, 70, 170, 255};
        OverlayPainter::Block(r, text.Layout(comp, l.textPixels, 0, TextAlign::Left, false), x0 + xBefore, y0,
                              compInk);
        SDL_SetRenderDrawColor(r, compInk.r, compInk.g, compInk.b, 255);
        SDL_RenderDrawLineF(r, x0 + xBefore, y0 + lineH - 2, x0 + xBefore + xComp, y0 + lineH - 2);
    }
    OverlayPainter::Block(r, text.Layout(after, l.textPixels, 0, TextAlign::Left, false), x0 + caretX, y0,
                          ink);
    SDL_SetRenderDrawColor(r, 20, 22, 30, 255);
    const SDL_FRect caret{x0 + caretX, y0 + 2, std::max(2.0f, lineH / 16), lineH - 4};
    SDL_RenderFillRectF(r, &caret);
    SDL_RenderSetClipRect(r, nullptr);

    // The pressed look stays with the button where the press began, even if the pointer slides
    // off; 0 and 1 are ButtonAt's numbers.
    OverlayPainter::Button(r, text, l.ok, Tr(Msg::DIALOG_OK), l.buttonPixels, pressed_ && *pressed_ == 0);
    OverlayPainter::Button(r, text, l.cancel, Tr(Msg::KEYBOARD_CANCEL), l.buttonPixels,
                           pressed_ && *pressed_ == 1);
}

}  // namespace korvex
