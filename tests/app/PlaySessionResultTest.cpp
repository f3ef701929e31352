// One play session through the result screen and a retry from it, in the headless host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/PlaySession.h"
#include "core/Define.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameSession.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" line ends as stored, and the searches below need them. A file that
// can't be opened reads as an empty string, so a missing record shows up as a failed search.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PlaySessionResultTest, ARetryFromTheResultPlaysAgainAndKeepsBothPlays) {
    const fs::path dir = fs::temp_directory_path() / ("korvex-retry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Taps");
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", dir / "Taps" / "maidata.txt");
    {
        // Everything that uses the session lives in this inner block, so the session and its host
        // are gone before the folder is removed at the end.
        PlayRequest r;
        r.chart = (dir / "Taps" / "maidata.txt").string();
        r.dataDir = (dir / "data").string();
        // The static_cast to HeadlessHost further down is unchecked and relies on headless being
        // set here.
        r.headless = r.noAudio = true;
        // Four PERFECTs, 30 ms late.
        const char* script =
            "0.03 0 down A1\n0.08 0 up A1\n0.53 1 down A3\n0.58 1 up A3\n"
            "1.03 2 down A5\n1.08 2 up A5\n1.53 3 down A7\n1.58 3 up A7\n";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the session reads it.
        std::ofstream(dir / "touches.txt") << script;
        r.touchesFile = (dir / "touches.txt").string();
        PlaySession session(std::move(r));
        ASSERT_TRUE(session.Open() && session.Run()) << session.failure().message;
        // Held by reference, so the same object shows the first play's results now and the second
        // play's after the retry.
        PlayOutcome& outcome = session.session().outcome;
        ASSERT_TRUE(outcome.record);
        EXPECT_TRUE(outcome.record->isHiscore);
        EXPECT_EQ(outcome.results.BestScore, 2000);
        outcome.record.reset();  // to see the second result screen keep its play

        // Button 4 and "OK": the game screen again, this time without touches.
        auto& host = static_cast<HeadlessHost&>(session.host());
        // posPOINTS counts from 0, so index 3 is button 4. Tap takes screen coordinates, hence the
        // conversion from world space.
        const Vector2 a4 = host.WorldToScreen({Define::posPOINTS[3].x, Define::posPOINTS[3].y});
        host.Tap(host.hostTime() + 0.05, 0, a4);
        ASSERT_TRUE(host.RunUntil([&] { return host.dialogs().isOpen(); }, 2.0));
        ASSERT_TRUE(host.headlessDialogs().Answer(true));
        ASSERT_TRUE(host.RunUntil([&] { return host.scenes().activeScene().name() == "Game"; }, 5.0));
        // Waiting for the scene name alone could end before the play is kept. Because the record
        // was reset above, has_value() can only mean the second play's record.
        ASSERT_TRUE(host.RunUntil(
            [&] { return host.scenes().activeScene().name() == "Result" && outcome.record.has_value(); },
            60.0));
        EXPECT_EQ(outcome.results.MissCnt[0], 4);
        EXPECT_EQ(outcome.results.PerfectCnt[0], 0);
        // Four misses don't beat the first play, so the best score stays at its 2000 while the
        // play count still goes up to 2.
        EXPECT_FALSE(outcome.record->isHiscore);
        EXPECT_EQ(outcome.results.BestScore, 2000);
        const std::string file = ReadAll(dir / "data" / "save" / "Taps" / "achisav.txt");
        EXPECT_NE(file.find("&played1=2\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("&score1=2000\r\n"), std::string::npos) << file;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvex
