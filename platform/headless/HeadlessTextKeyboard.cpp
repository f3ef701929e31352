/*
 * Holds the typed text, the composition and how the entry ended. Open starts an entry as Visible;
 * the first Submit, Cancel, Close or LoseFocus ends it, and later ones leave that status alone
 * until the next Open.
 */
#include "platform/headless/HeadlessTextKeyboard.h"

namespace korvex {

void HeadlessTextKeyboard::Open(std::string initialText, bool masked) {
    text_ = std::move(initialText);
    composition_.clear();
    masked_ = masked;
    status_ = Status::Visible;
    ++openCount_;
}

void HeadlessTextKeyboard::Close() {
    if (status_ == Status::Visible) status_ = Status::Canceled;
    composition_.clear();
}

void HeadlessTextKeyboard::Type(const std::string& utf8) {
    if (status_ != Status::Visible) return;
    text_ += utf8;
    composition_.clear();
}

void HeadlessTextKeyboard::Backspace() {
    if (status_ != Status::Visible || text_.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: for "é" (C3 A9) it moves
    // from A9 to C3 and erases both.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
}

void HeadlessTextKeyboard::Submit() {
    if (status_ != Status::Visible) return;
    composition_.clear();
    status_ = Status::Done;
}

void HeadlessTextKeyboard::Cancel() {
    if (status_ == Status::Visible) status_ = Status::Canceled;
}

void HeadlessTextKeyboard::LoseFocus() {
    if (status_ == Status::Visible) status_ = Status::LostFocus;
}

}  // namespace korvex
