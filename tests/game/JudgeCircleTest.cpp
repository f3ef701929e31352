// The judgement display of a button in the headless host: what each display code shows under the
// options, the rings, bursts and texts over time, and the timing read-out's two seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "judging/JudgeArt.h"
#include "judging/JudgeCircle.h"
#include "judging/JudgeTimerProcess.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/JudgementCodes.h"

namespace korvex {

// googletest finds this through argument-dependent lookup when a Color comparison fails, so it has
// to stay outside the anonymous namespace below. Without it a failure would not show the four
// channels in readable form.
void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace {

// Timing codes as Show passes them on. They choose the FAST/LATE label independently of the time
// value, which feeds only the read-out.
constexpr int EXACT = 0, FAST = 1, LATE = 2;
// Passed as the time of a call that has no timing, which must leave the read-out alone.
constexpr float NONE = JudgementCodes::NO_TIME;
using JC = JudgeCircle;

// The defaults turn everything on, so a test names only the option it changes, as in
// Load({.critical = 0}).
struct Options {
    // 0 shows nothing at all, 1 shows everything, and 2 hides plain PERFECTs and 2600 breaks
    // except for their read-out.
    int showJudge = 1;
    // 0 is off, 1 labels GREAT and GOOD, 2 adds PERFECT breaks, and 3 adds the remaining PERFECTs.
    int fastLate = 3;
    // 0 is off, 1 times GREAT and GOOD, 2 adds PERFECT breaks below 2600, and 3 adds every
    // PERFECT.
    int judgeTime = 3;
    // When on, an exact PERFECT that is not a break reads CRITICAL PERFECT in the smaller size.
    int critical = 1;
};

class JudgeCircleTest : public ::testing::Test {
  protected:
    // The art lives through the suite, so each screen load reuses it instead of drawing it again.
    static void SetUpTestSuite() {
        // The values follow the order of Art's members. The tests compare textures as objects, not
        // by their pixels, so the displays must be using the very pictures held here.
        art = new Art{JudgeArt::Circle(),
                      JudgeArt::PerfectAnime(),
                      JudgeArt::GreatAnime(),
                      JudgeArt::GoodAnime(),
                      JudgeArt::CriticalAnime(),
                      {JudgeArt::BreakAnime(1), JudgeArt::BreakAnime(2), JudgeArt::BreakAnime(3)}};
    }
    static void TearDownTestSuite() {
        delete art;
        art = nullptr;
    }

    // Options go to the preferences first and are then read into settings, whose address the
    // displays keep. That is why a test can change settings after the load and have a living
    // display see it. One frame is run so the displays have woken before jc, the display of button
    // 0, is used.
    void Load(Options o, double frameTime = 1.0 / 60.0) {
        auto& prefs = host.preferences();
        GameConfig::Set(prefs, ConfKeys::conf_ShowJudge, o.showJudge);
        GameConfig::Set(prefs, ConfKeys::conf_ShowFastLate, o.fastLate);
        GameConfig::Set(prefs, ConfKeys::conf_ShowJudgeTime, o.judgeTime);
        GameConfig::Set(prefs, ConfKeys::conf_CriticalMode, o.critical);
        settings = GameConfig::ReadPlaySettings(prefs);
        host.SetFrameTime(frameTime);
        host.scenes().Register("Game", [this](Scene& s) {
            displays = JudgeCircle::BuildDisplays(s, s.CreateGameObject("Displays"), &settings);
        });
        ASSERT_TRUE(host.LoadScene("Game").ok());
        host.RunFrames(1);
        jc = displays[0];
    }

    // A display call in the design's codes, made through the one conversion; a code outside 0..7
    // shows nothing.
    void Show(int judge, float time, bool brk, int score, int timing) {
        const auto shown = JudgementCodes::FromSetJudge({judge, time, brk, score, timing});
        // For a code such as 8 or -1 the conversion must give no value, and SetJudge is then not
        // called at all.
        if (judge < 0 || judge > 7) {
            EXPECT_FALSE(shown.has_value());
            return;
        }
        // A failure here ends only Show, so the calling test goes on to its own checks.
        ASSERT_TRUE(shown.has_value()) << judge << " " << brk << " " << score;
        jc->SetJudge(shown->mark, shown->judgement, shown->showTime);
    }

    // One animation tick per loop turn at 1/60 s frames.
    void Tick(int n = 1) { host.RunFrames(n); }

    // A hidden label reads as empty, so one comparison covers both the flag and the text. An
    // enabled label with no text looks the same; tests that care about the difference check
    // enabled directly.
    static std::string Visible(const TextLabel* t) { return t->enabled ? t->text : ""; }
    std::string Judge() const { return Visible(jc->txtJudge); }
    std::string FastLate() const { return Visible(jc->txtFastLate); }
    std::string Time() const { return Visible(jc->txtJudgeTime); }
    bool SlotShown(int i) const { return jc->objCircle[i]->activeSelf(); }
    SpriteRenderer* Slot(int i) const { return jc->objCircle[i]->GetComponent<SpriteRenderer>(); }
    float SlotScale(int i) const { return jc->objCircle[i]->transform().localScale().x; }
    // Ring slots are numbered from 0 up to CIRCLE_MAX; the burst's slot is kept out of this count.
    int RingsShown() const {
        int n = 0;
        for (int i = 0; i < JC::CIRCLE_MAX; ++i) n += SlotShown(i);
        return n;
    }
    // The burst's grade while its slot is shown, 0 otherwise.
    int Anime() const { return SlotShown(JC::ANIME_SLOT) ? jc->Judgement[JC::ANIME_SLOT] : 0; }

    struct Art {
        std::shared_ptr<Texture> circle;
        JudgeArt::Sequence perfect, great, good, critical;
        std::array<JudgeArt::Sequence, 3> breaks;
        // What a burst of `judge` shows: a break's heavier one, the brighter one of an exact
        // PERFECT in critical mode, or the grade's own.
        const JudgeArt::Sequence& For(int judge, bool brk, int timing) const {
            // Breaks have a sequence only for grades 1 to 3, stored from index 0, so GREAT (2) is
            // breaks[1]. Callers must not ask with 0 or 7.
            if (brk) return breaks[judge - 1];
            // The critical mode option is not consulted: an exact PERFECT gives the critical
            // sequence, which is right only for a display loaded with that mode on.
            if (judge == 1) return timing == EXACT ? critical : perfect;
            return judge == 2 ? great : good;
        }
    };
    // Static because the suite hooks run without a fixture object and every test's displays share
    // the same pictures.
    static inline Art* art = nullptr;

    HeadlessHost host{600, 960, 1.0 / 60.0};
    PlaySettings settings;
    std::array<JudgeCircle*, 8> displays{};
    JudgeCircle* jc = nullptr;
};

TEST_F(JudgeCircleTest, DesignMakesEightTaggedDisplaysAtTheButtons) {
    Load({});
    for (int k = 0; k < 8; ++k) {
        const std::string tag = std::string("Judge_") + Define::PointName(k);
        GameObject* obj = GameObject::FindWithTag(tag);
        ASSERT_NE(obj, nullptr) << tag;
        EXPECT_EQ(obj->GetComponent<JudgeCircle>(), displays[k]);
        // The display must also be found through its base type. The cast makes both sides the same
        // pointer type before the addresses are compared.
        EXPECT_EQ(obj->GetComponent<JudgeDisplay>(), static_cast<JudgeDisplay*>(displays[k]));
        EXPECT_NEAR(obj->transform().position().x, Define::posPOINTS[k].x, 1e-5);
        EXPECT_NEAR(obj->transform().position().y, Define::posPOINTS[k].y, 1e-5);
        for (GameObject* slot : displays[k]->objCircle) {
            ASSERT_NE(slot, nullptr);
            EXPECT_FALSE(slot->activeSelf());  // hidden when the display wakes
        }
        EXPECT_EQ(displays[k]->txtJudge->sortingLayerName(), JC::TOP_TEXT_LAYER);
        EXPECT_EQ(displays[k]->txtFastLate->sortingLayerName(), JC::TOP_TEXT_LAYER);
        EXPECT_EQ(displays[k]->txtJudgeTime->sortingLayerName(), JC::CENTER_DISPLAY_LAYER);
        EXPECT_NE(displays[k]->txtJudgeTime->gameObject().GetComponent<JudgeTimerProcess>(), nullptr);
        EXPECT_FALSE(displays[k]->txtJudge->enabled);
        EXPECT_FALSE(displays[k]->txtFastLate->enabled);
    }
    EXPECT_EQ(displays[0]->sprPerfectAnime.size(), static_cast<size_t>(JudgeArt::PERFECT_FRAMES));
    EXPECT_EQ(displays[0]->sprGreatAnime.size(), static_cast<size_t>(JudgeArt::GREAT_FRAMES));
    EXPECT_EQ(displays[0]->sprGoodAnime.size(), static_cast<size_t>(JudgeArt::GOOD_FRAMES));
}

TEST_F(JudgeCircleTest, ArtIsDrawnAndTheLastBurstFrameIsBlank) {
    auto opaque = [](const Texture& t) {
        int n = 0;
        // Pixels are four bytes with alpha last, so the walk starts at byte 3 and steps by 4. Two
        // pixels with alphas 0 and 200 are read at bytes 3 and 7 and count as 1.
        for (size_t i = 3; i < t.image().rgba.size(); i += 4) n += t.image().rgba[i] > 0;
        return n;
    };
    EXPECT_GT(opaque(*art->circle), 0);
    for (const auto* seq : {&art->perfect, &art->great, &art->good, &art->critical, &art->breaks[0],
                            &art->breaks[1], &art->breaks[2]}) {
        EXPECT_GT(opaque(*seq->front()), 0);
        // A burst has to fade out completely, so its last picture may not have a single visible
        // pixel.
        EXPECT_EQ(opaque(*seq->back()), 0);
    }
}

// What one call shows on a freshly woken display, every option on (FAST/LATE and read-out at 3).
TEST_F(JudgeCircleTest, DisplayCodeTable) {
    // One row holds the arguments of a call followed by all that must be visible after it; empty
    // strings mean the label is hidden or blank.
    struct Case {
        int judge;
        float time;
        bool brk;
        int score;
        int timing;
        bool ring;
        Color ringColor;
        // The grade held by the burst's slot: 0 for no burst, 1 to 3 for the graded bursts and 7
        // for MISS.
        int anime;
        std::string text;
        Color textColor;
        int fontSize;  // 0: not checked (keeps the last size set)
        std::string fastLate;
        std::string readout;
        Color readoutColor;
    };
    const Color W = JC::WHITE;
    // Code 0 is a plain ring, 1 to 3 are bursts with text, 4 to 6 are rings in the colours of
    // those grades, and 7 is MISS. The row for code 5 has a time of -0.03 with EXACT timing: it
    // gets "-0.030s" in blue but no FAST, since the label follows the timing code alone. An exact
    // 2600 break stays "PERFECT" because the critical text is not used for breaks.
    const std::vector<Case> cases = {
        {0, 0.01f, false, 0, EXACT, true, JC::WHITE, 0, "", W, 0, "", "", W},
        {1, 0.0f, false, 0, EXACT, false, W, 1, "CRITICAL\nPERFECT", JC::PALE_YELLOW, 60, "", "0.000s",
         JC::GOLD},
        {1, -0.016f, false, 0, FAST, false, W, 1, "PERFECT", JC::GOLD, 80, "FAST", "-0.016s", JC::BLUE},
        {1, 0.02f, true, 2550, LATE, false, W, 1, "PERFECT\n2550", JC::GOLD, 0, "LATE", "+0.020s", JC::RED},
        {1, 0.0f, true, 2600, EXACT, false, W, 1, "PERFECT\n2600", JC::GOLD, 0, "", "0.000s", JC::GOLD},
        {1, NONE, false, 0, EXACT, false, W, 1, "CRITICAL\nPERFECT", JC::PALE_YELLOW, 60, "", "", W},
        {2, 0.012f, false, 0, LATE, false, W, 2, "GREAT", JC::MAGENTA, 0, "LATE", "+0.012s", JC::RED},
        {2, -0.05f, true, 1500, FAST, false, W, 2, "GREAT\n1500", JC::MAGENTA, 0, "FAST", "-0.050s",
         JC::BLUE},
        {3, -0.1f, true, 1000, FAST, false, W, 3, "GOOD\n1000", JC::GREEN, 0, "FAST", "-0.100s", JC::BLUE},
        {3, 0.09f, false, 0, LATE, false, W, 3, "GOOD", JC::GREEN, 0, "LATE", "+0.090s", JC::RED},
        {4, 0.005f, false, 0, LATE, true, JC::GOLD, 0, "", W, 0, "LATE", "+0.005s", JC::RED},
        {4, 0.0f, false, 0, EXACT, true, JC::GOLD, 0, "", W, 0, "", "0.000s", JC::GOLD},
        {5, -0.03f, false, 0, EXACT, true, JC::MAGENTA, 0, "", W, 0, "", "-0.030s", JC::BLUE},
        {6, 0.04f, false, 0, LATE, true, JC::GREEN, 0, "", W, 0, "LATE", "+0.040s", JC::RED},
        {7, 0.0f, false, 0, EXACT, false, W, 7, "MISS", JC::GREY, 0, "", "", W},
        {8, 0.01f, true, 2000, LATE, false, W, 0, "", W, 0, "", "", W},
        {-1, 0.01f, false, 0, LATE, false, W, 0, "", W, 0, "", "", W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.judge << " time " << c.time << " break " << c.brk);
        // Every row needs a new display, because slots, labels and the font size would otherwise
        // carry over from the row before.
        Load({});
        Show(c.judge, c.time, c.brk, c.score, c.timing);
        EXPECT_EQ(RingsShown(), c.ring ? 1 : 0);
        if (c.ring) {
            EXPECT_EQ(Slot(0)->color, c.ringColor);
            EXPECT_EQ(Slot(0)->texture, art->circle);
            EXPECT_FLOAT_EQ(SlotScale(0), 0.5f);
            // The counter points at the slot the next ring will take, so it is 1 after the first
            // ring filled slot 0.
            EXPECT_EQ(jc->CircleCnt, 1);
        }
        EXPECT_EQ(Anime(), c.anime);
        if (c.anime >= 1 && c.anime <= 3) {
            EXPECT_EQ(Slot(JC::ANIME_SLOT)->texture, art->For(c.anime, c.brk, c.timing).front());
            EXPECT_EQ(Slot(JC::ANIME_SLOT)->color, JC::WHITE);
            EXPECT_FLOAT_EQ(SlotScale(JC::ANIME_SLOT), JC::ANIME_SCALE);
        }
        // MISS occupies the burst's slot without a picture; the running slot is what times its
        // text.
        if (c.anime == 7) {
            EXPECT_EQ(Slot(JC::ANIME_SLOT)->texture, nullptr);
        }
        EXPECT_EQ(Judge(), c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(jc->txtJudge->color, c.textColor);
        }
        if (c.fontSize) {
            EXPECT_EQ(jc->txtJudge->fontSize, c.fontSize);
        }
        EXPECT_EQ(FastLate(), c.fastLate);
        if (!c.fastLate.empty()) {
            EXPECT_EQ(jc->txtFastLate->color, c.fastLate == "LATE" ? JC::RED : JC::BLUE);
        }
        EXPECT_EQ(Time(), c.readout);
        if (!c.readout.empty()) {
            EXPECT_EQ(jc->txtJudgeTime->color, c.readoutColor);
        }
    }
}

TEST_F(JudgeCircleTest, CriticalModeOffShowsPlainPerfect) {
    Load({.critical = 0});
    Show(1, 0.0f, false, 0, EXACT);
    EXPECT_EQ(Judge(), "PERFECT");
    EXPECT_EQ(jc->txtJudge->color, JC::GOLD);
    EXPECT_EQ(jc->txtJudge->fontSize, 80);
    // A break's text keeps the size last set.
    Load({.critical = 1});
    // The critical text sets size 60 and the break that follows leaves it there. With critical
    // mode off the same break would follow a size of 80.
    Show(1, 0.0f, false, 0, EXACT);
    Show(1, 0.0f, true, 2600, EXACT);
    EXPECT_EQ(Judge(), "PERFECT\n2600");
    EXPECT_EQ(jc->txtJudge->fontSize, 60);
}

// FAST/LATE label by conf_ShowFastLate 0..3 on a fresh display.
TEST_F(JudgeCircleTest, FastLateByOption) {
    struct Case {
        int judge;
        bool brk;
        int score;
        int timing;
        // Indexed by the option's value. A PERFECT break of 2550 that is late reads {"", "",
        // "LATE", "LATE"}: nothing when off or when only GREAT and GOOD are labelled, then LATE
        // from 2 on.
        std::array<const char*, 4> byMode;
    };
    const std::vector<Case> cases = {
        {1, false, 0, FAST, {"", "", "", "FAST"}},
        {1, false, 0, EXACT, {"", "", "", ""}},
        {1, true, 2550, LATE, {"", "", "LATE", "LATE"}},
        {1, true, 2500, FAST, {"", "", "FAST", "FAST"}},
        {2, false, 0, LATE, {"", "LATE", "LATE", "LATE"}},
        {3, true, 1000, FAST, {"", "FAST", "FAST", "FAST"}},
        {3, false, 0, EXACT, {"", "", "", ""}},
        {4, false, 0, FAST, {"", "", "", "FAST"}},
        {5, false, 0, LATE, {"", "LATE", "LATE", "LATE"}},
        {6, false, 0, FAST, {"", "FAST", "FAST", "FAST"}},
        {0, false, 0, LATE, {"", "", "", ""}},
        {7, false, 0, LATE, {"", "", "", ""}},
    };
    for (int mode = 0; mode <= 3; ++mode) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " code " << c.judge << " break " << c.brk
                                            << " timing " << c.timing);
            // The read-out is switched off so that the label is the only thing that varies with
            // the mode.
            Load({.fastLate = mode, .judgeTime = 0});
            Show(c.judge, 0.01f, c.brk, c.score, c.timing);
            EXPECT_EQ(FastLate(), c.byMode[mode]);
        }
    }
}

