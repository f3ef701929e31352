#pragma once
// Stored preferences held in memory only: for tests and the headless host. Same reading rules as
// the stored kind: a key read with another type than it was written with gives the default.
#include <map>
#include <string>
#include <variant>

#include "platform/Preferences.h"

namespace korvex {

class MemoryPreferences final : public Preferences {
  public:
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    void Clear() { values_.clear(); }
    size_t size() const { return values_.size(); }
    // Every Get and HasKey so far: tests show what a screen reads from storage, and when.
    size_t reads() const { return reads_; }

  private:
    using Value = std::variant<int, float, std::string>;
    void Put(std::string_view key, Value v);
    std::map<std::string, Value, std::less<>> values_;
    mutable size_t reads_ = 0;
};

}  // namespace korvex
