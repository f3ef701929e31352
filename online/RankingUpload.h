#pragma once
// After an online play: the player's result is merged into the song's ranking in the mirror, and
// the file is sent back to the song's folder on the server over a short connection of its own.
#include <string>

#include "platform/Result.h"
#include "platform/Sftp.h"
#include "scoring/RankingFile.h"

namespace korvex {

class RankingUpload {
  public:
    static constexpr const char* UPLOAD_FAILED =
        "ランキングをサーバーに送信できませんでした。この端末のランキングは更新されています。";

    // `fileName` is the song's path relative to the mirror root (SongChoice::fileName: the
    // song folder, or its containing folder, "/" and the song folder). An error (the dialog's
    // message) when the merge or the upload failed; after a failed upload the local ranking
    // keeps the merged result.
    static Status Run(SftpClient& client, const SftpSettings& settings, const std::string& mirrorRoot,
                      const std::string& fileName, const RankingFile::Play& play,
                      const RankingFile::Log& log = RankingFile::LogToStderr);
};

}  // namespace korvex
