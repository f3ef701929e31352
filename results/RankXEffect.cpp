/*
 * Sets a rank label's alpha from time summed over fixed steps, once Start has found the label and
 * tested its text.
 */
#include "results/RankXEffect.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/TextLabel.h"

namespace korvex {

void RankXEffect::Start() {
    if (!txtRank) txtRank = gameObject().GetComponent<TextLabel>();
    time = 0.0;
    isBlink = txtRank && (txtRank->text == "X" || txtRank->text == "X+");
}

void RankXEffect::FixedUpdate() {
    if (!isBlink || !txtRank || !(fCycle > 0)) return;
    time += Host::Current().time().deltaTime;
    const double t = std::fmod(time, fCycle);
    // With a cycle of 0.25, t = 0.1 gives 0.5 and t = 0.2 gives 1.
    txtRank->color.a = t >= fCycle * 0.5 ? 1.0f : 0.5f;
}

}  // namespace korvex
