#pragma once
// A reference to a screen by its name.
#include <string>
#include <string_view>

namespace korvex {

struct SceneObject {
    std::string m_SceneName;

    SceneObject() = default;
    SceneObject(std::string name) : m_SceneName(std::move(name)) {}
    SceneObject(const char* name) : m_SceneName(name ? name : "") {}

    operator const std::string&() const { return m_SceneName; }
    operator std::string_view() const { return m_SceneName; }
    bool operator==(const SceneObject&) const = default;
};

}  // namespace korvex
