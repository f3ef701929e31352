/*
 * Keeps secrets by key in an ordered map; storing under a key again replaces its secret.
 */
#include "platform/MemoryCredentials.h"

namespace korvex {

Status MemoryCredentials::Store(std::string_view key, std::string_view secret) {
    secrets_.insert_or_assign(std::string(key), std::string(secret));
    return Status::Ok();
}

// A missing key is a success with an empty optional, which differs from a stored empty string.
Result<std::optional<std::string>> MemoryCredentials::Load(std::string_view key) {
    auto it = secrets_.find(key);
    if (it == secrets_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
}

Status MemoryCredentials::Remove(std::string_view key) {
    auto it = secrets_.find(key);
    if (it != secrets_.end()) secrets_.erase(it);
    return Status::Ok();
}

}  // namespace korvex