// "Leaves the label unchanged" against "hides it", and the option read on every call.
TEST_F(JudgeCircleTest, FastLateKeptOrHiddenAcrossCalls) {
    Load({.fastLate = 3});
    Show(2, 0.03f, false, 0, LATE);
    EXPECT_EQ(FastLate(), "LATE");
    Show(1, 0.0f, false, 0, EXACT);  // exact PERFECT: unchanged
    Show(5, 0.0f, false, 0, EXACT);  // exact GREAT ring: unchanged
    Show(0, NONE, false, 0, EXACT);  // plain ring: unchanged
    Show(3, 0.0f, false, 0, EXACT);  // exact GOOD: unchanged
    EXPECT_EQ(FastLate(), "LATE");
    Show(4, 0.0f, false, 0, EXACT);  // PERFECT ring: hidden unless fast or late
    EXPECT_EQ(FastLate(), "");
    Show(2, -0.03f, false, 0, FAST);
    EXPECT_EQ(FastLate(), "FAST");
    Show(7, 0.0f, false, 0, EXACT);  // MISS hides it
    EXPECT_EQ(FastLate(), "");

    // Puts LATE back on the display so the two lesser modes can be told apart. A late PERFECT tap
    // clears the label under 1, but under 2 an early one leaves the older LATE standing.
    Show(2, 0.03f, false, 0, LATE);
    settings.Set(ConfKeys::conf_ShowFastLate, 1);  // looked up in the settings on each call
    Show(1, 0.01f, false, 0, LATE);                // GREAT/GOOD only: PERFECT hides
    EXPECT_EQ(FastLate(), "");
    Show(2, 0.03f, false, 0, LATE);
    settings.Set(ConfKeys::conf_ShowFastLate, 2);
    Show(1, 0.01f, false, 0, FAST);  // not a break: unchanged
    EXPECT_EQ(FastLate(), "LATE");

    // Switched off when the display woke: a later value does not switch it on.
    Load({.fastLate = 0});
    settings.Set(ConfKeys::conf_ShowFastLate, 3);
    Show(2, 0.03f, false, 0, LATE);
    EXPECT_EQ(FastLate(), "");
}

