/*
 * Sends the ranking of a saved online play to the server in the background and reports a failure
 * on the frame side. Install ties the save event to Uploads::Begin, which gathers what the worker
 * needs and either starts it or makes a finished outcome when nothing can be sent. The same shared
 * future goes to Uploads, which can block on it, and to a scene component, whose Update polls it.
 */
#include "online/OnlineRankingUpload.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "online/RankingUpload.h"
#include "online/SftpMirror.h"
#include "online/SftpServerSettings.h"
#include "platform/Dialogs.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/LibsshSftp.h"
#include "platform/Preferences.h"
#include "platform/Sftp.h"
#include "scoring/RankingFile.h"
#include "state/GameSession.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

// A future that already holds its outcome, so a play with nothing to send takes the same way
// through Wait and Update as a real upload.
std::shared_future<OnlineRankingUpload::Outcome> Ready(OnlineRankingUpload::Outcome o) {
    std::promise<OnlineRankingUpload::Outcome> p;
    p.set_value(std::move(o));
    return p.get_future().share();
}

// The player's place in the difficulty's ranking, read back from the mirror.
std::optional<int> PlaceOf(const std::string& file, const RankingFile::Play& play) {
    if (play.userId.empty()) return std::nullopt;
    RankingFile ranking;
    if (!ranking.ReadRanking(file)) return std::nullopt;
    for (int p = 0; p < RankingFile::PLACES; ++p) {
        // Places count from 1, so a match in row 0 is returned as 1.
        if (ranking.strRanking[play.difficulty][RankingFile::USERID][p] == play.userId) return p + 1;
    }
    return std::nullopt;
}

}  // namespace

// The callback holds both arguments by reference, so they must live as long as it can be called.
void OnlineRankingUpload::Install(ScreenContext& context, Uploads& uploads) {
    context.onPlaySaved = [&context, &uploads](const RecordOutcome&) {
        const SongChoice& song = context.session.song;
        if (song.online && !song.BuiltInSong()) uploads.Begin(context.host, context.session);
    };
}

void OnlineRankingUpload::Uploads::Begin(Host& host, const GameSession& session) {
    (void)Wait();  // one upload at a time: never two writers on one ranking file
    last_.reset();
    Preferences& prefs = host.preferences();
    const ScoreResults& results = session.outcome.results;
    const RankingFile::Play play = RankingFile::Play::FromPreferences(
        prefs, session.song.difficulty, results.TotalScore, results.AdditionalScore);
    const std::string fileName = session.song.fileName;
    auto root = SftpMirror::RootFor(Define::FolderPath(), session.song.serverName);
    const SftpServerSettings stored = SftpServerSettings::Load(prefs);
    auto settings = root ? stored.ClientSettings(host.credentials(), LibsshSftp::DefaultKnownHostsFile())
                         : Result<SftpSettings>(Error{root.error()});

    // Tested before the settings, so an auto play ends quietly even when the server settings are
    // unusable.
    if (play.autoPlay) {
        pending_ = Ready({false, std::nullopt, "auto play", false});
    } else if (!root || !settings) {
        pending_ =
            Ready({false, std::nullopt,
                   Tr(RankingUpload::UPLOAD_FAILED) + "\n" + (root ? settings.error() : root.error()), true});
    } else {
        std::shared_ptr<SftpClient> client = host.CreateSftpClient();
        const std::string mirror = *root;
        SftpSettings s = std::move(*settings);
        // Everything is captured by value because the worker runs on after Begin returns, when the
        // session may already have changed. The shared pointer keeps the client alive until the
        // worker is done.
        pending_ = std::async(std::launch::async, [client, s = std::move(s), mirror, fileName, play] {
                       Outcome o;
                       Status sent = RankingUpload::Run(*client, s, mirror, fileName, play);
                       o.uploaded = sent.ok();
                       if (!sent) {
                           o.why = sent.error();
                           o.tell = true;
                       }
                       // Read after a failed upload too, since Run can still have put the play
                       // into the mirror's copy. The name is checked before it becomes part of a
                       // path.
                       if (Readmaidata::IsSafeName(fileName))
                           o.place = PlaceOf(mirror + "/" + fileName + "/ranking.txt", play);
                       return o;
                   }).share();
    }
    host.engine().CreateGameObject("RankingUpload")->AddComponent<OnlineRankingUpload>(pending_);
}

std::optional<OnlineRankingUpload::Outcome> OnlineRankingUpload::Uploads::Wait() {
    // A shared future can be read repeatedly and stays valid, so calling Wait again returns the
    // same outcome without blocking.
    if (pending_.valid()) last_ = pending_.get();
    return last_;
}

void OnlineRankingUpload::Update() {
    if (told_ || !mine_.valid()) return;
    // A wait of zero only asks whether the outcome is there; calling get() earlier would hold up
    // the frame.
    if (mine_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    told_ = true;
    const Outcome& o = mine_.get();
    if (!o.tell) return;
    std::fprintf(stderr, "korvex: %s\n", o.why.c_str());
    Host& host = Host::Current();
    if (!host.dialogs().isOpen()) host.dialogs().ShowOk(o.why, Tr(Msg::DIALOG_OK), [] {});
}

}  // namespace korvex
