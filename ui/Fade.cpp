#include "ui/Fade.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "ui/Navigator.h"

namespace korvex {

void Fade::Start() {
    a = 0.0f;
    StartFlg = false;
    SrFade = gameObject().GetComponent<SpriteRenderer>();
}

void Fade::FadeStart(const SceneObject& scene, float waitTime) {
    objScene = scene;
    WaitTime = waitTime;
    StartFlg = true;
}

void Fade::FixedUpdate() {
    if (!StartFlg) return;
    const float step = Host::Current().time().deltaTime;
    a = (SrFade ? SrFade->color.a : a) + step * FADE_SPEED;
    t += step;
    if (SrFade) SrFade->color = Color{0, 0, 0, a};
    if (a >= 1.0f && t >= WaitTime) {
        // One request is enough: the screen and this fade go away at the end of the turn.
        StartFlg = false;
        const Status s = navigator ? navigator->Go(objScene.m_SceneName)
                                   : Host::Current().scenes().LoadScene(objScene.m_SceneName);
        if (!s) {
            std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
        }
    }
}

}  // namespace korvex
