/*
 * Makes the marks and the X labels pulse in step: each frame advances one shared timer, and the
 * alpha taken from it goes to the active sprites and to the visible labels whose text contains an
 * X.
 */
#include "results/APFCProcess.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"

namespace korvex {

void APFCProcess::Update() {
    frametimer += speed * static_cast<float>(Host::Current().time().unscaledDeltaTime);
    if (frametimer >= MAX_TIME) frametimer -= MAX_TIME;
    // A frame longer than a whole turn (a hitch) must not leave the timer growing.
    if (!(frametimer >= 0.0f) || frametimer >= MAX_TIME) frametimer = 0.0f;
    // |cos| peaks twice per turn, so the default speed of 16 gives 16 / pi, about 5, pulses a
    // second.
    const float alpha = std::fabs(std::cos(frametimer));
    for (GameObject* o : objAPFC) {
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->color = Color{1, 1, 1, alpha};
    }
    for (TextLabel* label : txtRankX) {
        if (!label || !label->enabled || !label->gameObject().activeInHierarchy()) continue;
        if (label->text.find('X') != std::string::npos) label->color = Color{1, 1, 0.39f, alpha};
    }
}

}  // namespace korvex
