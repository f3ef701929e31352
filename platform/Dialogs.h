#pragma once
// Native dialogs with settable button labels. Non-blocking: the call returns at once, the frame loop
// and the music go on, and the callback runs on the frame thread, at the start of a loop turn, once
// the player chose. While a dialog is open it takes the input (the game sees no touches or keys).
// A dialog opened while another is open waits until that one is closed.
#include <functional>
#include <string>

namespace korvex {

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual void ShowOk(std::string message, std::string okLabel, std::function<void()> onOk) = 0;
    virtual void ShowYesNo(std::string message, std::string yesLabel, std::string noLabel,
                           std::function<void(bool yes)> onChoice) = 0;
    // A dialog is shown or waiting.
    virtual bool isOpen() const = 0;
    // The message of the dialog on top, nullptr when none is open.
    virtual const std::string* currentMessage() const = 0;
};

}  // namespace korvex
