/*
 * Mixes a click track, times the player's presses against it and turns them into a proposed
 * judgement offset. Start builds the track and ends in Again, which resets the run; Update then
 * carries phase_ from SETTLING through RUNNING to RESULT, and Leave ends in LEFT. While running, a
 * turn first moves the clock, then corrects it against the track, and only then rates a press, so
 * the press is measured on the corrected clock. The taps and result flags live in the session's
 * CalibrationRun, reached through context, which must be set before Start runs.
 */
#include "options/CalibrationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/OptionLabels.h"
#include "core/OptionValues.h"
#include "core/TimingCalibration.h"
#include "input/InputManager.h"
#include "options/CalibrationTexts.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

using TC = TimingCalibration;
// txtOffsets has sixteen slots as well, and the loops over CLICKS index it without a bounds check.
static_assert(TC::CLICKS == 16 && TC::MIN_TAPS == 8, "the guide and the refusal name these numbers");
// Indices into sensors_, which count from 0 while the button tags count from 1: button 5 is
// sensors_[4].
constexpr int kConfirm = 4, kBack = 7, kAgain = 0;  // buttons 5, 8 and 1
const Color kLate{1, 0.45f, 0.25f, 1};
const Color kEarly{0.35f, 0.65f, 1, 1};
const Color kPlain{0.85f, 0.88f, 0.95f, 1};

// Adding 0.0 turns an exact negative zero into a positive one, so it prints as "+0.0 ms". With
// sign set, 0.0123 s gives "+12.3 ms".
std::string Ms(double seconds, bool sign) {
    char buf[32];
    std::snprintf(buf, sizeof buf, sign ? "%+.1f ms" : "%.1f ms", seconds * 1000.0 + 0.0);
    return buf;
}

// Puts the value into a fresh OptionValues and asks for the option's own label, so the proposal
// reads the same as the judge timing row. A value without a label gives empty text.
std::string OffsetLabel(float value) {
    OptionValues v;
    v.JudgeTiming = value;
    const auto label = OptionLabels::Label(v, OptionCatalogue::CONFIG::JUDGE_TIMING);
    return label ? label->text : std::string();
}

}  // namespace

CalibrationRun& CalibrationManager::run() const {
    return context->session.calibration;
}

// The buffer holds interleaved stereo, two samples a frame, and starts as silence. A click
// starting at 1.5 s at 44100 Hz lands on frame 66150, so its left sample goes to pcm[132300]. The
// source click is read as interleaved stereo too. Without a usable click the loop is skipped and
// 8000 Hz is rate enough for silence.
std::shared_ptr<AudioClip> CalibrationManager::ClickTrack(const std::shared_ptr<AudioClip>& click) {
    const bool clicks = click && click->isLoaded() && click->frequency() > 0;
    const int rate = clicks ? click->frequency() : 8000;
    const auto frames = static_cast<std::size_t>(std::ceil((TC::End() + TRACK_TAIL) * rate));
    std::vector<std::int16_t> pcm(frames * 2, 0);
    if (clicks) {
        const std::int16_t* src = click->pcm();
        const auto length = static_cast<std::size_t>(click->samples());
        for (int k = 0; k < TC::CLICKS; ++k) {
            const auto at = static_cast<std::size_t>(std::llround(TC::ClickTime(k) * rate));
            // The second test cuts a click that would ring on past the end of the buffer.
            for (std::size_t i = 0; i < length && at + i < frames; ++i) {
                for (int c = 0; c < 2; ++c) {
                    std::int16_t& out = pcm[(at + i) * 2 + c];
                    // Samples are added, not overwritten, so a long click's tail mixes with the
                    // next click. The sum is an int because two 16-bit values can pass the range:
                    // 30000 + 10000 is held at 32767.
                    const int sum = out + src[i * 2 + c];
                    out = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
                }
            }
        }
    }
    return AudioClip::FromPcm(clicks ? "calibration" : "silence", rate, 2, std::move(pcm));
}

void CalibrationManager::Start() {
    for (int k = 0; k < 8; ++k) sensors_[k] = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    track_ = ClickTrack(click);
    if (asClicks) {
        asClicks->player().SetClip(track_);
        asClicks->player().SetVolume(VOLUME);
    }
    // The latency is optional: a device that reports none gets the "unknown" text, and nothing in
    // the run depends on the figure.
    run().latency = Host::Current().audio().OutputLatency();
    if (txtLatency) {
        txtLatency->text = Tr(CalibrationTexts::LATENCY) +
                           (run().latency ? Ms(*run().latency, false) : Tr(CalibrationTexts::UNKNOWN));
    }
    Again();
}

