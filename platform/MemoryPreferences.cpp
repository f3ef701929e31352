/*
 * Keeps each preference as a variant in one map, so a key has a single type at a time. The setters
 * go through Put; the getters look the key up and give the default when it is absent or holds
 * another type. The getters and HasKey count themselves in reads_ even when they find nothing.
 */
#include "platform/MemoryPreferences.h"

namespace korvex {

// The lookup takes the string_view as it is, so a std::string is built only for a new key.
// Assigning over an old value may change its type.
void MemoryPreferences::Put(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

void MemoryPreferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void MemoryPreferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void MemoryPreferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int MemoryPreferences::GetInt(std::string_view key, int defaultValue) const {
    ++reads_;
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // After SetFloat on the same key this gives null: a stored value is not converted.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float MemoryPreferences::GetFloat(std::string_view key, float defaultValue) const {
    ++reads_;
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    ++reads_;
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool MemoryPreferences::HasKey(std::string_view key) const {
    ++reads_;
    return values_.find(key) != values_.end();
}

void MemoryPreferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace korvex
