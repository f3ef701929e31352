#pragma once
// The desktop clipboard through SDL. SDL's video subsystem must be initialised (the desktop host
// does so when it opens its window); without it both calls fail rather than touch the display.
#include "platform/Clipboard.h"

namespace korvex {

class SdlClipboard final : public Clipboard {
  public:
    Result<std::string> GetText() override;
    // The text is cut at its first NUL: the system clipboard holds C strings.
    Status SetText(std::string_view text) override;
};

}  // namespace korvex
