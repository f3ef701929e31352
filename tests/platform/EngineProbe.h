#pragma once
// A component that writes its lifecycle calls into a shared log, with hooks that let a test act
// from inside a step.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace korvex {

using Log = std::vector<std::string>;

class Probe : public Component {
  public:
    Probe(Log* log, std::string id) : log_(log), id_(std::move(id)) {}
    Probe(const Probe&) = default;

    void Awake() override { Write("Awake"); }
    void Start() override {
        Write("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Write("Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        if (logFixed) Write("Fixed");
        ++fixedSteps;
        if (onFixed) onFixed(*this);
    }
    void OnDestroy() override { Write("OnDestroy"); }

    void Rename(std::string id) { id_ = std::move(id); }

    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onFixed;
    bool logFixed = true;
    int fixedSteps = 0;

  private:
    void Write(const char* what) { log_->push_back(id_ + ":" + what); }
    Log* log_;
    std::string id_;
};

// A component without steps of its own.
class Plain : public Component {};

inline std::string Join(const Log& log) {
    std::string s;
    for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
    return s;
}

}  // namespace korvex
