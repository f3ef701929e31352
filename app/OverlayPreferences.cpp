/*
 * Puts a small map of in-memory values in front of another preference store. Each access looks in
 * the map first through Find or over_.find and goes to base_ when the key is not there. Which keys
 * are held is decided by the Override calls: a Set changes a held key but does not add one.
 */
#include "app/OverlayPreferences.h"

namespace korvex {

// The pointer refers into the map and is good until that key is erased.
const OverlayPreferences::Value* OverlayPreferences::Find(std::string_view key) const {
    auto it = over_.find(key);
    return it == over_.end() ? nullptr : &it->second;
}

void OverlayPreferences::SetInt(std::string_view key, int value) {
    if (auto it = over_.find(key); it != over_.end())
        it->second = value;
    else
        base_->SetInt(key, value);
}

void OverlayPreferences::SetFloat(std::string_view key, float value) {
    // The entry takes the type of the last write, so a held int becomes a float here.
    if (auto it = over_.find(key); it != over_.end())
        it->second = value;
    else
        base_->SetFloat(key, value);
}

void OverlayPreferences::SetString(std::string_view key, std::string_view value) {
    if (auto it = over_.find(key); it != over_.end())
        it->second = std::string(value);
    else
        base_->SetString(key, value);
}

int OverlayPreferences::GetInt(std::string_view key, int defaultValue) const {
    // A held value of another type yields the default, without asking the base.
    if (const Value* v = Find(key)) return std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
    return base_->GetInt(key, defaultValue);
}

float OverlayPreferences::GetFloat(std::string_view key, float defaultValue) const {
    if (const Value* v = Find(key))
        return std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
    return base_->GetFloat(key, defaultValue);
}

std::string OverlayPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* v = Find(key)) {
        return std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                       : std::string(defaultValue);
    }
    return base_->GetString(key, defaultValue);
}

bool OverlayPreferences::HasKey(std::string_view key) const {
    return Find(key) || base_->HasKey(key);
}

void OverlayPreferences::DeleteKey(std::string_view key) {
    if (auto it = over_.find(key); it != over_.end()) {
        // The stored value is left alone, and the key goes to the base from now on.
        over_.erase(it);
        return;
    }
    base_->DeleteKey(key);
}

}  // namespace korvex
