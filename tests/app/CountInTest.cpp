// The count-in before the music, in the headless host: as many clicks as the chart's
// "&clock_count=" says (four without it), one beat of the first tempo apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PlaySession.h"
#include "state/PlayState.h"
#include "platform/headless/HeadlessHost.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Host seconds from the session's start until judging starts, for a chart at 60 BPM (a beat is
// a second) with this header line.
double SecondsToMusic(const std::string& header) {
    const fs::path dir = fs::temp_directory_path() / ("korvex-countin-" + std::to_string(::getpid())) /
                         std::to_string(std::hash<std::string>{}(header));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "maidata.txt") << "&title=Count\n" << header << "\n&inote_1=(60){4}1,,,,E\n";
    PlayRequest r;
    r.chart = (dir / "maidata.txt").string();
    r.dataDir = (dir / "data").string();
    r.headless = r.noAudio = true;
    PlaySession session(r);
    EXPECT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    const double start = host.hostTime();
    EXPECT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 60.0)) << header;
    return host.hostTime() - start;
}

TEST(CountInTest, TheChartSetsTheClicks) {
    const double four = SecondsToMusic("");
    struct Case {
        const char* header;
        double beats;  // more than without the key
    } cases[] = {
        {"&clock_count=4", 0}, {"&clock_count=1", -3}, {"&clock_count=0", -4},
        {"&clock_count=7", 3}, {"&clock_count=-2", 0}, {"&clock_count=x", 0},
    };
    for (const Case& c : cases) {
        // One frame either way: the clicks are counted on frame times.
        EXPECT_NEAR(SecondsToMusic(c.header) - four, c.beats, 0.05) << c.header;
    }
}

}  // namespace
}  // namespace korvex
