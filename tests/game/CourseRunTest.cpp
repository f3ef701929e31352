// One run through a course: the shared life between tracks, the totals, the course rank and
// what the run saves.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "course/CourseRun.h"

namespace korvex {
namespace {

// StartTrack adds the bonus, not EndTrack, and the sum is capped at the starting life. With life
// 10 and bonus 3, 5 left gives 5 + 3 = 8 for the next track, while 9 left gives 10 and not 12.
TEST(CourseRunTest, LifeCarriesOverAndTheBonusIsCappedAtTheStartingLife) {
    struct Case {
        const char* name;
        CourseRules rules;
        int tracks;
        // May hold fewer entries than there are tracks: {6} with three tracks leaves the run under
        // way, and {8, 0} with four tracks ends it early by failure.
        std::vector<int> lifeLeft;  // after each track played
        // Needs an entry for each one in lifeLeft, as the loop reads both with the same index.
        std::vector<int> startLife;
        bool failed;
        bool finished;
    } cases[] = {
        {"5 left, bonus 3", {10, 3, 1, 2, 3}, 2, {5, 6}, {10, 8}, false, true},
        {"9 left, capped at 10", {10, 3, 1, 2, 3}, 2, {9, 4}, {10, 10}, false, true},
        {"a failed second track, bonus capped", {10, 3, 1, 2, 3}, 4, {8, 0}, {10, 10}, true, true},
        {"no bonus", {10, 0, 1, 1, 1}, 3, {4, 1, 1}, {10, 4, 1}, false, true},
        {"under way", {10, 2, 1, 1, 1}, 3, {6}, {10}, false, false},
        {"life below 0 counts as 0", {5, 1, 1, 1, 1}, 2, {-3}, {5}, true, true},
        {"one track", {1, 1, 1, 1, 1}, 1, {1}, {1}, false, true},
        {"no overflow", {INT_MAX, INT_MAX, 0, 0, 0}, 2, {INT_MAX - 1, 5}, {INT_MAX, INT_MAX}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseRun run(c.rules, c.tracks);
        for (size_t t = 0; t < c.lifeLeft.size(); ++t) {
            const CourseRun::TrackStart start = run.StartTrack(static_cast<int>(t));
            EXPECT_EQ(start.CourseLife, c.startLife[t]) << "track " << t;
            EXPECT_EQ(run.CourseLife(), c.startLife[t]);
            EXPECT_EQ(start.CourseDamage_GR, c.rules.Damage_GR);
            EXPECT_EQ(start.CourseDamage_GD, c.rules.Damage_GD);
            EXPECT_EQ(start.CourseDamage_MS, c.rules.Damage_MS);
            // Starting a track does not finish the course, not even the last one; that takes its
            // EndTrack.
            EXPECT_FALSE(run.Finished());
            run.EndTrack(static_cast<int>(t), {}, c.lifeLeft[t]);
        }
        // Between tracks the life is what was left, still without the bonus, and a negative value
        // reads back as 0.
        EXPECT_EQ(run.CourseLife(), std::max(c.lifeLeft.back(), 0));
        EXPECT_EQ(run.CourseFailed(), c.failed);
        // A run is finished when its last track has been played or its life has run out, so a
        // failed run is finished with tracks still unplayed.
        EXPECT_EQ(run.Finished(), c.finished);
        EXPECT_EQ(run.TracksPlayed(), static_cast<int>(c.lifeLeft.size()));
    }
}

// Track 0 ends with no life left, which closes the run. The two later results, one for the next
// track and one for an index beyond the three tracks, must be dropped although they report 7 life,
// so the totals stay at the first track's 50 and 100.
TEST(CourseRunTest, NothingCountsAfterTheCourseEnded) {
    CourseRun run({10, 3, 1, 1, 1}, 3);
    run.StartTrack(0);
    run.EndTrack(0, {50, 100, 10, 40, 1, 0}, 0);
    run.EndTrack(1, {99, 100000, 10, 99, 1, 0}, 7);
    run.EndTrack(7, {99, 100000, 10, 99, 1, 0}, 7);
    EXPECT_TRUE(run.CourseFailed());
    EXPECT_EQ(run.TracksPlayed(), 1);
    EXPECT_EQ(run.TotalScore(), 100);
    EXPECT_FLOAT_EQ(run.TotalAchieve(), 50);
}

// Rates, scores and losses are summed over the tracks played, but the mean is taken over the
// course's full length. Three tracks give 98.5 + 100.2 + 97 = 295.7, an S because 3 × 98 ≤ 295.7 <
// 3 × 99. The failed run has a mean of (98 + 50) / 4 = 37, and its 139 lies between 4 × 20 and 4 ×
// 40, a D.
TEST(CourseRunTest, TotalsOverTheTracksPlayed) {
    struct Case {
        const char* name;
        int tracks;
        std::vector<CourseTrackResult> results;
        int lastLifeLeft;
        float achieve;
        int score, remain, ads;
        float avgAdr;
        const char* rank;
    } cases[] = {
        {"three tracks",
         3,
         {{98.5f, 900000, 1000, 95, 10, 0}, {100.2f, 1000000, 0, 99, 0, 2}, {97, 800000, 2000, 91, 30, 1}},
         4,
         295.7f,
         2700000,
         3000,
         40,
         95,
         "S"},
        // The two unplayed tracks count: the mean rate is over four and the rank limits are 4 x.
        {"failed on track 2 of 4",
         4,
         {{99, 950000, 500, 98, 5, 0}, {40, 300000, 600000, 50, 900, 0}},
         0,
         139,
         1250000,
         600500,
         905,
         37,
         "D"},
        {"one track", 1, {{100.5f, 1010000, 0, 98.5f, 0, 2}}, 3, 100.5f, 1010000, 0, 0, 98.5f, "X+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseRun run({10, 3, 1, 1, 1}, c.tracks);
        for (size_t t = 0; t < c.results.size(); ++t) {
            run.StartTrack(static_cast<int>(t));
            // Earlier tracks keep 5 life so that the run stays open; the last one takes the
            // table's value, where 0 turns the second of four tracks into a failure.
            run.EndTrack(static_cast<int>(t), c.results[t], t + 1 == c.results.size() ? c.lastLifeLeft : 5);
        }
        ASSERT_TRUE(run.Finished());
        EXPECT_FLOAT_EQ(run.TotalAchieve(), c.achieve);
        EXPECT_EQ(run.TotalScore(), c.score);
        EXPECT_EQ(run.TotalRemain(), c.remain);
        EXPECT_EQ(run.TotalAds(), c.ads);
        EXPECT_FLOAT_EQ(run.AvgAdr(), c.avgAdr);
        EXPECT_EQ(run.Rank(), c.rank);
        EXPECT_EQ(run.Results()[0].APFC, c.results[0].APFC);
    }
}

TEST(CourseRunTest, CourseRank) {
    struct Case {
        float achieve;
        int remain;
        float avgAdr;
        int tracks;
        const char* rank;
    } cases[] = {
        {400, 0, 97, 4, "X+"},    {390, 10, 97, 4, "X"},     {390, 0, 96.99f, 4, "SSS+"},
        {400, 1, 50, 4, "SSS"},   {398, 1, 0, 4, "SS+"},     {397.99f, 1, 0, 4, "SS"},
        {396, 1, 0, 4, "SS"},     {395.99f, 1, 0, 4, "S"},   {392, 1, 0, 4, "S"},  // no S+ step
        {388, 1, 0, 4, "S"},      {387.99f, 1, 0, 4, "AAA"}, {376, 1, 0, 4, "AAA"},
        {375.99f, 1, 0, 4, "AA"}, {360, 1, 0, 4, "AA"},      {320, 1, 0, 4, "A"},
        {240, 1, 0, 4, "B"},      {160, 1, 0, 4, "C"},       {80, 1, 0, 4, "D"},
        {40, 1, 0, 4, "E"},       {39.99f, 1, 0, 4, "F"},    {0, 1, 0, 4, "F"},
        {99.5f, 1, 0, 1, "SS+"},  {98, 1, 0, 1, "S"},        {-5, 1, 0, 1, "F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CourseRun::CourseRank(c.achieve, c.remain, c.avgAdr, c.tracks), c.rank)
            << c.achieve << " " << c.remain << " " << c.avgAdr << " " << c.tracks;
    }
}

// The stored bests are text, compared as numbers with this run's 2700000 and 95.00. Score and rate
// are judged apart, so a run can improve one and not the other, and an equal value is no
// improvement. Text that is no number loses to the run.
TEST(CourseRunTest, SaveArgumentsAgainstTheStoredBests) {
    CourseRun run({10, 3, 1, 1, 1}, 3);
    const CourseTrackResult results[] = {
        {98.5f, 900000, 1000, 95, 10, 0}, {100.2f, 1000000, 0, 99, 0, 2}, {97, 800000, 2000, 91, 30, 1}};
    for (int t = 0; t < 3; ++t) {
        run.StartTrack(t);
        run.EndTrack(t, results[t], 5);
    }
    struct Case {
        const char* name;
        const char *score, *adr, *played;
        bool scoreBest, adrBest;
        int playcnt;
    } cases[] = {
        {"lower score, higher rate", "2800000", "90.00", "7", false, true, 7},
        {"higher score, lower rate", "2000000", "95.50", "1", true, false, 1},
        {"equal is no better", "2700000", "95.00", "2", false, false, 2},
        {"no number stored", "abc", "", "many", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadCourseList::COURSE stored;
        stored.Score = c.score;
        stored.Adr = c.adr;
        stored.PlayCnt = c.played;
        const CourseRun::SaveRecord s = run.SaveArguments(stored);
        EXPECT_EQ(s.achive, "295.70");
        EXPECT_EQ(s.score, "2700000");
        EXPECT_EQ(s.remain, "3000");
        EXPECT_EQ(s.adr, "95.00");
        EXPECT_EQ(s.ads, "40");
        EXPECT_EQ(s.rank, "S");
        // The stored count is passed on without adding this play; ReadCourseList::SavedText adds
        // the one when it writes.
        EXPECT_EQ(s.playcnt, c.playcnt);
        EXPECT_EQ(s.isScoreBest, c.scoreBest);
        EXPECT_EQ(s.isAdrBest, c.adrBest);
    }
}

}  // namespace
}  // namespace korvex
