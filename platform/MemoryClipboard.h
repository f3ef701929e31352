#pragma once
// A clipboard held in memory: for tests and the headless host, which has no system clipboard.
#include <string>

#include "platform/Clipboard.h"

namespace korvex {

class MemoryClipboard final : public Clipboard {
  public:
    Result<std::string> GetText() override;
    Status SetText(std::string_view text) override;

  private:
    std::string text_;
};

}  // namespace korvex
