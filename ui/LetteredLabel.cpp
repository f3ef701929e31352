/*
 * Draws a label's text as sprites and takes over from the label whenever the text can be lettered
 * and enough pieces exist. Attach builds the sprite pool beside the label; after that Update
 * compares the label with the values it saw last and calls Layout only on a difference. Layout
 * measures with the same style that Picture draws with, so pen positions and pictures agree.
 * PiecesFor and Layout must split text by the same rule, since the fit test in Update relies on
 * the count.
 */
#include "ui/LetteredLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "ui/FieldLettering.h"

namespace korvex {
namespace {

FieldLettering::Style StyleOf(Color colour) {
    FieldLettering::Style s;
    // Alpha is fixed at 1 because the sprite's own alpha carries the label's fading.
    s.colour = {colour.r, colour.g, colour.b, 1};
    s.lineHeight = LetteredLabel::LINE_PIXELS;
    s.weight = 0.85f;
    s.outerRim = false;
    s.glow = 0.7f;
    return s;
}

// Packs the colour into 8 bits per channel without alpha: {1, 0.5, 0} gives 0xFF8000. As both
// cache key and change test, it lets a label fade without new pictures or a new layout.
std::uint32_t Rgb(Color c) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

std::shared_ptr<Texture> Picture(const std::string& text, Color colour) {
    // Weak entries keep no texture alive, so a picture is shared only while something still holds
    // it.
    static std::map<std::pair<std::string, std::uint32_t>, std::weak_ptr<Texture>> cache;
    std::weak_ptr<Texture>& slot = cache[{text, Rgb(colour)}];
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(FieldLettering::Word(text, StyleOf(colour)));
    slot = t;
    // The new picture survives this sweep because t still owns it.
    if (cache.size() > 256) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    return t;
}

}  // namespace

// A line with a digit costs one piece per character other than a space, any other non-empty line
// costs one: "SCORE\n1 20" needs 1 + 3 = 4.
std::size_t LetteredLabel::PiecesFor(const std::string& text) {
    std::size_t n = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string::npos) nl = text.size();
        const std::string_view line(text.data() + from, nl - from);
        const bool counted = std::any_of(line.begin(), line.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (counted)
            n += static_cast<std::size_t>(
                std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; }));
        else if (!line.empty())
            ++n;
        from = nl + 1;
    }
    return n;
}

bool LetteredLabel::CanLetter(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c == '\n') continue;
        if (std::islower(static_cast<unsigned char>(c)) || !FieldLettering::HasGlyph(c)) return false;
    }
    return true;
}

LetteredLabel* LetteredLabel::Attach(Scene& scene, TextLabel* label, const std::string& layer, int order,
                                     int count) {
    if (!label) return nullptr;
    Transform& lt = label->transform();
    // A sibling rather than a child, because Update switches the label's own object off while the
    // lettering draws.
    GameObject* obj = scene.CreateGameObject("Lettering_" + label->gameObject().name(),
                                             lt.parent() ? &lt.parent()->gameObject() : nullptr);
    obj->transform().SetLocalPosition(lt.localPosition());
    obj->transform().SetLocalScale(lt.localScale());
    auto* lettering = obj->AddComponent<LetteredLabel>();
    lettering->label = label;
    lettering->followLayer = layer.empty();
    for (int i = 0; i < count; ++i) {
        GameObject* o = scene.CreateGameObject("Letter", obj);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSortingLayerName(layer.empty() ? label->sortingLayerName() : layer);
        sr->sortingOrder = layer.empty() ? label->sortingOrder : order;
        sr->enabled = false;
        lettering->pieces.push_back(sr);
    }
    return lettering;
}

// A copied component still points at the source's label and sprites, so these are exchanged for
// their counterparts in the copy.
void LetteredLabel::RemapReferences(const CloneMap& map) {
    label = map(label);
    for (SpriteRenderer*& sr : pieces) sr = map(sr);
}

