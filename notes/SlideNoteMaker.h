#pragma once
// The slide creator's scene side: a slide note from the chart build becomes its head object (or an
// invisible head for a slide written with "$"), the part objects of every path under the parts
// container, and one star (three for a fan) per path with its judgement picture, all hidden until
// the head shows them. Made to sit in GameNoteFactory::slideMaker; the factory then sets the
// head's line and registers it.
#include <array>
#include <memory>
#include <vector>

namespace korvex {

class AudioClip;
class GameObject;
class JudgementSink;
class PlaySettings;
class Scene;
struct NotePlan;

class SlideNoteMaker {
  public:
    // Heads and stars go under `notesParent`, parts under `partsHanger` (the object tagged
    // "SlidePartsHanger" when null). The stop lists are the build's own, kept by the heads.
    SlideNoteMaker(Scene& scene, GameObject* notesParent, const std::vector<float>& StopTiming,
                   const std::vector<float>& StopLength, GameObject* partsHanger = nullptr);

    // MoveSlide::SEClip: star head, break star head, EX star head.
    std::array<std::shared_ptr<AudioClip>, 3> SEClip{};
    bool PracticeMode = false;
    // The play's options, given to every head and star (the catalogue defaults when not set).
    const PlaySettings* settings = nullptr;
    // Where the heads and scoring stars send their judgements (nowhere when not set).
    JudgementSink* judgements = nullptr;

    GameObject* operator()(const NotePlan& note) const;

  private:
    Scene* scene_;
    GameObject* notesParent_;
    const std::vector<float>* StopTiming;
    const std::vector<float>* StopLength;
    GameObject* partsHanger_;
};

}  // namespace korvex
