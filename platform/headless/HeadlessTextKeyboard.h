#pragma once
// A text keyboard that tests type into.
#include <string>

#include "platform/TextKeyboard.h"

namespace korvex {

class HeadlessTextKeyboard : public TextKeyboard {
  public:
    void Open(std::string initialText, bool masked = false) override;
    void Close() override;
    Status status() const override { return status_; }
    const std::string& text() const override { return text_; }
    void SetText(std::string text) override { text_ = std::move(text); }
    const std::string& composition() const override { return composition_; }
    bool masked() const override { return masked_; }

    // Test side; each does nothing unless the keyboard is Visible.
    void Type(const std::string& utf8);
    void Compose(const std::string& utf8) { composition_ = utf8; }
    void Backspace();  // removes the last UTF-8 character
    void Submit();
    void Cancel();
    void LoseFocus();
    int openCount() const { return openCount_; }

  private:
    Status status_ = Status::Canceled;
    std::string text_;
    std::string composition_;
    bool masked_ = false;
    int openCount_ = 0;
};

}  // namespace korvex
