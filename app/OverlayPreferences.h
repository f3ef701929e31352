#pragma once
// Stored preferences with some keys set for one run only: reads and writes of those keys stay in
// memory, everything else reaches the real store.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/Preferences.h"

namespace korvex {

class OverlayPreferences : public Preferences {
  public:
    explicit OverlayPreferences(std::unique_ptr<Preferences> base) : base_(std::move(base)) {}

    // Keeps `key` in memory from now on, with this value.
    void OverrideInt(std::string_view key, int value) { over_[std::string(key)] = value; }
    void OverrideFloat(std::string_view key, float value) { over_[std::string(key)] = value; }
    void OverrideString(std::string_view key, std::string_view value) {
        over_[std::string(key)] = std::string(value);
    }

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

  private:
    using Value = std::variant<int, float, std::string>;
    const Value* Find(std::string_view key) const;

    std::unique_ptr<Preferences> base_;
    std::map<std::string, Value, std::less<>> over_;
};

}  // namespace korvex
