#pragma once
// The banner at the end of a course: the course label slides to the centre, then the completion
// label ("\nFailed..." on a failed course, both then in white), and then both fade out with the
// dark mask behind them, which hides the banner.
#include "core/Define.h"
#include "platform/Component.h"

namespace korvex {

class SpriteRenderer;
class TextLabel;

class CourseCompleteProcess : public Component {
  public:
    static constexpr const char* FAILED = "\nFailed...";

    // Shows the banner from the start; the labels' design positions are where they slide from.
    void Begin(bool failed);
    void Update() override;
    bool Showing() const { return showing_; }

    TextLabel* txtCourse = nullptr;
    TextLabel* txtComplete = nullptr;
    SpriteRenderer* srMask = nullptr;
    float TextSpeed = 1.5f;  // per second, for each label's slide
    float AlphaSpeed = 0.8f;
    float CourseTime = -0.5f;  // below 0: the wait before the first slide
    float CompleteTime = 0;
    float AlphaTime = 0;

  private:
    void Apply();

    bool showing_ = false;
    bool remembered_ = false;
    Vector3 courseFrom_{}, completeFrom_{};
};

}  // namespace korvex
