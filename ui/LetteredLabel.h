#pragma once
// Draws a text label in the field's lettering (ui/FieldLettering) instead of the label's font:
// the label keeps its text, colour, size and whether it is shown, as the code that drives it sets
// them; this component lays the lettering out from them whenever they change, with a short pop
// when the text changes. Lines with digits are set letter by letter from one picture per
// character, so a counting number never draws a new picture; other lines are one picture each.
// A text the lettering does not carry (small letters, other scripts) is left to the label itself.
//
// The label's own object is kept inactive while the lettering draws it.
#include <array>
#include <string>
#include <vector>

#include "core/Define.h"
#include "platform/Component.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;
class TextLabel;

class LetteredLabel : public Component {
  public:
    static constexpr int PIECES = 16;           // sprites for letters and lines, unless told
    static constexpr float LINE_PIXELS = 72;    // a capital's height in the pictures
    static constexpr float CAP_HEIGHT = 0.72f;  // capitals' height in a label's line
    static constexpr float POP_TIME = 0.08f;
    static constexpr float POP_SCALE = 0.18f;

    LetteredLabel() = default;
    LetteredLabel(const LetteredLabel&) = default;

    TextLabel* label = nullptr;
    std::vector<SpriteRenderer*> pieces;
    // The pieces take the label's layer and order whenever they are laid out (else they keep
    // the ones they were given).
    bool followLayer = true;

    // A lettering for `label` on a new object beside it (same parent and place), drawn on the
    // label's layer, or on `layer` at `order` when one is given.
    static LetteredLabel* Attach(Scene& scene, TextLabel* label, const std::string& layer = "", int order = 0,
                                 int pieces = PIECES);

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // Whether the lettering draws the label's text now (false: the label does).
    bool lettered() const { return lettered_; }
    static bool CanLetter(const std::string& text);
    // Sprites the lettering of `text` takes (a text that needs more than there are is left to the
    // label).
    static std::size_t PiecesFor(const std::string& text);

  private:
    void Layout();
    std::string text_;
    Color colour_{0, 0, 0, 0};
    int fontSize_ = -1;
    bool shown_ = false;
    bool lettered_ = false;
    float popAge_ = POP_TIME;
    bool laidOut_ = false;
};

}  // namespace korvex