void LetteredLabel::Update() {
    if (!label) return;
    const bool shown = label->enabled;
    const bool changed = label->text != text_ || Rgb(label->color) != Rgb(colour_) ||
                         label->fontSize != fontSize_ || shown != shown_ || !laidOut_;
    if (changed) {
        // Must run before text_ is overwritten. The first layout and changes made while hidden
        // start no pop.
        if (shown && label->text != text_ && laidOut_) popAge_ = 0;
        text_ = label->text;
        fontSize_ = label->fontSize;
        shown_ = shown;
        lettered_ = CanLetter(text_) && PiecesFor(text_) <= pieces.size();
        // The two states being equal means the wrong one is drawing: the label's object is active
        // exactly when the text is not lettered.
        if (label->gameObject().activeSelf() == lettered_) label->gameObject().SetActive(!lettered_);
        Layout();
        laidOut_ = true;
    }
    colour_ = label->color;
    const float alpha = std::clamp(colour_.a, 0.0f, 1.0f);
    for (SpriteRenderer* sr : pieces)
        if (sr && sr->enabled) sr->color.a = alpha;
    const float dt = engine().time().unscaledDeltaTime;
    // A negative or non-finite frame time counts as zero, so the age stays between 0 and POP_TIME.
    popAge_ = std::min(POP_TIME, popAge_ + (std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f));
    const float p = popAge_ / POP_TIME;
    // Eases out quadratically: 1.18 at age 0, 1.045 at half time, 1 at the end.
    const float s = 1.0f + POP_SCALE * (1.0f - p) * (1.0f - p);
    const Vector3 base = label->transform().localScale();
    transform().SetLocalScale({base.x * s, base.y * s, base.z});
}

// Hides every piece first, so leftovers of a longer text vanish and an early return shows nothing.
// Scale example: font size 50 makes a capital 0.36 units tall, so ppu is 72 / 0.36 = 200.
void LetteredLabel::Layout() {
    for (SpriteRenderer* sr : pieces)
        if (sr) sr->enabled = false;
    if (!lettered_ || !shown_ || fontSize_ <= 0) return;
    if (followLayer) {
        for (SpriteRenderer* sr : pieces) {
            if (!sr) continue;
            if (sr->sortingLayerName() != label->sortingLayerName())
                sr->SetSortingLayerName(label->sortingLayerName());
            sr->sortingOrder = label->sortingOrder;
        }
    }
    const FieldLettering::Style style = StyleOf(label->color);
    // Pixels of a picture per local unit, so a capital stands as tall as the label's would.
    const float ppu = LINE_PIXELS / std::max(0.01f, CAP_HEIGHT * fontSize_ / 100.0f);
    // The space between letters, measured on one glyph and used to drop the gap after a line's
    // last letter.
    const float gap = FieldLettering::Advance('I', style) - FieldLettering::GlyphWidth('I', style);
    const float slant = FieldLettering::SlantRoom(style);
    const float pitch = FieldLettering::LinePitch(style);

    std::vector<std::string> lines(1);
    for (char c : text_) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    // The block of lines centred on the label's place.
    const float block = (lines.size() - 1) * pitch + LINE_PIXELS;
    std::size_t next = 0;
    auto place = [&](const std::string& text, float x, float y) {
        if (next >= pieces.size() || !pieces[next]) return;
        SpriteRenderer* sr = pieces[next++];
        sr->texture = Picture(text, label->color);
        sr->pixelsPerUnit = ppu;
        // White, since the colour is already in the picture; only alpha comes from the label.
        sr->color = {1, 1, 1, std::clamp(label->color.a, 0.0f, 1.0f)};
        sr->transform().SetLocalPosition({x / ppu, y / ppu, 0});
        sr->enabled = true;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // An empty line takes no piece but still keeps its height, as i counts it.
        if (line.empty()) continue;
        float width = -gap;
        for (char c : line) width += FieldLettering::Advance(c, style);
        // With two lines and a pitch of 90, block is 162 and the lines sit at 45 and -45.
        const float y = block / 2 - LINE_PIXELS / 2 - i * pitch;
        const bool counted = std::any_of(line.begin(), line.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (!counted) {
            // The picture is wider than the text by slant, so shifting its centre by half of that
            // puts its left edge at -width / 2, where the letter-by-letter pen also starts.
            place(line, slant / 2, y);
            continue;
        }
        // Letter by letter: each picture's letter starts where the pen is.
        float pen = -width / 2;
        for (char c : line) {
            if (c != ' ')
                place(std::string(1, c), pen + (FieldLettering::GlyphWidth(c, style) + slant) / 2, y);
            // Spaces move the pen too, though they use no piece.
            pen += FieldLettering::Advance(c, style);
        }
    }
}

}  // namespace korvex
