#pragma once
// After an online play: the player's result is merged into the song's ranking as the server holds
// it now, and sent back to the song's folder on the server over a short connection of its own.
//
// Other players upload to the same file, so the mirror's copy (as old as the last sync) is never
// what is sent: the server's file is fetched first and the play merged into that. A server file
// that cannot be fetched whole or does not read as a ranking is left alone: nothing is uploaded,
// since writing over it would lose whatever it holds.
//
// Two players may upload at once. The file is replaced whole (a temporary name, then a rename),
// so the later rename wins and the earlier upload's entry could be lost; each upload therefore
// reads the server's file again after a pause and, when its own result is missing there, merges
// it into what it finds and sends it again (MAX_ROUNDS sends at most). The pause is twice the
// upload's own fetch-to-rename time, and never below SETTLE_MS: a result is kept whenever the
// other uploads that started before this one's rename end within that pause.
#include <string>

#include "core/Messages.h"
#include "platform/Result.h"
#include "platform/Sftp.h"
#include "scoring/RankingFile.h"

namespace korvex {

class RankingUpload {
  public:
    static constexpr Msg UPLOAD_FAILED = Msg::RANKING_UPLOAD_FAILED;
    // The second line of UPLOAD_FAILED when the server's file was left alone.
    static constexpr Msg SERVER_UNREADABLE = Msg::RANKING_SERVER_UNREADABLE;
    // Sent, but the check afterwards could not find the result on the server (other players kept
    // replacing the file, or the check itself failed).
    static constexpr Msg NOT_CONFIRMED = Msg::RANKING_NOT_CONFIRMED;

    static constexpr int MAX_ROUNDS = 4;
    static constexpr int SETTLE_MS = 250;
    static constexpr int MAX_SETTLE_MS = 4000;

    // `fileName` is the song's path relative to the mirror root (SongChoice::fileName: the
    // song folder, or its containing folder, "/" and the song folder). An error (the dialog's
    // message: UPLOAD_FAILED or NOT_CONFIRMED, then the reason) when nothing reached the server or
    // the result could not be confirmed there. The mirror's ranking always ends with the player's
    // result: merged into the server's file when that could be read, into the mirror's own copy
    // otherwise. A play that changes nothing in the server's file sends nothing. `log` gets every
    // text just before it is written to the mirror (and sent).
    static Status Run(SftpClient& client, const SftpSettings& settings, const std::string& mirrorRoot,
                      const std::string& fileName, const RankingFile::Play& play,
                      const RankingFile::Log& log = RankingFile::LogToStderr);
};

}  // namespace korvex
