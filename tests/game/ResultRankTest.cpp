// The rank of a play from its achievement, and the two theoretical overrides.
#include <gtest/gtest.h>

#include <cmath>

#include "scoring/ResultRank.h"

namespace korvex {
namespace {

TEST(ResultRankTest, AchievementBoundaries) {
    // Lower limits belong to the higher rank: 99.5 is SS+ and 99.49 is SS. NaN fails every
    // comparison with a limit and so ends at F.
    struct Case {
        float a;
        const char* rank;
    } cases[] = {
        {101.5f, "SSS"}, {100, "SSS"},  {99.99f, "SS+"}, {99.5f, "SS+"},  {99.49f, "SS"}, {99, "SS"},
        {98.99f, "S+"},  {98, "S+"},    {97, "S"},       {96.99f, "AAA"}, {94, "AAA"},    {93.99f, "AA"},
        {90, "AA"},      {80, "A"},     {79.99f, "B"},   {60, "B"},       {59.99f, "C"},  {40, "C"},
        {20, "D"},       {19.99f, "E"}, {10, "E"},       {9.99f, "F"},    {0, "F"},       {NAN, "F"},
    };
    for (const Case& c : cases) {
        // Scores apart from the theoretical one: no override.
        EXPECT_EQ(ResultRank({c.a, 1000, 2000, false, 0}), c.rank) << c.a;
        // All perfect with a rate of 96.99 stays just under the 97 that rank X needs, so the
        // achievement still decides.
        EXPECT_EQ(ResultRank({c.a, 1000, 2000, true, 96.99f}), c.rank) << c.a;
    }
}

TEST(ResultRankTest, TheoreticalScoreAndAllPerfectOverrides) {
    // The play lists achievement, score, theoretical score, all perfect and rate. Reaching the
    // theoretical score gives SSS+, or X+ when the rate is 100 as well. All perfect with a rate of
    // at least 97 gives X.
    struct Case {
        const char* name;
        RankInput play;
        const char* rank;
    } cases[] = {
        {"theoretical, critical off", {101.33f, 7600, 7600, true, 0}, "SSS+"},
        {"all perfect, rate 97.5, two 2550 breaks", {101.32f, 7500, 7600, true, 97.5f}, "X"},
        {"all perfect, rate 97", {100, 7500, 7600, true, 97}, "X"},
        {"theoretical in critical mode", {101.33f, 7600, 7600, true, 100}, "X+"},
        {"rate without all perfect", {100, 7590, 7600, false, 99}, "SSS"},
        // Nothing to score: no theoretical play to speak of.
        {"empty chart", {0, 0, 0, true, 0}, "F"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResultRank(c.play), c.rank) << c.name;
}

TEST(ResultRankTest, RankOrder) {
    // A smaller index is a better rank. An unknown rank gives -1, which would sort ahead of X+, so
    // a caller has to test for it before comparing.
    EXPECT_EQ(RankIndex("X+"), 0);
    EXPECT_EQ(RankIndex("SSS+"), 2);
    EXPECT_EQ(RankIndex("F"), 15);
    EXPECT_EQ(RankIndex("-"), -1);
    EXPECT_EQ(RankIndex(""), -1);
    EXPECT_LT(RankIndex("S+"), RankIndex("S"));
}

}  // namespace
}  // namespace korvex
