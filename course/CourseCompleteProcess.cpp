/*
 * Runs the banner on three timers in a row: CourseTime, CompleteTime and AlphaTime, each waiting
 * for the one before to reach 1. Begin resets them, Update advances one per frame, and Apply turns
 * all three into label positions and alpha.
 */
#include "course/CourseCompleteProcess.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"

namespace korvex {
namespace {

// A t of 0 or less leaves the label at from, and 1 puts it at x = y = 0. For x = 8, t = 0.25 gives
// 6.
Vector3 Toward(const Vector3& from, float t) {
    const float k = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return {from.x * k, from.y * k, from.z};
}

void SetAlpha(TextLabel* label, float a) {
    if (label) label->color.a = a;
}

}  // namespace

void CourseCompleteProcess::Begin(bool failed) {
    // Read only once: after a run the labels stand at the centre, and a second reading would make
    // them slide from there.
    if (!remembered_) {
        if (txtCourse) courseFrom_ = txtCourse->gameObject().transform().localPosition();
        if (txtComplete) completeFrom_ = txtComplete->gameObject().transform().localPosition();
        remembered_ = true;
    }
    if (failed && txtComplete) {
        txtComplete->text = FAILED;
        txtComplete->color = {1, 1, 1, 1};
        if (txtCourse) txtCourse->color = {1, 1, 1, 1};
    }
    // At the default TextSpeed of 1.5 this is a wait of a third of a second.
    CourseTime = -0.5f;
    CompleteTime = 0;
    AlphaTime = 0;
    showing_ = true;
    gameObject().SetActive(true);
    Apply();
}

void CourseCompleteProcess::Update() {
    if (!showing_) return;
    const float dt = Host::Current().time().deltaTime;
    if (CourseTime < 1)
        CourseTime = std::min(1.0f, CourseTime + TextSpeed * dt);
    else if (CompleteTime < 1)
        CompleteTime = std::min(1.0f, CompleteTime + TextSpeed * dt);
    else
        AlphaTime += AlphaSpeed * dt;
    Apply();
    if (AlphaTime > 1) {
        showing_ = false;
        gameObject().SetActive(false);
    }
}

void CourseCompleteProcess::Apply() {
    if (txtCourse) txtCourse->gameObject().transform().SetLocalPosition(Toward(courseFrom_, CourseTime));
    if (txtComplete)
        txtComplete->gameObject().transform().SetLocalPosition(Toward(completeFrom_, CompleteTime));
    const float a = 1.0f - std::clamp(AlphaTime, 0.0f, 1.0f);
    SetAlpha(txtCourse, a);
    SetAlpha(txtComplete, a);
    if (srMask) srMask->color.a = 0.75f * a;
}

}  // namespace korvex
