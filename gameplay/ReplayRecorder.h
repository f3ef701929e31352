#pragma once
// Records the play on the game screen: every raw input the host feeds (touches, the mouse, keys)
// with the time the judge saw it, the chart's SHA-256, the settings the play used and where its
// notes landed. When the screen goes, the recording is left in the game session
// (PlayOutcome::replay) for the result screen to complete and keep. Plays that keep no record
// are not recorded: auto play, course tracks, practice, and a replay being watched.
//
// An input fed before a turn reaches the judge in that turn; the recorder steps last in the
// turn, after the driver has set the clock and the judge and the pause button have looked at the
// input, and stamps what arrived for this turn then (ReplayEvent says which clock each phase
// uses).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "state/ReplayData.h"

namespace korvex {

class CreateNotes;
struct ScreenContext;
struct SongChoice;

class ReplayRecorder : public Component {
  public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = default;

    // A play of this song with these settings is recorded.
    static bool Records(const SongChoice& song, const PlaySettings& settings);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Set by the screen's design.
    CreateNotes* driver = nullptr;
    ScreenContext* context = nullptr;

    // The recording so far (tests).
    const ReplayData* recording() const { return replay_.get(); }

  private:
    struct Fed {
        InputEvent event;   // position in field units
        std::int64_t turn;  // the loop turn whose judge sees it
    };
    bool Listen(const InputEvent& event);
    void Stamp(const Fed& fed);

    std::shared_ptr<ReplayData> replay_;
    std::vector<Fed> fed_;
    bool listening_ = false;
    bool mouseHeld_ = false;
    bool pausedBefore_ = false;  // paused when this turn's input was looked at
    double leadInStart_ = 0;     // unscaled time of the first turn
    double pauseStart_ = 0;      // unscaled time of the turn the pause began
    // This turn's stamps.
    ReplayEvent::Phase phase_ = ReplayEvent::Phase::LEAD_IN;
    std::int64_t timeNs_ = 0;
};

}  // namespace korvex
