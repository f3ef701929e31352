#pragma once
// A run through a course as it outlives the screens: the course record being run, its life
// rules, each track's result, the life left and the totals, and the course's stored bests. Plain
// data: the course screen's logic (course/CourseRun) works on it, the result screen hands each
// track's result into it, and the game session holds it while a course is under way.
#include <string>
#include <vector>

namespace korvex {

// One course as its file "course.txt" holds it (ReadCourseList reads and writes it).
struct CourseRecord {
    std::string CourseName;  // the course folder's name
    std::string Designer;
    std::vector<std::string> Tracks;  // track folder names, in play order
    // 1 (EASY) .. 7 (UTAGE), one per track. 0 marks a track line whose difficulty is not a
    // known word, so the two lists always line up; such a course is not playable.
    std::vector<int> Difficult;
    std::vector<bool> TrackSecret;
    std::string Life = "1";
    std::string Bonus = "1";
    std::string Damage_Great = "1";
    std::string Damage_Good = "1";
    std::string Damage_Miss = "1";
    std::string Achievement = "0.00";
    std::string Score = "0";
    std::string ScoreRemain = "0";
    std::string Adr = "0.00";
    std::string Ads = "0";
    std::string PlayCnt = "0";
    std::string Rank = "-";
    // Empty when the seven "&save_" records read cleanly: each a known key in lower case with a
    // value of its kind (whole numbers of at most 2^31 - 1, no negative play count, a rank or
    // "-"), no line beginning a record key that is none ("&save_scroe=", "&SAVE_SCORE="), no
    // key twice with different values, and line ends all alike. Otherwise what is wrong, in
    // plain words: the course still plays, but no run is saved into the file, which stays as
    // it is.
    std::string RecordError;
    // Empty for a course that can be started; otherwise why it cannot, as the player reads it.
    // Missing track folders are not looked at here (see MissingTracks).
    std::string WhyUnplayable;

    bool Playable() const { return WhyUnplayable.empty(); }
};

// A course's life rules as numbers: starting and maximum life, the bonus before each later track
// and the life lost per GREAT, GOOD and MISS (course/CourseRules reads them from the record).
struct CourseLifeRules {
    int Life = 1;
    int Bonus = 1;
    int Damage_GR = 1;
    int Damage_GD = 1;
    int Damage_MS = 1;
};

// What the result screen hands over for one track.
struct CourseTrackResult {
    float Achive = 0;  // achievement, percent
    int Score = 0;
    int Remain = 0;  // score lost
    float Adr = 0;   // additional rate, percent
    int Ads = 0;     // additional score lost
    int APFC = 0;    // 0, 1 full combo, 2 all perfect
};

struct CourseProgress {
    // The chosen course's record as it was read when the run began.
    CourseRecord course;
    CourseLifeRules rules;
    // One entry per track, zero until the track is played.
    std::vector<CourseTrackResult> results;
    // The track to play next; the track being played while in the game.
    int track = 0;
    // The life shared by the tracks: at the start of the track being played, then what it left.
    int life = 0;
    bool failed = false;
    int played = 0;  // tracks taken into the totals
    float totalAchieve = 0;
    int totalScore = 0;
    int totalRemain = 0;
    int totalAds = 0;
    // The course's stored best total score, average rate and rank; the course file's save keeps
    // the better of this rank and the run's.
    int bestScore = 0;
    float bestAdr = 0;
    std::string bestRank;
};

}  // namespace korvex
