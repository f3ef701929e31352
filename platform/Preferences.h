#pragma once
// The platform's stored preferences: integer, float and text values by key.
// Every write is durable when the call returns.
#include <string>
#include <string_view>

namespace korvex {

class Preferences {
  public:
    virtual ~Preferences() = default;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // A missing key, or one stored with another type, reads as the given default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace korvex
