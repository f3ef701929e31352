#pragma once
// The menus' look: the pieces every menu screen is built from, in the colours of core/Palette.h.
// A backdrop behind everything, glass panels that hold lists and details, rounded rows, a gold
// frame on the current row, a light well for values, a glow around a pressed rim button, and a
// short fade in from black when a screen opens (the fade out is Fade's).
//
// The pictures are drawn by code on first use and shared while a screen holds them.
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"
#include "core/Palette.h"
#include "platform/Component.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

class GameObject;
class Scene;
class TextLabel;
class Texture;
class Transform;

namespace Theme {

// Borders of the sliced pieces, in texture pixels (100 a world unit).
constexpr SpriteBorder PANEL_BORDER{20, 20, 20, 20};
constexpr SpriteBorder ROW_BORDER{14, 14, 14, 14};
constexpr SpriteBorder CURSOR_BORDER{24, 24, 24, 24};

// Panel: night glass with a cool edge and a faint light along its top (drawn in its colours).
std::shared_ptr<Texture> PanelTexture();
// Row: white, rounded, a little lighter at the top; tinted Palette::Row or RowCurrent.
std::shared_ptr<Texture> RowTexture();
// Cursor: a gold frame with a soft glow outside it, clear inside (drawn in its colours).
std::shared_ptr<Texture> CursorTexture();
// Halo: a white ring of light 1.6 units across, for a pressed rim button.
std::shared_ptr<Texture> HaloTexture();
// A white disc, for shades drawn at any size.
std::shared_ptr<Texture> DiscTexture();
// The backdrop picture (assets/ui/backdrop), or a plain gradient in its colours without it.
std::shared_ptr<Texture> BackdropTexture();

// The backdrop, 12 x 19.2 units round `at` (the camera's centre), behind everything (a song's own
// background picture included): `picture`, or the menus' own; round it the plain gradient goes on
// for windows wider or taller than the layout (the pictures melt into it at their edges). The
// camera clears to the gradient's bottom colour below.
constexpr float BACKDROP_WIDTH = 12.0f, BACKDROP_HEIGHT = 19.2f;
SpriteRenderer* Backdrop(Scene& scene, Vector3 at, std::shared_ptr<Texture> picture = nullptr);
// A panel on `layer` (the field's art covers the default layer).
SpriteRenderer* Panel(Scene& scene, const std::string& name, Vector3 at, Vector2 size,
                      GameObject* parent = nullptr, int order = -20, const char* layer = "UI");
SpriteRenderer* Row(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    GameObject* parent = nullptr, int order = -10, const char* layer = "UI");
// The gold frame, sized like the row it marks; drawn over it.
SpriteRenderer* Cursor(Scene& scene, const std::string& name, Vector3 at, Vector2 size,
                       GameObject* parent = nullptr, int order = 2, const char* layer = "UI");
// A light well (a rounded row in Palette::Well).
SpriteRenderer* Well(Scene& scene, const std::string& name, Vector3 at, Vector2 size,
                     GameObject* parent = nullptr, int order = 1, const char* layer = "UI");
// A halo at a rim button's place, off until the button is pressed.
SpriteRenderer* Halo(Scene& scene, int point, GameObject* parent = nullptr);
// The fade in from black as the screen opens, round `at` (the camera's centre).
void Intro(Scene& scene, Vector3 at);

}  // namespace Theme

// The opening fade: a black sprite that clears over DURATION seconds of real time, then hides
// and stops.
class ScreenIntro : public Component {
  public:
    static constexpr float DURATION = 0.3f;
    SpriteRenderer* srMask = nullptr;
    float t = 0.0f;

    void Start() override;
    void Update() override;
};

// A short brightening of the selection when it moves: watches the objects and labels that change
// when the selection does, and lights `srCursor` for a quarter of a second after any of them
// changed (its tint goes from `bright` back to `base`; a tint cannot lighten a picture, so the
// frame rests a little dimmed). Still otherwise.
class SelectionGlow : public Component {
  public:
    static constexpr float DURATION = 0.25f;
    SpriteRenderer* srCursor = nullptr;
    Color base{0.86f, 0.86f, 0.86f, 1};  // as Theme::Cursor draws the frame
    Color bright{1, 1, 1, 1};
    std::vector<Transform*> watchedPlaces;
    std::vector<TextLabel*> watchedTexts;

    void Start() override;
    void Update() override;

  private:
    bool Changed();
    std::vector<Vector3> places_;
    std::vector<std::string> texts_;
    float glow_ = 0.0f;
};

// The pressed state of a rim button on a screen without button art of its own: while its sensor
// is held the button takes `pressed` and its halo shows.
class RimButtonPress : public Component {
  public:
    std::string sensorTag = "Sensor_A1";
    SpriteRenderer* srButton = nullptr;
    SpriteRenderer* srHalo = nullptr;
    Color idle = Palette::ButtonIdle;
    Color pressed = Palette::ButtonPressed;

    void Start() override;
    void Update() override;
    void Show(bool down);
    bool shownDown = false;

  private:
    GameObject* sensor_ = nullptr;
};

// A button whose own component knows when it is held (a flag it keeps): the sprite takes
// `pressed` while the flag is set.
class HoldTint : public Component {
  public:
    const bool* held = nullptr;
    SpriteRenderer* srButton = nullptr;
    Color idle = Palette::ButtonIdle;
    Color pressed = Palette::ButtonPressed;

    void Start() override;
    void Update() override;

  private:
    int shown_ = -1;
};

}  // namespace korvex
