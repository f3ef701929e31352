#pragma once
// The result screen's ranking upload in online mode: once the play is saved, the song's
// "ranking.txt" in the mirror gets the player's result and goes back to the song's folder on the
// server, on a worker thread with a client and a connection of its own, so the result screen
// never waits on the network. When the upload fails the merged ranking stays in the mirror and
// the player is told in the game's dialog.
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "platform/Component.h"

namespace korvex {

class Host;
struct GameSession;
struct ScreenContext;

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

    // The uploads of one run of the program: one at a time, never two writers on one ranking file.
    class Uploads {
      public:
        Uploads() = default;
        Uploads(const Uploads&) = delete;
        ~Uploads() { (void)Wait(); }
        // Starts the upload of the chosen song's ranking with the player's result in the session,
        // and puts an OnlineRankingUpload in the scene to tell the player how it went.
        void Begin(Host& host, const GameSession& session);
        // Waits for an upload that is running; the outcome of the last one (nothing before any).
        std::optional<Outcome> Wait();

      private:
        std::optional<Outcome> last_;
        std::shared_future<Outcome> pending_;
    };

    // Hangs `uploads` on the result screen's save (ScreenContext::onPlaySaved); it acts only in
    // online mode (SongChoice::online).
    static void Install(ScreenContext& context, Uploads& uploads);

    explicit OnlineRankingUpload(std::shared_future<Outcome> upload) : mine_(std::move(upload)) {}
    void Update() override;

  private:
    std::shared_future<Outcome> mine_;
    bool told_ = false;
};

}  // namespace korvex
