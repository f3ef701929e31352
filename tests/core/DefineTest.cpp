/*
 * Pins the shared constants that other code reads by index or by number: ring positions, colour
 * tables, the data folder and enumeration values. Positions are checked against angles and radii
 * worked out here, while the enumeration values are compared with literal numbers, so inserting an
 * enumerator ahead of one of them fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Define.h"

namespace korvex {

TEST(DefineTest, PointsLieOnTheirRingsClockwiseFromTwelve) {
    const auto& p = Define::posPOINTS;
    EXPECT_EQ(p[Define::C].x, 0.0f);
    EXPECT_EQ(p[Define::C].y, 0.0f);
    EXPECT_EQ(p[Define::C].z, 0.0f);
    for (int k = 0; k < 8; ++k) {
        const double angle = (22.5 + 45.0 * k) * M_PI / 180.0;  // clockwise from straight up
        EXPECT_NEAR(std::hypot(p[k].x, p[k].y), 3.97, 0.005) << k;
        EXPECT_NEAR(std::hypot(p[8 + k].x, p[8 + k].y), 1.98, 0.005) << k;
        // Passing x before y measures the angle clockwise from straight up. atan2 answers within
        // half a turn either way, so remainder folds the expected angle alike: k = 7 gives 337.5
        // degrees, compared as -22.5.
        EXPECT_NEAR(std::atan2(p[k].x, p[k].y), std::remainder(angle, 2 * M_PI), 0.01) << k;
        EXPECT_EQ(p[k].z, 0.0f);
    }
    EXPECT_EQ(Define::posSENSORS.size(), 16u);
    EXPECT_FLOAT_EQ(Define::posSENSORS[3].x, 1.36f);
    EXPECT_FLOAT_EQ(Define::posSENSORS[3].y, -3.27f);
    EXPECT_FLOAT_EQ(Define::posSENSORS[14].x, -1.635f);
    EXPECT_FLOAT_EQ(Define::posSENSORS[14].y, 0.68f);
}

TEST(DefineTest, ColourTablesDifferOnlyAtRemaster) {
    for (int d = 0; d < Define::DIFFICULT_MAX; ++d) {
        if (d == static_cast<int>(Define::DIFFICULT::REMASTER)) {
            EXPECT_EQ(Define::LEVEL_COLORS[d], (Color{1, 1, 1, 1}));
            EXPECT_EQ(Define::JUDGELINE_COLORS[d], (Color{1, 0, 1, 1}));
        } else {
            EXPECT_EQ(Define::LEVEL_COLORS[d], Define::JUDGELINE_COLORS[d]) << d;
        }
    }
}

TEST(DefineTest, FolderPathsAgreeAndFollowTheOverride) {
    // The override outlives this test, so the old path is kept and put back at the end for the
    // tests that run later.
    const std::string before = Define::FolderPath();
    EXPECT_EQ(Define::FolderPath(), Define::iOSFolderPath());
    Define::SetFolderPath("/tmp/korvex-define-test");
    EXPECT_EQ(Define::FolderPath(), "/tmp/korvex-define-test");
    EXPECT_EQ(Define::iOSFolderPath(), Define::FolderPath());
    Define::SetFolderPath(before);
}

TEST(DefineTest, EnumerationValues) {
    EXPECT_EQ(static_cast<int>(Define::JUDGE::MISS), 21);
    EXPECT_EQ(static_cast<int>(Define::JUDGE::BREAKLATE1000), 20);
    EXPECT_EQ(static_cast<int>(Define::JUDGENOTE_TYPE::EX_STAR), 8);
    EXPECT_EQ(static_cast<int>(Define::DIFFICULT::UTAGE), 6);
    EXPECT_EQ(static_cast<int>(Define::SE_UI::MAX), 4);
    EXPECT_STREQ(Define::PointName(Define::B8), "B8");
    EXPECT_STREQ(Define::JudgeNoteTypeName(Define::JUDGENOTE_TYPE::STARBREAK), "STARBREAK");
}

}  // namespace korvex