// Timing read-out by conf_ShowJudgeTime 0..3.
TEST_F(JudgeCircleTest, ReadoutByOption) {
    struct Case {
        int judge;
        float time;
        bool brk;
        int score;
        // Whether the read-out appears, indexed by the option's value.
        std::array<bool, 4> byMode;
    };
    // The points of a break decide between modes 2 and 3: a PERFECT break of 2500 or 2550 is timed
    // from 2 on, while one of 2600 is timed only under 3, like a PERFECT tap. Rings for code 4
    // follow the same rule. Codes 0, 7 and 9 and calls without a time never fill the read-out.
    const std::vector<Case> cases = {
        {2, 0.012f, false, 0, {false, true, true, true}},
        {3, 0.012f, true, 1000, {false, true, true, true}},
        {5, 0.012f, false, 0, {false, true, true, true}},
        {6, 0.012f, false, 0, {false, true, true, true}},
        {1, 0.012f, false, 0, {false, false, false, true}},
        {1, 0.012f, true, 2500, {false, false, true, true}},
        {1, 0.012f, true, 2550, {false, false, true, true}},
        {1, 0.012f, true, 2600, {false, false, false, true}},
        {4, 0.012f, false, 0, {false, false, false, true}},
        {4, 0.012f, true, 2550, {false, false, true, true}},
        {0, 0.012f, false, 0, {false, false, false, false}},
        {7, 0.012f, false, 0, {false, false, false, false}},
        {2, NONE, false, 0, {false, false, false, false}},
        {1, NONE, true, 2500, {false, false, false, false}},
        {9, 0.012f, false, 0, {false, false, false, false}},
    };
    for (int mode = 0; mode <= 3; ++mode) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " code " << c.judge << " time " << c.time
                                            << " break " << c.brk << " score " << c.score);
            Load({.fastLate = 0, .judgeTime = mode});
            Show(c.judge, c.time, c.brk, c.score, LATE);
            EXPECT_EQ(Time(), c.byMode[mode] ? "+0.012s" : "");
            EXPECT_EQ(jc->txtJudgeTime->enabled, mode != 0);  // shown from the start when on
        }
    }
}

