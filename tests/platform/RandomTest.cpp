/*
 * Checks the seeded generator for repeatable sequences, even spread and results that stay within
 * bounds for odd ranges, and the GUID maker for form and uniqueness. The generator tests use fixed
 * seeds, so they draw the same numbers on every run; the GUID test takes no seed and checks only
 * properties that hold for any output.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "platform/Random.h"
#include "platform/StdRandom.h"

namespace korvex {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    StdRandom a(1234), b(1234), c(99);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.Range(0, 1000));
        sb.push_back(b.Range(0, 1000));
        sc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Seeding again after 50 draws must restart the sequence from its beginning, with nothing
    // carried over.
    a.Seed(1234);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), sa[i]);
}

// The shuffle of the random placement draws 0..7; every value must come up about equally.
TEST(RandomTest, IntegersCoverTheHalfOpenRangeEvenly) {
    StdRandom r(7);
    int counts[8] = {};
    const int draws = 80000;
    for (int i = 0; i < draws; ++i) {
        int v = r.Range(0, 8);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 8);
        ++counts[v];
    }
    // Each value is expected 10000 times, give or take 1000.
    for (int c : counts) EXPECT_NEAR(c, draws / 8, draws / 8 / 10);
}

TEST(RandomTest, EdgeRangesNeverLeaveTheirBounds) {
    StdRandom r(3);
    // An empty or reversed range gives min, so {5, 3} yields 5. The widest case spans more values
    // than an int can count, so max - min must not be computed in int.
    struct IntCase {
        int min, max, lo, hi;  // result in [lo, hi]
    } const ints[] = {
        {5, 5, 5, 5},
        {5, 3, 5, 5},
        {-3, -2, -3, -3},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
    };
    for (const IntCase& c : ints) {
        for (int i = 0; i < 200; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
        }
    }

    // Nothing lies between these two floats, so scaling a random fraction can round up to max,
    // which is excluded; the result must still be 1.
    const float one = 1.0f, next = std::nextafter(1.0f, 2.0f);
    struct FloatCase {
        float min, max, lo, hi;
    } const floats[] = {
        {0.0f, 1.0f, 0.0f, std::nextafter(1.0f, 0.0f)},
        {one, next, one, one},  // one representable value inside
        {-1e30f, 1e30f, -1e30f, std::nextafter(1e30f, 0.0f)},
        {2.0f, 2.0f, 2.0f, 2.0f},
        {3.0f, -3.0f, 3.0f, 3.0f},
        {NAN, 1.0f, 1.0f, 1.0f},
        {0.5f, INFINITY, 0.5f, 0.5f},
        {-INFINITY, INFINITY, 0.0f, 0.0f},
    };
    for (const FloatCase& c : floats) {
        for (int i = 0; i < 2000; ++i) {
            float v = r.Range(c.min, c.max);
            ASSERT_FALSE(std::isnan(v)) << c.min << ".." << c.max;
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, GuidsAreVersion4LowercaseAndDistinct) {
    // 8-4-4-4-12 lowercase hex, version digit 4, variant digit 8, 9, a or b.
    auto wellFormed = [](const std::string& g) {
        for (size_t i = 0; i < g.size(); ++i) {
            // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23. The version
            // digit then opens the third group at 14 and the variant digit the fourth at 19. The
            // length must be checked beforehand, since those two are indexed directly.
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            bool hex = (g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f');
            if (dash ? g[i] != '-' : !hex) return false;
        }
        return g[14] == '4' && std::string_view("89ab").find(g[19]) != std::string_view::npos;
    };
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 2000; ++i) {
        std::string g = NewGuid();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(wellFormed(g)) << g;
        variants.insert(g[19]);
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(variants.size(), 4u);  // all of 8, 9, a, b occur: the variant bits are not over-masked
}

}  // namespace
}  // namespace korvex
