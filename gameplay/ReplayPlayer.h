#pragma once
// Plays a replay's inputs on the game screen (SongChoice::replay). Each input goes to the judge
// in the turn its phase's clock reaches its time: before the music all at once (they are not
// judged; what they leave held is what counts), in play at its time on the game clock, while
// paused at its time since the pause began. A host with a simulated clock takes each input at
// its host time and cuts the frame there (Host::SetReplayFeed, asked turn by turn), so the judge
// meets it on the very clock value the play met it on; the window gets it in the first frame
// whose clock reaches it.
// The player's own touches, mouse and keys are kept out while a replay runs, except Escape,
// which ends it. Discs the size of the finger circles show where the recorded fingers are; they
// are drawn apart from the circles, which stay where the judge's queries leave them.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/Component.h"
#include "state/ReplayData.h"

namespace korvex {

class CreateNotes;
class SpriteRenderer;
struct ScreenContext;

class ReplayPlayer : public Component {
  public:
    ReplayPlayer() = default;
    ReplayPlayer(const ReplayPlayer&) = default;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Set by the screen's design.
    CreateNotes* driver = nullptr;
    ScreenContext* context = nullptr;

    // Inputs handed on so far (tests).
    std::size_t handed() const { return next_; }

  private:
    // The host time at which an input is due, or false while its phase is not the play's.
    bool DueAt(const ReplayEvent& e, double& hostTime) const;
    void Hand(const ReplayEvent& e, double hostTime);
    // The host's feed: when the next input is due, and every input due by a host time.
    std::optional<double> NextAt() const;
    void DeliverUpTo(double hostTime);
    // Hands the input back to the player and the host.
    void Stop();
    void ShowFingers();

    std::shared_ptr<const ReplayData> replay_;
    std::size_t next_ = 0;
    bool scripted_ = false;  // the host takes the feed and cuts frames at the inputs' times
    bool listening_ = false;
    bool escape_ = false;
    bool wasPaused_ = false;
    double pauseStart_ = 0;  // host time of the turn the pause began
    std::array<SpriteRenderer*, 10> fingers_{};
};

}  // namespace korvex