TEST_F(JudgeCircleTest, ReadoutRoundsToMillisecondsWithSignAndColour) {
    struct Case {
        float time;
        std::string text;
        Color color;
    };
    // Sign and colour come from the rounded value, not from the raw one. 0.0126 is 12.6 ms, rounds
    // to 13 and reads "+0.013s" in red, whereas 0.0004 is 0.4 ms, rounds to 0 and is gold without
    // a sign, just as -0.0004 is.
    const std::vector<Case> cases = {
        {0.0f, "0.000s", JC::GOLD},      {0.0004f, "0.000s", JC::GOLD},  {-0.0004f, "0.000s", JC::GOLD},
        {0.0126f, "+0.013s", JC::RED},   {-0.016f, "-0.016s", JC::BLUE}, {1.5f, "+1.500s", JC::RED},
        {-0.0996f, "-0.100s", JC::BLUE},
    };
    Load({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Show(2, c.time, false, 0, EXACT);
        EXPECT_EQ(Time(), c.text);
        EXPECT_EQ(jc->txtJudgeTime->color, c.color);
    }
    // Not a number is no read-out; a huge value is printed, not cut.
    jc->txtJudgeTime->enabled = false;
    // The label was hidden by hand first, so a call that wrongly accepted the value would show up
    // as text here.
    Show(2, std::numeric_limits<float>::quiet_NaN(), false, 0, EXACT);
    EXPECT_EQ(Time(), "");
    Show(2, 1e30f, false, 0, LATE);
    // Only the two ends are compared. 1e30 has no exact float, so the digits in between are those
    // of the nearest one, which still begins with 1.
    EXPECT_EQ(Time().substr(0, 2), "+1");
    EXPECT_EQ(Time().substr(Time().size() - 5), ".000s");
}

TEST_F(JudgeCircleTest, ShowJudgeOffShowsNothingWhateverTheOtherOptions) {
    Load({.showJudge = 0, .fastLate = 3, .judgeTime = 3});
    // The read-out label may already be enabled after waking, so its text is emptied to make
    // anything the calls write visible to Time().
    jc->txtJudgeTime->text = "";
    for (int code = 0; code <= 7; ++code) Show(code, 0.02f, code == 1, 2550, LATE);
    // A few ticks are run so that something appearing late, and not just in the call itself, would
    // be caught too.
    Tick(3);
    EXPECT_EQ(RingsShown(), 0);
    EXPECT_EQ(Anime(), 0);
    EXPECT_EQ(Judge(), "");
    EXPECT_EQ(FastLate(), "");
    EXPECT_EQ(Time(), "");
}

TEST_F(JudgeCircleTest, ExceptPerfectHidesPlainPerfectsButKeepsTheirReadout) {
    Load({.showJudge = 2, .fastLate = 3, .judgeTime = 3});
    Show(1, 0.01f, false, 0, LATE);  // tap PERFECT
    EXPECT_EQ(Anime(), 0);
    EXPECT_EQ(Judge(), "");
    EXPECT_EQ(FastLate(), "");
    EXPECT_EQ(Time(), "+0.010s");
    // The best break counts as a plain PERFECT here, so it is hidden as well and only its read-out
    // changes. At 2550 the burst, text and label all come back.
    Show(1, -0.002f, true, 2600, EXACT);  // 2600 break
    EXPECT_EQ(Anime(), 0);
    EXPECT_EQ(Judge(), "");
    EXPECT_EQ(Time(), "-0.002s");
    Show(1, 0.03f, true, 2550, LATE);  // a lesser break is shown
    EXPECT_EQ(Anime(), 1);
    EXPECT_EQ(Judge(), "PERFECT\n2550");
    EXPECT_EQ(FastLate(), "LATE");
    Show(2, 0.05f, false, 0, LATE);
    EXPECT_EQ(Judge(), "GREAT");
}

TEST_F(JudgeCircleTest, RingGrowsForATenthOfASecond) {
    Load({});
    Show(0, NONE, false, 0, EXACT);
    for (int k = 1; k <= 5; ++k) {
        Tick();
        ASSERT_TRUE(SlotShown(0)) << k;
        // A tick of 1/60 s is a sixth of the ring's 0.1 s, and the scale grows by 1 over that time
        // from 0.5. After three ticks it is 1.0 and after five about 1.33; the sixth tick
        // completes the time and hides the ring instead of drawing it at 1.5.
        EXPECT_NEAR(SlotScale(0), 0.5f + k / 6.0f, 1e-5) << k;
    }
    Tick();
    EXPECT_FALSE(SlotShown(0));
}

TEST_F(JudgeCircleTest, BurstsRunTheirFramesThenHide) {
    // Every picture of a grade runs as long as the grade's own sequence.
    struct Case {
        int judge;
        const JudgeArt::Sequence* frames;
        bool brk;
    };
    for (const Case& c :
         {Case{1, &art->perfect, false}, Case{2, &art->great, false}, Case{3, &art->good, false},
          Case{1, &art->breaks[0], true}, Case{2, &art->breaks[1], true}, Case{3, &art->breaks[2], true}}) {
        SCOPED_TRACE(testing::Message() << c.judge << (c.brk ? " break" : ""));
        Load({});
        // A break needs points that fit its grade for the conversion to accept it, so each grade
        // gets its own value; other calls pass 0.
        Show(c.judge, 0.03f, c.brk, !c.brk ? 0 : c.judge == 1 ? 2550 : c.judge == 2 ? 2000 : 1000, LATE);
        const int n = static_cast<int>(c.frames->size());
        // The call itself shows picture 0 and tick k shows picture k, up to n - 2. Tick n - 1
        // reaches the last, blank picture and hides the slot instead, so a sequence of n pictures
        // lasts n - 1 ticks.
        for (int k = 1; k < n - 1; ++k) {
            Tick();
            ASSERT_EQ(Anime(), c.judge) << k;
            EXPECT_EQ(Slot(JC::ANIME_SLOT)->texture, (*c.frames)[k]) << k;
            EXPECT_NE(Judge(), "") << k;
            EXPECT_EQ(FastLate(), "LATE") << k;
        }
        Tick();
        EXPECT_EQ(Anime(), 0);
        EXPECT_EQ(jc->AnimeCnt[JC::ANIME_SLOT], 0);
        // With no ring still growing, the text and the label go in the same tick as the burst.
        EXPECT_EQ(Judge(), "");
        EXPECT_EQ(FastLate(), "");
    }
}

// The words are drawn as lettering: each picture follows its label (shown, text, colour), and
// the labels themselves draw nothing.
TEST_F(JudgeCircleTest, LetteringFollowsTheLabels) {
    Load({});
    // The label objects are inactive from the start, so they draw nothing, yet their enabled flag,
    // text and colour still hold the state that the word pictures copy and that Visible reads.
    EXPECT_FALSE(jc->txtJudge->gameObject().activeSelf());
    EXPECT_FALSE(jc->txtFastLate->gameObject().activeSelf());
    EXPECT_FALSE(jc->srJudgeWord->enabled);
    Show(2, 0.03f, false, 0, LATE);
    ASSERT_TRUE(jc->srJudgeWord->enabled);
    // This compares the texture object itself, so it relies on Word handing back the same picture
    // for the same text and colour.
    EXPECT_EQ(jc->srJudgeWord->texture, JudgeArt::Word("GREAT", JC::MAGENTA));
    ASSERT_TRUE(jc->srFastLateWord->enabled);
    EXPECT_EQ(jc->srFastLateWord->texture, JudgeArt::Word("LATE", JC::RED));
    // It pops: larger when set, back to its size within the pop.
    EXPECT_GT(jc->srJudgeWord->transform().localScale().x, 1.2f);
    // Converts the pop's length from seconds to ticks. The cast cuts off any fraction, so one more
    // tick is added to be certain the pop has ended.
    Tick(static_cast<int>(JC::POP_TIME * 60) + 1);
    EXPECT_FLOAT_EQ(jc->srJudgeWord->transform().localScale().x, 1.0f);
    Show(1, 0.0f, false, 0, EXACT);
    EXPECT_EQ(jc->srJudgeWord->texture, JudgeArt::Word("CRITICAL\nPERFECT", JC::PALE_YELLOW));
    // One tick more than the burst needs, so both words must be gone by now.
    Tick(JudgeArt::PERFECT_FRAMES);
    EXPECT_EQ(Judge(), "");
    EXPECT_FALSE(jc->srJudgeWord->enabled);
    EXPECT_FALSE(jc->srFastLateWord->enabled);
}

TEST_F(JudgeCircleTest, MissTextLastsTheGoodSequence) {
    Load({});
    Show(7, 0.0f, false, 0, EXACT);
    const int n = JudgeArt::GOOD_FRAMES;
    // MISS has no pictures of its own to count, so its text is held for the length of the GOOD
    // sequence: still there after n - 2 ticks and gone after n - 1.
    Tick(n - 2);
    EXPECT_EQ(Judge(), "MISS");
    Tick();
    EXPECT_EQ(Judge(), "");
    EXPECT_EQ(Anime(), 0);
}

// The text waits for a ring that is still growing when the burst ends.
TEST_F(JudgeCircleTest, TextOutlivesTheBurstWhileARingGrows) {
    Load({});
    const int n = JudgeArt::PERFECT_FRAMES;
    Show(1, 0.02f, false, 0, LATE);
    // The burst has three ticks left at this point and the ring begun next needs six. After three
    // more ticks the burst is over with the ring at 3/6, and after another three the ring is
    // finished and takes the text and label with it.
    Tick(n - 4);
    Show(0, NONE, false, 0, EXACT);
    Tick(3);  // burst over, ring at half its growth
    EXPECT_EQ(Anime(), 0);
    EXPECT_TRUE(SlotShown(0));
    EXPECT_EQ(Judge(), "PERFECT");
    EXPECT_EQ(FastLate(), "LATE");
    Tick(3);  // ring done
    EXPECT_FALSE(SlotShown(0));
    EXPECT_EQ(Judge(), "");
    EXPECT_EQ(FastLate(), "");
}

TEST_F(JudgeCircleTest, FifthRingWithinATenthOfASecondReusesTheOldest) {
    Load({});
    // The first ring is gold, so the change to magenta proves that slot 0 was taken over. After
    // four rings with a tick each it is four ticks old, at a scale of about 1.17 and still
    // showing, and the slot counter has wrapped to 0.
    const std::array<int, 4> codes = {4, 0, 6, 0};
    for (int code : codes) {
        Show(code, NONE, false, 0, EXACT);
        Tick();
    }
    EXPECT_EQ(RingsShown(), 4);
    EXPECT_EQ(jc->CircleCnt, 0);
    EXPECT_GT(SlotScale(0), 0.5f);
    Show(5, NONE, false, 0, EXACT);
    EXPECT_EQ(jc->CircleCnt, 1);
    EXPECT_EQ(Slot(0)->color, JC::MAGENTA);
    EXPECT_FLOAT_EQ(SlotScale(0), 0.5f);
    EXPECT_FLOAT_EQ(jc->fElapsedTime[0], 0.0f);
    // Still four, because the oldest ring was restarted in place: its scale and elapsed time begin
    // again and no further slot is used.
    EXPECT_EQ(RingsShown(), 4);
}

TEST_F(JudgeCircleTest, ReadoutHidesTwoSecondsAfterItWasLastSet) {
    Load({.judgeTime = 3});
    Show(2, 0.02f, false, 0, LATE);
    const double set = host.hostTime();
    host.RunFor(1.0);
    Show(2, -0.01f, false, 0, FAST);  // restarts the two seconds
    const double reset = host.hostTime();
    // This is half a second past the end of the first call's two seconds, but only about 1.5 s
    // after the second call. A timer that was not restarted would already have hidden the text.
    host.RunUntilTime(set + 2.5);
    EXPECT_EQ(Time(), "-0.010s");
    ASSERT_TRUE(host.RunUntil([&] { return !jc->txtJudgeTime->enabled; }, 5.0));
    // The hiding is noticed only at a frame's end, hence the margin of two and a half frames.
    EXPECT_NEAR(host.hostTime() - reset, 2.0, 2.5 / 60.0);
}

// Rings, bursts and the read-out keep real time whatever the frame rate or the time scale.
TEST_F(JudgeCircleTest, DisplayTimesAreRealTime) {
    struct Case {
        double frameTime;
        float timeScale;
    };
    // A burst of n pictures lasts n - 1 ticks, each of them 1/60 s.
    const double burst = (JudgeArt::PERFECT_FRAMES - 1) / 60.0;
    for (const Case c : {Case{1 / 60.0, 1}, Case{1 / 144.0, 1}, Case{1 / 30.0, 1}, Case{1 / 60.0, 0.5f},
                         Case{1 / 120.0, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frameTime << " scale " << c.timeScale);
        Load({}, c.frameTime);
        host.time().timeScale = c.timeScale;
        host.RunFrames(2);
        // An end is seen at the next frame or the next fixed step, whichever is coarser. At a time
        // scale of 0.5 a fixed step takes 1/30 s of real time, so that is the slack even with 1/60
        // s frames.
        const double slack = std::max(c.frameTime, 1 / 60.0 / c.timeScale) + 1e-6;

        Show(0, NONE, false, 0, EXACT);
        double t0 = host.hostTime();
        ASSERT_TRUE(host.RunUntil([&] { return !SlotShown(0); }, 1.0));
        EXPECT_NEAR(host.hostTime() - t0, 0.1, slack);

        // A GREAT starts both a read-out and a burst. Waiting out the read-out's two seconds also
        // lets that burst finish before the next one is timed.
        Show(2, 0.02f, false, 0, LATE);
        t0 = host.hostTime();
        ASSERT_TRUE(host.RunUntil([&] { return !jc->txtJudgeTime->enabled; }, 5.0));
        EXPECT_NEAR(host.hostTime() - t0, 2.0, slack + 1 / 60.0);  // 120 float steps fall short of 2

        if (c.timeScale >= 1) {  // below 1 fixed steps are slower than the frames: bursts slow down
            Show(1, 0.02f, false, 0, LATE);
            t0 = host.hostTime();
            ASSERT_TRUE(host.RunUntil([&] { return Anime() == 0; }, 2.0));
            EXPECT_NEAR(host.hostTime() - t0, burst, slack + 1 / 60.0);
        }
        // The host is shared by all the rows, so the scale is put back before the next load.
        host.time().timeScale = 1;
    }
}

// The score engine finds the displays on the objects it is given and drives them per button.
TEST_F(JudgeCircleTest, ScoreEngineDrivesTheDisplays) {
    using G = Judgement::GRADE;
    using T = Judgement::TIMING;
    using F = Judgement::FAMILY;
    ScoreManager* score = nullptr;
    // Only this option is written; the texts expected below depend on the stored defaults of the
    // others.
    GameConfig::Set(host.preferences(), ConfKeys::conf_ShowFastLate, 3);
    settings = GameConfig::ReadPlaySettings(host.preferences());
    host.scenes().Register("Score", [&](Scene& s) {
        displays = JudgeCircle::BuildDisplays(s, s.CreateGameObject("Displays"), &settings);
        GameObject* obj = s.CreateGameObject("Achievement");
        obj->SetTag("Achievement");
        score = obj->AddComponent<ScoreManager>();
        score->settings = &settings;
        // The engine is handed the game objects rather than the displays, and has to find the
        // display component on each by itself.
        for (int i = 0; i < 8; ++i) score->objJudgeCircles[i] = &displays[i]->gameObject();
    });
    ASSERT_TRUE(host.LoadScene("Score").ok());
    host.RunFrames(1);
    score->SetMaxScore(3, 0, 1, 1);
    score->SetInit();
    Judgement lateBreak = Judgement::Of(G::PERFECT, T::LATE, F::BREAK, 5);
    lateBreak.tier = Judgement::BREAK_TIER::PE2550;
    lateBreak.offset = 0.02f;
    // Buttons are counted from 1 here while the displays are indexed from 0, so button 3 lights
    // displays[2], the break on 5 shows on displays[4] and the miss on 1 on displays[0].
    score->AddScore(Judgement::Of(G::CRITICAL_PERFECT, T::EXACT, F::TAP, 3));
    score->AddScore(lateBreak);
    score->AddScore(Judgement::Miss(F::TAP, 1));
    // A slide with button 0 belongs to no display, so this call must leave all eight texts as they
    // are; the last loop checks the five that were never addressed.
    score->AddScore(Judgement::Of(G::CRITICAL_PERFECT, T::EXACT, F::SLIDE, 0));
    EXPECT_EQ(Visible(displays[2]->txtJudge), "CRITICAL\nPERFECT");
    EXPECT_EQ(Visible(displays[4]->txtJudge), "PERFECT\n2550");
    EXPECT_EQ(Visible(displays[4]->txtFastLate), "LATE");
    EXPECT_EQ(Visible(displays[0]->txtJudge), "MISS");
    for (int i : {1, 3, 5, 6, 7}) EXPECT_EQ(Visible(displays[i]->txtJudge), "") << i;
}

}  // namespace
}  // namespace korvex