// Serves the first run as well as each repeat. The taps are cleared before ShowOffset and
// ShowControls, since both read them: cleared first, the labels show dashes. clockOrigin stays at
// -1 until StartRun gives it a real time.
void CalibrationManager::Again() {
    CalibrationRun& r = run();
    r.clockOrigin = -1;
    r.finished = false;
    r.stored = false;
    r.taps.Clear();
    if (asClicks) asClicks->player().Stop();
    phase_ = PHASE::SETTLING;
    settled_ = 0;
    clock_ = 0;
    for (int k = 0; k < TC::CLICKS; ++k) ShowOffset(k);
    if (txtGuide) txtGuide->text = Tr(CalibrationTexts::GUIDE);
    if (txtCount) txtCount->text = "0 / " + std::to_string(TC::CLICKS);
    for (TextLabel* t : {txtMean, txtSpread, txtProposal})
        if (t) t->text.clear();
    ShowControls(false);
}

// The clock's zero and the track's start are set in the same turn, so they begin together. Without
// an audio source the clock simply runs on the frame time.
void CalibrationManager::StartRun() {
    Host& host = Host::Current();
    clockBase_ = host.time().unscaledTime;
    clock_ = 0;
    if (asClicks) {
        AudioPlayer& player = asClicks->player();
        player.Stop();
        player.SetTime(0);
        player.Play();
    }
    run().clockOrigin = clockBase_;
    phase_ = PHASE::RUNNING;
}

void CalibrationManager::FollowTrack(double previous) {
    // As the game clock follows the music: the track's position is what is heard, the frame clock
    // carries on between its readings, and the clock never runs backwards.
    if (!asClicks || !asClicks->player().isPlaying()) return;
    // Within SYNC_TOLERANCE the frame clock is kept. Beyond it the base moves: at host time
    // 100.000 with 4.990 s heard, clockBase_ becomes 95.010 and the clock 4.990. If the previous
    // turn already stood at 4.995, clock_ waits there, but clockBase_ has moved all the same, and
    // ClockAt rates presses by that base.
    const double heard = asClicks->player().time();
    if (std::fabs(clock_ - heard) < SYNC_TOLERANCE) return;
    const double now = Host::Current().time().unscaledTime;
    clockBase_ = now - heard;
    clock_ = std::max(previous, now - clockBase_);
    run().clockOrigin = clockBase_;
}

std::optional<CalibrationManager::Press> CalibrationManager::TakePress() const {
    Host& host = Host::Current();
    const Input& in = host.input();
    const Time& time = host.time();
    // A touch is taken at its arrival: that much before this turn's host time on the frame
    // clock (the two run together). A key that drives no finger has no arrival: the turn's time.
    bool pressed = false;
    double at = time.unscaledTime;
    for (const Touch& t : in.touches()) {
        if (t.phase != TouchPhase::Began) continue;
        // With realtimeSinceStartup at 12.010 and an arrival at 12.002, the touch counts as 8 ms
        // before unscaledTime. The floor of 0 keeps an arrival stamped later than now from falling
        // after this turn, and a non-finite stamp counts as this turn's time.
        const double early =
            std::isfinite(t.at.host) ? std::max(0.0, time.realtimeSinceStartup - t.at.host) : 0.0;
        const double began = time.unscaledTime - early;
        at = pressed ? std::min(at, began) : began;
        pressed = true;
    }
    // Keys are searched only when no touch began, and the search ends at the first one found, so a
    // touch's earlier time is never replaced by the turn's time.
    for (int k = 1; k < static_cast<int>(KeyCode::Count) && !pressed; ++k) {
        const auto key = static_cast<KeyCode>(k);
        pressed = in.GetKeyDown(key) && !in.Binds(KeyAction::Back, key);
    }
    if (!pressed) return std::nullopt;
    return Press{at};
}

double CalibrationManager::ClockAt(const Press& press) const {
    return press.hostTime - clockBase_;
}

// A positive offset is a late press, a negative one early. The colour follows the exact value, so
// a tiny offset that prints as +0.0 is still coloured.
void CalibrationManager::ShowOffset(int k) {
    TextLabel* label = txtOffsets[static_cast<std::size_t>(k)];
    if (!label) return;
    const std::optional<double>& o = run().taps.offsets()[static_cast<std::size_t>(k)];
    label->text = std::to_string(k + 1) + ": " + (o ? Ms(*o, true) : std::string("—"));
    label->color = !o ? kPlain : *o > 0 ? kLate : *o < 0 ? kEarly : kPlain;
}

void CalibrationManager::Finish() {
    phase_ = PHASE::RESULT;
    run().finished = true;
    ShowResult();
    ShowControls(true);
}

// The mean, the spread and the proposal can each be absent. Without a proposal the guide asks for
// another run. The current value is read from the stored preferences, the same place Confirm
// writes to.
void CalibrationManager::ShowResult() {
    const TimingCalibration& taps = run().taps;
    const std::optional<double> mean = taps.mean(), spread = taps.spread();
    if (txtMean) txtMean->text = Tr(CalibrationTexts::MEAN) + (mean ? Ms(*mean, true) : "—");
    if (txtSpread) txtSpread->text = Tr(CalibrationTexts::SPREAD) + (spread ? Ms(*spread, false) : "—");
    const std::optional<float> proposal = taps.Proposal();
    const float current = GameConfig::Get(Host::Current().preferences(), ConfKeys::conf_JudgeTiming);
    if (txtProposal) {
        txtProposal->text =
            proposal ? Tr(CalibrationTexts::PROPOSAL) + OffsetLabel(current) + " → " + OffsetLabel(*proposal)
                     : Tr(CalibrationTexts::TOO_FEW);
    }
    if (txtGuide) txtGuide->text = proposal ? Tr(CalibrationTexts::DONE) : Tr(CalibrationTexts::AGAIN_GUIDE);
}

