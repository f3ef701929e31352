#pragma once
// The result screen's ranking upload in online mode: once the play is saved, the song's
// "ranking.txt" in the mirror gets the player's result and goes back to the song's folder on the
// server, on a worker thread with a client and a connection of its own, so the result screen
// never waits on the network. When the upload fails the merged ranking stays in the mirror and
// the player is told in the game's dialog.
#include <future>
#include <optional>
#include <string>

#include "platform/Component.h"

namespace korvex {

class Host;

class OnlineRankingUpload : public Component {
  public:
    struct Outcome {
        bool uploaded = false;
        // The player's place (1..3) in the song's ranking for the played difficulty afterwards.
        std::optional<int> place;
        // Why nothing was uploaded (the dialog's message), "" after an upload.
        std::string why;
        // Whether the player is told (a real failure, not an auto play).
        bool tell = false;
    };

    // The outcome of the last upload, once it has ended and been collected (Update or Wait).
    static inline std::optional<Outcome> Last;

    // Hangs the upload on the result screen's save (ResultManager::OnPlaySaved); it acts only in
    // online mode (ReadMusicList::OnlineMode).
    static void Install();
    static void Uninstall();
    // Starts the upload of the chosen song's ranking with the player's result in ScoreManager,
    // and puts this component in the scene to tell the player how it went.
    static void Begin(Host& host);
    // Waits for an upload that is running; the outcome of the last one (nothing before any).
    static std::optional<Outcome> Wait();
    static void Reset();

    void Update() override;

  private:
    static inline std::shared_future<Outcome> pending_;
    std::shared_future<Outcome> mine_ = pending_;
    bool told_ = false;
};

}  // namespace korvex
