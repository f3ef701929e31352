#include "online/OnlineRankingUpload.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/Define.h"
#include "core/Readmaidata.h"
#include "library/ReadMusicList.h"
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
#include "results/ResultManager.h"
#include "scoring/ScoreManager.h"

namespace korvex {
namespace {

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
        if (ranking.strRanking[play.difficulty][RankingFile::USERID][p] == play.userId) return p + 1;
    }
    return std::nullopt;
}

}  // namespace

void OnlineRankingUpload::Install() {
    ResultManager::OnPlaySaved = [](const RecordOutcome&) {
        if (ReadMusicList::OnlineMode && !ReadMusicList::BuiltInSong()) Begin(Host::Current());
    };
}

void OnlineRankingUpload::Uninstall() {
    ResultManager::OnPlaySaved = nullptr;
}

void OnlineRankingUpload::Reset() {
    (void)Wait();
    pending_ = {};
    Last.reset();
}

void OnlineRankingUpload::Begin(Host& host) {
    (void)Wait();  // one upload at a time: never two writers on one ranking file
    Last.reset();
    Preferences& prefs = host.preferences();
    const RankingFile::Play play =
        RankingFile::Play::FromPreferences(prefs, ScoreManager::TotalScore, ScoreManager::AdditionalScore);
    const std::string fileName = ReadMusicList::FileName;
    auto root = SftpMirror::RootFor(Define::FolderPath(), ReadMusicList::SftpServerName);
    const SftpServerSettings stored = SftpServerSettings::Load(prefs);
    auto settings = root ? stored.ClientSettings(host.credentials(), LibsshSftp::DefaultKnownHostsFile())
                         : Result<SftpSettings>(Error{root.error()});

    if (play.autoPlay) {
        pending_ = Ready({false, std::nullopt, "auto play", false});
    } else if (!root || !settings) {
        pending_ = Ready(
            {false, std::nullopt,
             std::string(RankingUpload::UPLOAD_FAILED) + "\n" + (root ? settings.error() : root.error()),
             true});
    } else {
        std::shared_ptr<SftpClient> client = host.CreateSftpClient();
        const std::string mirror = *root;
        SftpSettings s = std::move(*settings);
        pending_ = std::async(std::launch::async, [client, s = std::move(s), mirror, fileName, play] {
                       Outcome o;
                       Status sent = RankingUpload::Run(*client, s, mirror, fileName, play);
                       o.uploaded = sent.ok();
                       if (!sent) {
                           o.why = sent.error();
                           o.tell = true;
                       }
                       if (Readmaidata::IsSafeName(fileName))
                           o.place = PlaceOf(mirror + "/" + fileName + "/ranking.txt", play);
                       return o;
                   }).share();
    }
    host.engine().CreateGameObject("RankingUpload")->AddComponent<OnlineRankingUpload>();
}

std::optional<OnlineRankingUpload::Outcome> OnlineRankingUpload::Wait() {
    if (pending_.valid()) Last = pending_.get();
    return Last;
}

void OnlineRankingUpload::Update() {
    if (told_ || !mine_.valid()) return;
    if (mine_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    told_ = true;
    const Outcome& o = mine_.get();
    if (!o.tell) return;
    std::fprintf(stderr, "korvex: %s\n", o.why.c_str());
    Host& host = Host::Current();
    if (!host.dialogs().isOpen()) host.dialogs().ShowOk(o.why, "OK", [] {});
}

}  // namespace korvex