// The confirm caption needs a proposal, matching the test in Confirm, which ignores the button
// without one.
void CalibrationManager::ShowControls(bool shown) {
    if (objConfirmUI) objConfirmUI->SetActive(shown && run().taps.Proposal().has_value());
    if (objBackUI) objBackUI->SetActive(shown);
    if (objAgainUI) objAgainUI->SetActive(shown);
}

void CalibrationManager::PlaySE(int se) {
    if (SoundEffect && SEClip[static_cast<std::size_t>(se)])
        SoundEffect->player().PlayOneShot(SEClip[static_cast<std::size_t>(se)]);
}

bool CalibrationManager::Released(int button) const {
    return InputManager::OnTouchUp(sensors_[static_cast<std::size_t>(button)]);
}

void CalibrationManager::Confirm() {
    const std::optional<float> proposal = run().taps.Proposal();
    if (phase_ != PHASE::RESULT || !proposal) return;
    PlaySE(static_cast<int>(Define::SE_UI::DECISION));
    // With storeNothing set the player hears and sees the same confirmation, but the preference is
    // not written and stored stays false.
    if (!run().storeNothing) {
        GameConfig::Set(Host::Current().preferences(), ConfKeys::conf_JudgeTiming, *proposal);
        run().stored = true;
    }
    Leave();
}

void CalibrationManager::Leave() {
    if (phase_ == PHASE::LEFT) return;
    // Set before navigating, so a second call returns at once and Update does nothing more. If
    // there is no way back, the option screen is opened by name.
    phase_ = PHASE::LEFT;
    if (asClicks) asClicks->player().Stop();
    Status s = context->navigator.Back();
    if (!s) s = context->navigator.Go(GameConfigScreen::NAME);
    if (!s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
}

void CalibrationManager::Update() {
    if (phase_ == PHASE::LEFT) return;
    Host& host = Host::Current();
    const Input& in = host.input();

    if (phase_ == PHASE::SETTLING) {
        if (in.GetActionDown(KeyAction::Back)) {
            Leave();
            return;
        }
        settled_ += host.time().unscaledDeltaTime;
        if (settled_ < SETTLE_TIME) return;
        // StartRun switches the phase, and the separate test below then handles the first running
        // turn in this same call.
        StartRun();
    } else if (phase_ == PHASE::RUNNING) {
        // Kept before the clock advances, as the floor below which FollowTrack may not set it.
        const double previous = clock_;
        clock_ = host.time().unscaledTime - clockBase_;
        FollowTrack(previous);
    }

    if (phase_ == PHASE::RUNNING) {
        if (in.GetActionDown(KeyAction::Back)) {
            Leave();
            return;
        }
        // A press is taken before the end of the run is tested, so one made in the last turn still
        // counts. A negative index means it was given to no click, and no label changes.
        if (const std::optional<Press> press = TakePress()) {
            const int k = run().taps.Press(ClockAt(*press));
            if (k >= 0) ShowOffset(k);
        }
        // The click last sounded, and how many have.
        const int passed =
            std::clamp(static_cast<int>(std::floor((clock_ - TC::FIRST) / TC::INTERVAL)) + 1, 0, TC::CLICKS);
        // With the first click at 1 s and 0.5 s between clicks, a clock of 1.7 gives floor(1.4) +
        // 1 = 2. Before the first click the result can be negative, which the clamp turns into 0.
        if (txtCount) txtCount->text = std::to_string(passed) + " / " + std::to_string(TC::CLICKS);
        if (srPulse) {
            // The -1 stands for "no click yet" and fails the test below, so the pulse stays dark
            // until the first click.
            const double since = passed > 0 ? clock_ - TC::ClickTime(passed - 1) : -1;
            srPulse->enabled = since >= 0 && since < PULSE;
        }
        if (clock_ >= TC::End()) {
            // The pulse is driven only while RUNNING, so one still lit here would stay lit through
            // the result.
            if (srPulse) srPulse->enabled = false;
            Finish();
        }
        // The result's buttons are first read on the next turn, so the input that ends the run is
        // not also taken as a choice.
        return;
    }

    if (phase_ != PHASE::RESULT) return;
    // One action a turn, with confirming first. Confirm plays its own sound, after its checks; the
    // other two branches play theirs here.
    if (in.GetActionDown(KeyAction::Confirm) || Released(kConfirm)) {
        Confirm();
    } else if (in.GetActionDown(KeyAction::Back) || Released(kBack)) {
        PlaySE(static_cast<int>(Define::SE_UI::DECISION));
        Leave();
    } else if (in.GetKeyDown(KeyCode::R) || Released(kAgain)) {
        PlaySE(static_cast<int>(Define::SE_UI::SELECT));
        Again();
    }
}

}  // namespace korvex
