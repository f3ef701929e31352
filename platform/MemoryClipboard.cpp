/*
 * Holds one string that SetText replaces whole and GetText hands out unchanged.
 */
#include "platform/MemoryClipboard.h"

namespace korvex {

Result<std::string> MemoryClipboard::GetText() {
    return text_;
}

Status MemoryClipboard::SetText(std::string_view text) {
    text_.assign(text);
    return Status::Ok();
}

}  // namespace korvex
