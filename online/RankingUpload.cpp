#include "online/RankingUpload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "online/SftpMirror.h"
#include "platform/Files.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

// Where the server's file lands while it is read: hidden, beside the mirror's copy.
constexpr const char* SERVER_COPY = ".ranking.txt.server";

// The server's ranking, read exactly. An absent file is blank, but only once it stays absent
// for a moment: on a server without the overwriting rename, an upload deletes the old file just
// before its new one takes the name.
Result<RankingFile::Grid> FetchServer(SftpClient& client, const std::string& remote,
                                      const std::string& scratch) {
    for (int look = 0;; ++look) {
        Status got = client.DownloadFile(remote, scratch, SftpMirror::MAX_RANKING_BYTES);
        if (got) break;
        if (client.lastFailure() != SftpFailure::NotFound) return Error{got.error()};
        if (look == 2) return RankingFile::Blank();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto text = Files::ReadText(scratch);
    (void)Files::DeleteFile(scratch);
    if (!text) return Error{text.error()};
    auto grid = RankingFile::ParseExact(*text);
    if (!grid) return Error{remote + ": " + grid.error()};
    return grid;
}

}  // namespace

Status RankingUpload::Run(SftpClient& client, const SftpSettings& settings, const std::string& mirrorRoot,
                          const std::string& fileName, const RankingFile::Play& play,
                          const RankingFile::Log& log) {
    if (play.autoPlay) return Status::Ok();
    if (!Readmaidata::IsSafeName(fileName))
        return Error{Tr(UPLOAD_FAILED) + "\nsong path \"" + fileName + "\" leaves the mirror"};
    const std::string folder = mirrorRoot + "/" + fileName;
    const std::string local = folder + "/ranking.txt";
    const std::string scratch = folder + "/" + SERVER_COPY;
    const std::string remote = "/" + fileName + "/ranking.txt";

    // Nothing goes to the server; the play still goes into the mirror's copy.
    auto keepLocally = [&](const std::string& why) -> Status {
        client.Disconnect();
        if (Status saved = RankingFile::SaveRanking(local, play, log); !saved)
            return Error{Tr(Msg::RANKING_SAVE_FAILED) + "\n" + saved.error()};
        return Error{Tr(UPLOAD_FAILED) + "\n" + why};
    };
    std::string written;  // the mirror's text as this upload last wrote it
    auto writeLocal = [&](const RankingFile::Grid& grid) -> Status {
        const std::string text = RankingFile::Format(grid);
        if (text == written) return Status::Ok();
        if (log) log(text);
        if (Status w = Files::WriteTextAtomic(local, text); !w)
            return Error{Tr(Msg::RANKING_SAVE_FAILED) + "\n" + w.error()};
        written = text;
        return Status::Ok();
    };
    auto finish = [&](Status s) {
        client.Disconnect();
        return s;
    };

    Status connected = client.Connect(settings);
    if (connected) connected = client.ChangeDirectory("/" + fileName);
    if (!connected) return keepLocally(connected.error());
    auto start = Clock::now();
    auto server = FetchServer(client, remote, scratch);
    if (!server) return keepLocally(Tr(SERVER_UNREADABLE) + "\n" + server.error());

    std::string lastProblem;
    bool sentOnce = false;
    auto failed = [&](const std::string& why) {
        return finish(Error{Tr(sentOnce ? NOT_CONFIRMED : UPLOAD_FAILED) + "\n" + why});
    };
    for (int round = 0;; ++round) {
        RankingFile::Grid merged = *server;
        RankingFile::Merge(merged, play);
        // The server's file already holds the result (or places it where it drops out).
        if (merged == *server) return finish(writeLocal(*server));
        if (Status w = writeLocal(merged); !w) return finish(w);
        if (round == MAX_ROUNDS) return failed(lastProblem.empty() ? "the file kept changing" : lastProblem);
        Status sent = client.UploadFile(local, "ranking.txt");
        if (!sent) {
            // A rename the server refused (another upload took the name between two steps of
            // this one) is tried again on the file as it is now; anything else ends the upload.
            if (client.lastFailure() != SftpFailure::ServerError) return failed(sent.error());
            lastProblem = sent.error();
        } else {
            sentOnce = true;
            // Uploads that read the file before this rename end within the pause; their file
            // is then the one read back.
            const auto cycle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::clamp<long long>(2 * cycle.count(), SETTLE_MS, MAX_SETTLE_MS)));
        }
        start = Clock::now();
        server = FetchServer(client, remote, scratch);
        if (!server) return failed(server.error());
    }
}

}  // namespace korvex
