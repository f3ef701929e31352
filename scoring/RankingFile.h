#pragma once
// The shared ranking of an online song, "ranking.txt" beside its chart in the mirror: the three
// best players of each of the seven difficulties with user id, name, best score and best
// additional score. 84 lines "<place>_<field><difficulty>=<value>" (place 1..3 outermost, then
// difficulty 1..7, then the four fields), UTF-8 with a byte-order mark, CR LF after every line.
//
// The file comes from a server other players write to, so reading never fails on its content:
// missing lines read as the blank file's values, a score that is not an integer counts as 0 when
// compared, and lines past the 84th are ignored.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/Define.h"
#include "platform/Result.h"

namespace korvex {

class Preferences;

class RankingFile {
  public:
    enum RANKING { USERID = 0, USERNAME, SCORE, ADSCORE, MAX };
    static constexpr int PLACES = 3;
    static constexpr int LINES = PLACES * Define::DIFFICULT_MAX * MAX;

    // [difficulty 0..6][field][place 0..2]
    using Grid = std::array<std::array<std::array<std::string, PLACES>, MAX>, Define::DIFFICULT_MAX>;

    // The player's result to merge.
    struct Play {
        int difficulty = 0;     // the played difficulty, 0..6
        std::string userId;     // UserId
        std::string userName;   // prof_Name
        float score = 0;        // ScoreResults::TotalScore
        float adscore = 0;      // ScoreResults::AdditionalScore
        bool autoPlay = false;  // conf_Auto == 1: the ranking is left alone
        // The stored strings and options a play is merged with.
        static Play FromPreferences(const Preferences& prefs, int difficulty, float score, float adscore);
    };

    using Log = std::function<void(const std::string&)>;
    static void LogToStderr(const std::string& text);

    Grid strRanking = Blank();

    // Reads the file into strRanking, first writing the blank file when there is none. The
    // built-in song (folder "Lumenfall") has no ranking: the grid is blank and nothing is written.
    // On an error the grid is blank too.
    Status ReadRanking(const std::string& path);

    // Merges the play into the file and rewrites it whole (the old file or the new one, never
    // part of either). The new text goes to `log` first. An unreadable file is left as it is.
    static Status SaveRanking(const std::string& path, const Play& play, const Log& log = LogToStderr);

    static Grid Blank();
    // The text of the blank file: every line led by "&".
    static std::string BlankText();
    static Grid Parse(std::string_view text);
    // The reading a file must pass before anything is written over it (the server's copy before an
    // upload): exactly the 84 lines, each with the key of its place (with or without "&"), and
    // whole numbers as scores. An empty file (no lines) reads as blank. Anything else is an error
    // that names the first line out of place, since merging into it would lose what it holds.
    static Result<Grid> ParseExact(std::string_view text);
    static std::string Format(const Grid& grid);
    // The merge of SaveRanking: the player's own entry improved, or the player entered; then the
    // places in score order, a new score equal to a listed one below it.
    static void Merge(Grid& grid, const Play& play);

  private:
    static const char* FieldName(int field);
};

}  // namespace korvex
