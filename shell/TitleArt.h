#pragma once
// The title screen's motion and music: the emblem's outer ring turns slowly, a light runs round
// the field's circle under it in time with the title theme (once in two bars), lighting each of
// the eight buttons as it passes, and motes of light drift up the sky. Once the player has
// touched, the ring spins up, every button lights and the theme fades out with the screen.
//
// It follows the theme's own position, so the light keeps the beat; without a sound device it
// keeps the theme's tempo on the clock. It draws nothing itself, only moves and tints the sprites
// the design gave it.
#include <memory>
#include <vector>

#include "platform/Component.h"

namespace korvex {

class AudioClip;
class AudioSource;
class SpriteRenderer;
class TitleManager;
class Transform;

class TitleArt : public Component {
  public:
    static constexpr double THEME_BPM = 96.0;  // assets/ui/title_theme.ogg (tools/assetgen)
    static constexpr float OUTER_TURN_SECONDS = 60.0f;
    static constexpr double BEATS_PER_LAP = 8.0;       // the light runs round once in two bars
    static constexpr float FIELD_RADIUS = 3.2f;        // the circle the sky has under the ring
    static constexpr float MUSIC_FADE_SECONDS = 1.3f;  // about the screen's fade to black
    static constexpr int TRAIL = 5;                    // sparks behind the running light's head

    struct Mote {
        SpriteRenderer* sprite = nullptr;
        float x = 0, y = 0, speed = 0.3f, phase = 0, size = 0.1f;
    };

    Transform* ringOuter = nullptr;
    // The running light: its head first, then the trail; the eight buttons' sparks it lights.
    std::vector<SpriteRenderer*> light;
    std::vector<SpriteRenderer*> buttons;
    std::vector<Mote> motes;
    AudioSource* asMusic = nullptr;
    std::shared_ptr<AudioClip> musicClip;
    TitleManager* manager = nullptr;

    void Start() override;
    void Update() override;

    // The beat count of the theme at `seconds` into it (0 at its start).
    static double Beats(double seconds) { return seconds * THEME_BPM / 60.0; }
    // Where the running light's head is after `beats`: degrees clockwise from twelve o'clock.
    static double LightAngle(double beats);

  private:
    double clock_ = 0;  // real seconds on the screen
    float spin_ = 0;    // extra turning after the touch, 0..1
    double outer_ = 0;  // the ring's angle, degrees
    bool fading_ = false;
};

}  // namespace korvex
