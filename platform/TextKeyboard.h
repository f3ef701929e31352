#pragma once
// The on-screen (or hardware) text entry. Open shows it with a text; the game polls status() each
// frame: Visible while typing, then Done (confirmed), Canceled, or LostFocus (the window lost the
// focus). text() is the text typed so far; composition() the IME text being composed, not yet part
// of text(). Close hides it (status Canceled if it was still Visible). Before the first Open the
// status is Canceled and the text empty.
#include <string>

namespace korvex {

class TextKeyboard {
  public:
    enum class Status { Visible, Done, Canceled, LostFocus };
    virtual ~TextKeyboard() = default;

    // masked: show the text as "●" per character (passwords).
    virtual void Open(std::string initialText, bool masked = false) = 0;
    virtual void Close() = 0;
    virtual Status status() const = 0;
    virtual bool isVisible() const { return status() == Status::Visible; }
    virtual const std::string& text() const = 0;
    virtual void SetText(std::string text) = 0;
    virtual const std::string& composition() const = 0;
    virtual bool masked() const = 0;
};

}  // namespace korvex
