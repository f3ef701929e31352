#pragma once
// What every screen is built with: the host's services, the game session the screens hand each
// other state through, and the navigator that changes screens. The program owns all three; a
// screen's design hands the context (or the parts it needs) to its components.
#include <functional>

namespace korvex {

class Host;
class Navigator;
struct GameSession;
struct RecordOutcome;

struct ScreenContext {
    Host& host;
    GameSession& session;
    Navigator& navigator;
    // Runs once the result screen has saved a play into its record file, on the frame thread.
    // The online ranking upload hangs itself here; empty when nothing waits for a save.
    std::function<void(const RecordOutcome&)> onPlaySaved;
};

}  // namespace korvex
