#pragma once
// The system clipboard, text only.
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace korvex {

class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // The clipboard's text ("" when it holds none).
    virtual Result<std::string> GetText() = 0;
    virtual Status SetText(std::string_view text) = 0;
};

}  // namespace korvex
