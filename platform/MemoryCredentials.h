#pragma once
// Credentials held in memory only: for tests and the headless host.
#include <map>
#include <string>

#include "platform/Credentials.h"

namespace korvex {

class MemoryCredentials final : public Credentials {
  public:
    Status Store(std::string_view key, std::string_view secret) override;
    Result<std::optional<std::string>> Load(std::string_view key) override;
    Status Remove(std::string_view key) override;

  private:
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace korvex
