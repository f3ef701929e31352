/*
 * Turns one button's judgements into rings, a burst, words and a timing read-out. SetJudge
 * converts a judgement to a display code, ShowCode starts the matching ring or burst and fills the
 * labels, and SyncWords copies the label state onto the lettering sprites. FixedUpdate then
 * gathers time into ticks: each tick ages the pops, advances rings and burst in AnimationTick and
 * syncs the words again. Rings advance by elapsed time, while bursts advance one frame per tick.
 * Awake has to run before the first judgement, since it collects the slots and reads the options
 * that gate everything else.
 */
#include "judging/JudgeCircle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "judging/JudgeArt.h"
#include "judging/JudgeTimerProcess.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"

namespace korvex {
namespace {

constexpr int FAST = 1, LATE = 2;

// Seconds with three decimals, the point as separator whatever the locale.
std::string Fixed3(float value) {
    // The longest finite float in this form has a sign, 39 digits, a point and three decimals, 44
    // characters, so it fits. to_chars writes no terminator, hence the string built from the
    // range.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000");
}

// Rounds by way of the printed text, so ShowTime picks sign and colour from the same digits the
// player reads. For example 0.0004 becomes 0 and counts as exact.
float Rounded3(float value) {
    const std::string text = Fixed3(value);
    float out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out == 0 ? 0.0f : out;  // no negative zero: an exact hit reads 0.000s
}

SpriteRenderer* Sprite(GameObject* slot) {
    return slot ? slot->GetComponent<SpriteRenderer>() : nullptr;
}

void Show(TextLabel* label, bool shown) {
    if (label) label->enabled = shown;
}

// Leaves enabled alone: the caller has to switch the label on as well, or the new text stays
// unseen.
void SetText(TextLabel* label, std::string text, const Color& color) {
    if (!label) return;
    label->text = std::move(text);
    label->color = color;
}

}  // namespace

void JudgeCircle::Awake() {
    const Transform& t = transform();
    for (int i = 0; i < SLOT_MAX; ++i) {
        Transform* child = t.GetChild(i);
        // The child's index is its slot number, so the rings must be the first four children and
        // the burst the fifth. A missing child leaves a null slot, which the code below tolerates.
        objCircle[i] = child ? &child->gameObject() : nullptr;
        if (objCircle[i] && objCircle[i]->activeSelf()) objCircle[i]->SetActive(false);
        fElapsedTime[i] = 0;
        Judgement[i] = -1;
        AnimeCnt[i] = 0;
    }
    CircleCnt = 0;
    FrameTime = 0;
    sinceTick_ = 0;

    const PlaySettings& options = PlaySettings::OrDefaults(settings);
    const int showJudge = options[ConfKeys::conf_ShowJudge];
    // 1 shows every grade and 2 holds back PERFECTs. With other values ShowCode and FixedUpdate
    // both return at once.
    ShowJudge = showJudge == 1 || showJudge == 2;
    ShowExceptPerfect = showJudge == 2;
    ShowFastLate = options[ConfKeys::conf_ShowFastLate] != 0;
    ShowJudgeTime = options[ConfKeys::conf_ShowJudgeTime] != 0;
    CriticalMode = options[ConfKeys::conf_CriticalMode] == 1;

    Show(txtJudgeTime, ShowJudgeTime);
    if (txtJudge) txtJudge->SetSortingLayerName(TOP_TEXT_LAYER);
    if (txtFastLate) txtFastLate->SetSortingLayerName(TOP_TEXT_LAYER);
    if (txtJudgeTime) txtJudgeTime->SetSortingLayerName(CENTER_DISPLAY_LAYER);
    Show(txtJudge, false);
    Show(txtFastLate, false);
    // A full age means the pop is over, so a word would stand at its normal size.
    popAge_ = {POP_TIME, POP_TIME};
    SyncWords();
}

// Passes the references to scene objects through the map. The textures and the settings pointer
// are left as copied, so they stay shared with the source display.
void JudgeCircle::RemapReferences(const CloneMap& map) {
    txtJudge = map(txtJudge);
    txtFastLate = map(txtFastLate);
    txtJudgeTime = map(txtJudgeTime);
    for (auto& slot : objCircle) slot = map(slot);
    srJudgeWord = map(srJudgeWord);
    srFastLateWord = map(srFastLateWord);
}

// The sync straight after ShowCode makes the word appear with the judgement instead of on the next
// tick.
void JudgeCircle::SetJudge(MARK mark, const korvex::Judgement& judgement, bool showTime) {
    const auto c = JudgementCodes::ToSetJudge(mark, judgement, showTime);
    ShowCode(c.judge, c.judgetime, c.Break, c.score, c.timing);
    SyncWords();
}

void JudgeCircle::ShowCode(int judge, float judgetime, bool Break, int score, int timing) {
    if (!ShowJudge) return;
    // Codes outside the table show nothing, not even a read-out.
    if (judge < 0 || judge > 7) return;
    // Comes before the switch, so a PERFECT whose burst is held back below can still give its
    // read-out.
    if (ShowJudgeTime && judgetime != NO_TIME && std::isfinite(judgetime))
        ShowTime(judge, judgetime, Break, score);

    const bool early = timing == FAST, late = timing == LATE;
    const PlaySettings& options = PlaySettings::OrDefaults(settings);
    switch (judge) {
        case 0:
            StartRing(WHITE);
            break;
        case 4:
            StartRing(GOLD);
            if (ShowFastLate) {
                const int mode = options[ConfKeys::conf_ShowFastLate];
                // A hold head's PERFECT is marked only in mode ALL. In the other modes the label
                // is cleared, so an earlier FAST or LATE does not linger beside the gold ring.
                if (mode == static_cast<int>(Define::FASTLATE_TYPE::ALL) && (early || late))
                    SetFastLate(late);
                else
                    Show(txtFastLate, false);
            }
            break;
        case 5:
        case 6:
            StartRing(judge == 5 ? MAGENTA : GREEN);
            if (ShowFastLate && (early || late)) SetFastLate(late);
            break;
        case 1: {
            // In the mode without PERFECTs only a break below the full 2600 still gets its burst
            // and text.
            if (ShowExceptPerfect && (!Break || score == 2600)) return;
            // A break takes its own set whatever its timing; the critical set needs CriticalMode
            // and an exact hit.
            StartAnime(1, Break ? 2 : CriticalMode && timing == 0 ? 1 : 0);
            Pop(0);
            if (Break) {
                SetText(txtJudge, "PERFECT\n" + std::to_string(score), GOLD);
            } else if (CriticalMode && timing == 0) {
                SetText(txtJudge, "CRITICAL\nPERFECT", PALE_YELLOW);
                if (txtJudge) txtJudge->fontSize = CRITICAL_FONT_SIZE;
            } else {
                SetText(txtJudge, "PERFECT", GOLD);
                if (txtJudge) txtJudge->fontSize = PERFECT_FONT_SIZE;
            }
            if (ShowFastLate) {
                // ALL marks any early or late PERFECT, EXCEPT_PERFECT only those of breaks, and
                // GRGD_ONLY clears the label.
                const int mode = options[ConfKeys::conf_ShowFastLate];
                if (mode == static_cast<int>(Define::FASTLATE_TYPE::ALL)) {
                    if (early || late) SetFastLate(late);
                } else if (mode == static_cast<int>(Define::FASTLATE_TYPE::EXCEPT_PERFECT)) {
                    if (Break && (early || late)) SetFastLate(late);
                } else if (mode == static_cast<int>(Define::FASTLATE_TYPE::GRGD_ONLY)) {
                    Show(txtFastLate, false);
                }
            }
            Show(txtJudge, true);
            break;
        }
        case 2:
        case 3: {
            const bool great = judge == 2;
            StartAnime(judge, Break ? 2 : 0);
            Pop(0);
            std::string text = great ? "GREAT" : "GOOD";
            if (Break) text += "\n" + std::to_string(score);
            SetText(txtJudge, std::move(text), great ? MAGENTA : GREEN);
            Show(txtJudge, true);
            if (ShowFastLate && (early || late)) SetFastLate(late);
            break;
        }
        case 7: {
            // The empty burst slot times the MISS text (the GOOD sequence's length); without it
            // the next tick would hide the text at once.
            GameObject* slot = objCircle[ANIME_SLOT];
            // Removes the frame left by an earlier burst, which would otherwise stand behind the
            // MISS text.
            if (SpriteRenderer* sr = Sprite(slot)) sr->texture = nullptr;
            if (slot) slot->SetActive(true);
            AnimeCnt[ANIME_SLOT] = 0;
            Judgement[ANIME_SLOT] = 7;
            Show(txtFastLate, false);
            Pop(0);
            SetText(txtJudge, "MISS", GREY);
            Show(txtJudge, true);
            break;
        }
        default:
            break;
    }
}

// LESS_GREAT covers GREAT and GOOD including their rings, LESS_PERFECT adds break PERFECTs below
// 2600, and LESS_2600 takes codes 1 to 6. The white ring and MISS never give a read-out.
void JudgeCircle::ShowTime(int judge, float judgetime, bool Break, int score) {
    const float value = Rounded3(judgetime);
    const int mode = PlaySettings::OrDefaults(settings)[ConfKeys::conf_ShowJudgeTime];
    const bool grgd = judge == 2 || judge == 3 || judge == 5 || judge == 6;
    bool shown = false;
    switch (static_cast<Define::JUDGETIME_TYPE>(mode)) {
        case Define::JUDGETIME_TYPE::LESS_GREAT:
            shown = grgd;
            break;
        case Define::JUDGETIME_TYPE::LESS_PERFECT:
            shown = grgd || ((judge == 1 || judge == 4) && Break && score != 2600);
            break;
        case Define::JUDGETIME_TYPE::LESS_2600:
            shown = judge >= 1 && judge <= 6;
            break;
        default:
            break;
    }
    if (!shown || !txtJudgeTime) return;
    const Color color = value == 0 ? GOLD : value > 0 ? RED : BLUE;
    // Fixed3 brings its own minus, so only the plus is added: 0.0234 reads "+0.023s" in red, and
    // -0.0004 reads "0.000s" in gold.
    SetText(txtJudgeTime, (value > 0 ? "+" : "") + Fixed3(value) + "s", color);
    txtJudgeTime->enabled = true;
    // AnimationTick never touches this label; the timer component on it is told of each new
    // read-out instead.
    if (auto* timer = txtJudgeTime->gameObject().GetComponent<JudgeTimerProcess>()) timer->SetTime();
}

// Takes the slots in turn, 0, 1, 2, 3, then 0 again. A fifth ring restarts the oldest slot even if
// that one is still growing.
void JudgeCircle::StartRing(const Color& color) {
    const int i = std::clamp(CircleCnt, 0, CIRCLE_MAX - 1);
    if (GameObject* slot = objCircle[i]) {
        if (SpriteRenderer* sr = Sprite(slot)) {
            sr->texture = sprCircle;
            sr->color = color;
        }
        slot->transform().SetLocalScale({StartSize, StartSize, StartSize});
        slot->SetActive(true);
    }
    fElapsedTime[i] = 0;
    CircleCnt = (i + 1) % CIRCLE_MAX;
}

// The result refers to this display's own vectors, so it must not be kept across a change to them.
// A break GREAT, for example, is set 2 with judge 2 and picks sprBreakAnime[1], if its length
// matches sprGreatAnime.
const std::vector<std::shared_ptr<Texture>>& JudgeCircle::Frames(int judge) const {
    const auto& plain = judge == 1 ? sprPerfectAnime : judge == 2 ? sprGreatAnime : sprGoodAnime;
    const auto& art = animeSet_ == 1 && judge == 1                 ? sprCriticalAnime
                      : animeSet_ == 2 && judge >= 1 && judge <= 3 ? sprBreakAnime[judge - 1]
                                                                   : plain;
    // Another picture only where it keeps the grade's length: the ticks count frames.
    return art.size() == plain.size() ? art : plain;
}

// Restarts slot 4 from its first frame, cutting off any burst or MISS still running there.
void JudgeCircle::StartAnime(int judge, int set) {
    GameObject* slot = objCircle[ANIME_SLOT];
    AnimeCnt[ANIME_SLOT] = 0;
    fElapsedTime[ANIME_SLOT] = 0;
    Judgement[ANIME_SLOT] = judge;
    // Must be set before Frames is called below, which reads it to choose the sequence.
    animeSet_ = set;
    if (!slot) return;
    slot->transform().SetLocalScale({ANIME_SCALE, ANIME_SCALE, ANIME_SCALE});
    const auto& shown = Frames(judge);
    if (SpriteRenderer* sr = Sprite(slot)) {
        // Frame 0 has to be set here, because AnimationTick raises its counter before it picks a
        // picture.
        sr->texture = shown.empty() ? nullptr : shown.front();
        sr->color = WHITE;
    }
    slot->SetActive(true);
}

void JudgeCircle::SetFastLate(bool late) {
    if (!txtFastLate) return;
    SetText(txtFastLate, late ? "LATE" : "FAST", late ? RED : BLUE);
    txtFastLate->enabled = true;
    Pop(1);
}

// The labels are the source and the sprites only follow, so a change to a label shows in the
// lettering after the next call.
void JudgeCircle::SyncWords() {
    const std::array<TextLabel*, 2> labels{txtJudge, txtFastLate};
    const std::array<SpriteRenderer*, 2> words{srJudgeWord, srFastLateWord};
    for (int i = 0; i < 2; ++i) {
        SpriteRenderer* sr = words[i];
        const TextLabel* label = labels[i];
        if (!sr) continue;
        // Tests the label component's own flag, not whether its object is active, since
        // BuildDisplays keeps those objects inactive.
        const bool on = label && label->enabled && !label->text.empty() && label->fontSize > 0;
        sr->enabled = on;
        if (!on) continue;
        // Asks for a new picture only when text or colour changed; on other ticks only size and
        // opacity are updated.
        if (!sr->texture || wordText_[i] != label->text || !(wordColour_[i] == label->color)) {
            sr->texture = JudgeArt::Word(label->text, label->color);
            wordText_[i] = label->text;
            wordColour_[i] = label->color;
        }
        // The capitals stand as tall as a label's capitals would at its size and scale.
        const float line = label->fontSize / 100.0f * label->transform().localScale().x;
        // For size 80 at scale 0.5, line is 0.4 and the capitals 0.288 units, giving 64 / 0.288,
        // about 222 pixels per unit. The lower bound keeps a zero scale from dividing by zero.
        sr->pixelsPerUnit = JudgeArt::WORD_LINE_PIXELS / std::max(0.01f, WORD_CAP_HEIGHT * line);
        const float p = std::clamp(popAge_[i] / POP_TIME, 0.0f, 1.0f);
        // Shrinks fast, then eases out: 1.4 at the start, 1.1 at half the pop, 1 at its end.
        // Opacity climbs from 0.55 and is full after a third of it.
        const float s = 1.0f + POP_SCALE * (1.0f - p) * (1.0f - p);
        sr->transform().SetLocalScale({s, s, 1});
        sr->color.a = 0.55f + 0.45f * std::min(1.0f, p * 3.0f);
    }
}

void JudgeCircle::FixedUpdate() {
    if (!ShowJudge) return;
    const float dt = JudgeTimerProcess::StepTime(engine().time());
    sinceTick_ += dt;
    FrameTime += dt;
    if (FrameTime < AnimFPS) return;
    // AnimFPS is the length of a tick in seconds, and the remainder carries over. With steps of
    // 0.01 s the second step reaches 0.02, ticks, and keeps about 0.0033.
    FrameTime -= AnimFPS;
    // At most one tick per step: a slow time scale must not bank ticks for later.
    FrameTime = std::min(FrameTime, AnimFPS);
    const float elapsed = sinceTick_;
    sinceTick_ = 0.0f;
    for (float& age : popAge_) age = std::min(age + elapsed, POP_TIME);
    // Runs before SyncWords, so a label switched off by this tick loses its lettering in the same
    // step.
    AnimationTick(elapsed);
    SyncWords();
}

void JudgeCircle::AnimationTick(float dt) {
    bool growing = false;
    for (int i = 0; i < CIRCLE_MAX; ++i) {
        GameObject* slot = objCircle[i];
        if (!slot || !slot->activeSelf()) continue;
        // With Speed 10 a ring lasts a tenth of a second. After 0.05 s the progress is 0.5 and the
        // scale 0.5 + 1.0 * 0.5 = 1.0.
        fElapsedTime[i] += Speed * dt;
        const float s = StartSize + (END_SIZE - StartSize) * std::clamp(fElapsedTime[i], 0.0f, 1.0f);
        slot->transform().SetLocalScale({s, s, s});
        if (fElapsedTime[i] >= 1.0f) {
            slot->SetActive(false);
            growing = false;
        } else {
            growing = true;
        }
    }

    GameObject* anime = objCircle[ANIME_SLOT];
    if (anime && anime->activeSelf()) {
        const int judge = Judgement[ANIME_SLOT];
        int& cnt = AnimeCnt[ANIME_SLOT];
        if (judge >= 1 && judge <= 3) {
            const auto& frames = Frames(judge);
            const int length = static_cast<int>(frames.size());
            ++cnt;
            if (cnt < length) {
                if (SpriteRenderer* sr = Sprite(anime)) sr->texture = frames[cnt];
            }
            // Leaving here skips the label clearing at the end, which keeps the words up while the
            // burst plays. A 24-frame PERFECT reaches index 23, its last, on tick 23 and is hidden
            // then. An empty sequence ends on its first tick.
            if (cnt < length - 1) return;
            cnt = 0;
            anime->SetActive(false);
            // PERFECT's text is left to the check at the end, so it can outlast the burst while a
            // ring grows.
            if (judge != 1) Show(txtJudge, false);
        } else if (judge == 7) {
            ++cnt;
            // Counts against the plain GOOD sequence, so 18 frames keep MISS up for 17 ticks.
            if (cnt < static_cast<int>(sprGoodAnime.size()) - 1) return;
            cnt = 0;
            anime->SetActive(false);
            Show(txtJudge, false);
        }
    }

    if (!growing) {
        Show(txtJudge, false);
        if (ShowFastLate) Show(txtFastLate, false);
    }
}

std::array<JudgeCircle*, 8> JudgeCircle::BuildDisplays(Scene& scene, GameObject* parent,
                                                       const PlaySettings* settings) {
    // Fetched once for all eight displays; each holds shared pointers to the same pictures.
    const auto circle = JudgeArt::Circle();
    const auto perfect = JudgeArt::PerfectAnime();
    const auto great = JudgeArt::GreatAnime();
    const auto good = JudgeArt::GoodAnime();
    const auto critical = JudgeArt::CriticalAnime();
    const std::array<JudgeArt::Sequence, 3> breaks{JudgeArt::BreakAnime(1), JudgeArt::BreakAnime(2),
                                                   JudgeArt::BreakAnime(3)};

    // Labels sit inside the button, towards the centre, upright so they read at any button:
    // FAST/LATE above the grade, the read-out below it, so neighbours never overlap.
    constexpr float TEXT_RADIUS = 2.8f, FASTLATE_ABOVE = 0.65f, TIME_BELOW = -0.8f;
    constexpr float LABEL_SCALE = 0.5f;
    std::array<JudgeCircle*, 8> displays{};
    for (int k = 0; k < 8; ++k) {
        const std::string button = Define::PointName(k);
        const Vector3& p = Define::posPOINTS[k];
        const float len = std::hypot(p.x, p.y);
        // Unit direction from the centre to the button; a button position at the origin would
        // divide by zero. For a direction of (1, 0) the grade sits at (2.8, 0), FAST/LATE at (2.8,
        // 0.65) and the read-out at (2.8, -0.8).
        const float ux = p.x / len, uy = p.y / len;

        GameObject* obj = scene.CreateGameObject("Judge_" + button, parent);
        obj->SetTag("Judge_" + button);
        obj->transform().SetLocalPosition({p.x, p.y, 0});
        // The creation order gives the child indices Awake relies on. Anything else put under this
        // object has to come after these five.
        for (int i = 0; i < SLOT_MAX; ++i) {
            GameObject* slot = scene.CreateGameObject(
                i < CIRCLE_MAX ? "Circle" + std::to_string(i) : std::string("Anime"), obj);
            auto* sr = slot->AddComponent<SpriteRenderer>();
            sr->SetSortingLayerName("Effect");
            sr->sortingOrder = i < CIRCLE_MAX ? 0 : 1;
            // A 128-pixel ring is 1.28 units wide at scale 1 and 1.92 at END_SIZE. A 160-pixel
            // burst is 3.2 units, or 2.16 at ANIME_SCALE.
            sr->pixelsPerUnit = i < CIRCLE_MAX ? JudgeArt::PIXELS_PER_UNIT : JudgeArt::ANIME_PIXELS_PER_UNIT;
        }

        auto label = [&](const char* name, float dy, int fontSize) {
            GameObject* o = scene.CreateGameObject(name + button, parent);
            o->transform().SetLocalPosition({ux * TEXT_RADIUS, uy * TEXT_RADIUS + dy, 0});
            o->transform().SetLocalScale({LABEL_SCALE, LABEL_SCALE, 1});
            auto* t = o->AddComponent<TextLabel>();
            t->fontSize = fontSize;
            t->alignment = TextAlignment::MiddleCenter;
            return t;
        };
        // The lettering of a label: a sprite in its place on the same layer.
        auto word = [&](const char* name, float dy) {
            GameObject* o = scene.CreateGameObject(name + button, parent);
            o->transform().SetLocalPosition({ux * TEXT_RADIUS, uy * TEXT_RADIUS + dy, 0});
            auto* sr = o->AddComponent<SpriteRenderer>();
            sr->SetSortingLayerName(TOP_TEXT_LAYER);
            sr->enabled = false;
            return sr;
        };
        auto* jc = obj->AddComponent<JudgeCircle>();
        // Not owned, and read again on later judgements, so the settings must outlive the
        // displays.
        jc->settings = settings;
        jc->sprCircle = circle;
        jc->sprPerfectAnime = perfect;
        jc->sprGreatAnime = great;
        jc->sprGoodAnime = good;
        jc->sprCriticalAnime = critical;
        jc->sprBreakAnime = breaks;
        jc->txtJudge = label("JudgeText_", 0.0f, PERFECT_FONT_SIZE);
        jc->txtFastLate = label("FastLate_", FASTLATE_ABOVE, 50);
        jc->txtJudgeTime = label("JudgeTime_", TIME_BELOW, 50);
        jc->txtJudgeTime->gameObject().AddComponent<JudgeTimerProcess>();
        jc->srJudgeWord = word("JudgeWord_", 0.0f);
        jc->srFastLateWord = word("FastLateWord_", FASTLATE_ABOVE);
        // Only the two labels with a lettering sprite are made inactive; the read-out has none and
        // draws itself.
        jc->txtJudge->gameObject().SetActive(false);
        jc->txtFastLate->gameObject().SetActive(false);
        displays[k] = jc;
    }
    return displays;
}

}  // namespace korvex
