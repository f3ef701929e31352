/*
 * Keeps a queue of modal dialogs, of which the front one is drawn and takes the input. HandleEvent
 * tracks one press at a time, by mouse or by finger, and a release on the same button or a key
 * leads to Choose. Choose moves the dialog to the answered list, and RunAnsweredCallbacks calls
 * its callback later, outside event handling. Hit testing and drawing both take their rectangles
 * from ComputeLayout, so they agree as long as they get the same window size.
 */
#include "platform/sdl/SdlDialogs.h"

#include <algorithm>
#include <cmath>

namespace korvex {

void SdlDialogs::ShowOk(std::string message, std::string okLabel, std::function<void()> onOk) {
    Dialog d;
    d.message = std::move(message);
    // The number of labels is what tells the kinds apart: one for an OK dialog, two for yes/no.
    d.labels = {std::move(okLabel)};
    d.onOk = std::move(onOk);
    queue_.push_back(std::move(d));
}

void SdlDialogs::ShowYesNo(std::string message, std::string yesLabel, std::string noLabel,
                           std::function<void(bool yes)> onChoice) {
    Dialog d;
    d.message = std::move(message);
    d.labels = {std::move(yesLabel), std::move(noLabel)};
    d.onYesNo = std::move(onChoice);
    queue_.push_back(std::move(d));
}

// In a 600x960 window the unit is 1 and the panel is 520x330 at (40, 315). The message gets
// 472x182 and the buttons start at y 545: a single one at x 190, or two 224 wide at x 64 and 312,
// with 24 between them and at each side.
SdlDialogs::Layout SdlDialogs::ComputeLayout(int windowW, int windowH, int buttonCount) {
    const float u = OverlayPainter::Unit(windowW, windowH);
    Layout l;
    // Text never goes below 8 pixels, however small the window.
    l.messagePixels = std::max(8, static_cast<int>(std::lround(26 * u)));
    l.buttonPixels = std::max(8, static_cast<int>(std::lround(28 * u)));
    const float w = 520 * u, h = 330 * u;
    l.panel = {(windowW - w) / 2, (windowH - h) / 2, w, h};
    const float pad = 24 * u, buttonH = 76 * u;
    l.message = {l.panel.x + pad, l.panel.y + pad, w - 2 * pad, h - 3 * pad - buttonH};
    const float by = l.panel.y + h - pad - buttonH;
    if (buttonCount <= 1) {
        const float bw = 220 * u;
        l.buttons.push_back({l.panel.x + (w - bw) / 2, by, bw, buttonH});
    } else {
        const float bw = (w - 3 * pad) / 2;
        l.buttons.push_back({l.panel.x + pad, by, bw, buttonH});
        l.buttons.push_back({l.panel.x + 2 * pad + bw, by, bw, buttonH});
    }
    return l;
}

std::optional<int> SdlDialogs::ButtonAt(float x, float y, int windowW, int windowH) const {
    if (!isOpen()) return std::nullopt;
    const Layout l = ComputeLayout(windowW, windowH, static_cast<int>(queue_.front().labels.size()));
    for (size_t i = 0; i < l.buttons.size(); ++i)
        if (l.buttons[i].Contains(x, y)) return static_cast<int>(i);
    return std::nullopt;
}

// Needs an open dialog, as it takes the front of the queue. The press state is cleared so that the
// next dialog does not inherit a press made on this one. Button 0 is OK or Yes.
void SdlDialogs::Choose(int button) {
    Dialog d = std::move(queue_.front());
    queue_.pop_front();
    pressed_.reset();
    mouseDown_ = false;
    finger_.reset();
    answered_.emplace_back(std::move(d), button == 0);
}

void SdlDialogs::RunAnsweredCallbacks() {
    std::vector<std::pair<Dialog, bool>> answered;
    // The list is emptied before any callback runs, so an answer added during one cannot disturb
    // this loop and waits for the next call.
    answered.swap(answered_);
    for (auto& [d, yes] : answered) {
        if (d.onOk) d.onOk();
        if (d.onYesNo) d.onYesNo(yes);
    }
}

bool SdlDialogs::HandleEvent(const SDL_Event& e, int windowW, int windowH) {
    if (!isOpen()) return false;
    const bool yesNo = queue_.front().labels.size() > 1;
    switch (e.type) {
        case SDL_KEYDOWN:
            // Repeats are taken but ignored, so holding Enter answers one dialog and not the whole
            // queue.
            if (e.key.repeat) return true;
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                Choose(0);
            } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                Choose(yesNo ? 1 : 0);
            }
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEWHEEL:
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger event handles it
            // A finger press in progress shuts out the mouse, and the mouse shuts out fingers
            // below, because both share pressed_.
            if (e.button.button != SDL_BUTTON_LEFT || finger_) return true;
            mouseDown_ = true;
            pressed_ =
                ButtonAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowW, windowH);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            // A release whose press came before the dialog opened finds mouseDown_ false and
            // chooses nothing.
            if (mouseDown_) {
                mouseDown_ = false;
                auto over = ButtonAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowW,
                                     windowH);
                // pressed_ is tested first because two empty optionals compare equal: a press and
                // release both off the buttons would otherwise reach *over with no value.
                if (pressed_ && over == pressed_) {
                    Choose(*over);
                    return true;
                }
                pressed_.reset();
            }
            return true;
        case SDL_MOUSEMOTION:
            return true;
        case SDL_FINGERDOWN:
            if (!finger_ && !mouseDown_) {
                finger_ = e.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window, so 0.5 in a window 600
                // wide is pixel 300.
                pressed_ = ButtonAt(e.tfinger.x * windowW, e.tfinger.y * windowH, windowW, windowH);
            }
            return true;
        case SDL_FINGERUP:
            // Other fingers lifting do not end the press; just the one that began it does.
            if (finger_ && *finger_ == e.tfinger.fingerId) {
                finger_.reset();
                auto over = ButtonAt(e.tfinger.x * windowW, e.tfinger.y * windowH, windowW, windowH);
                if (pressed_ && over == pressed_) {
                    Choose(*over);
                    return true;
                }
                pressed_.reset();
            }
            return true;
        case SDL_FINGERMOTION:
            return true;
        default:
            // Events not listed, such as window changes and quitting, go on to the host even while
            // a dialog is open.
            return false;
    }
}

void SdlDialogs::Draw(SDL_Renderer* r, SdlTextRenderer& text, int windowW, int windowH) const {
    if (!isOpen()) return;
    const Dialog& d = queue_.front();
    const Layout l = ComputeLayout(windowW, windowH, static_cast<int>(d.labels.size()));
    OverlayPainter::Dim(r, windowW, windowH);
    OverlayPainter::Panel(r, l.panel);
    OverlayPainter::Text(r, text, l.message, d.message, l.messagePixels, SDL_Color{242, 245, 255, 255},
                         TextAlign::Center);
    // pressed_ changes on press and release but not on motion, so a button stays drawn as held
    // while the pointer slides off it.
    for (size_t i = 0; i < l.buttons.size(); ++i)
        OverlayPainter::Button(r, text, l.buttons[i], d.labels[i], l.buttonPixels,
                               pressed_ && *pressed_ == static_cast<int>(i));
}

}  // namespace korvex
