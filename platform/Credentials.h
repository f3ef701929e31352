#pragma once
// The platform's protected credential storage: secrets (the SFTP password) by key. Secrets never
// go to the stored preferences, a log or an error message.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace korvex {

class Credentials {
  public:
    virtual ~Credentials() = default;

    // Creates or replaces the secret of `key`.
    virtual Status Store(std::string_view key, std::string_view secret) = 0;
    // The secret of `key`; nothing (not an error) when none is stored.
    virtual Result<std::optional<std::string>> Load(std::string_view key) = 0;
    // Removing an absent key is not an error.
    virtual Status Remove(std::string_view key) = 0;
};

}  // namespace korvex
