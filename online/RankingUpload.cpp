/*
 * Merges a finished play into the song's local ranking first and only then opens a connection to
 * send that file, so a network failure costs the upload but not the result.
 */
#include "online/RankingUpload.h"

#include "core/Readmaidata.h"

namespace korvex {

Status RankingUpload::Run(SftpClient& client, const SftpSettings& settings, const std::string& mirrorRoot,
                          const std::string& fileName, const RankingFile::Play& play,
                          const RankingFile::Log& log) {
    if (play.autoPlay) return Status::Ok();
    if (!Readmaidata::IsSafeName(fileName))
        return Error{std::string(UPLOAD_FAILED) + "\nsong path \"" + fileName + "\" leaves the mirror"};
    const std::string local = mirrorRoot + "/" + fileName + "/ranking.txt";
    if (Status saved = RankingFile::SaveRanking(local, play, log); !saved)
        return Error{"ランキングを保存できませんでした。\n" + saved.error()};

    Status sent = client.Connect(settings);
    if (sent) sent = client.ChangeDirectory("/" + fileName);
    if (sent) sent = client.UploadFile(local, "ranking.txt");
    // Reached after a failed step as well, since each step runs only if the one before succeeded
    // and none returns early.
    client.Disconnect();
    if (!sent) return Error{std::string(UPLOAD_FAILED) + "\n" + sent.error()};
    return Status::Ok();
}

}  // namespace korvex
