// Watching replays in the game: the result screen's "watch replay" plays the play just kept and
// shows its very result without keeping anything, and a replay places its notes by the random
// table its play had, whatever the host's own random numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/PlaySession.h"
#include "app/TouchScript.h"
#include "core/Define.h"
#include "gameplay/CreateNotes.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/desktop/SqlitePreferences.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ReplayFile.h"
#include "state/GameSession.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Builds a fresh data directory holding just the taps song. Each test passes its own name, so
// their saves and replays stay apart within the process's folder.
fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("korvex-watch-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "score" / "Taps");
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", dir / "score" / "Taps" / "maidata.txt");
    return dir;
}

PlayRequest Request(const fs::path& dir) {
    PlayRequest r;
    r.song = (dir / "score" / "Taps").string();
    r.dataDir = dir.string();
    r.headless = r.noAudio = true;
    r.touches = *ParseTouchScript(
        "0.013 0 down A1\n0.06 0 up A1\n0.47 1 down A3\n0.5 1 up A3\n1.04 2 down A5\n1.3 2 up A5\n");
    return r;
}

// Cuts the JSON before its record, which differs between a play and a replay of it: only the play
// is saved and has a replay path. Without a record the whole text comes back.
std::string Result(const std::string& json) {
    return json.substr(0, json.find(", \"record\""));
}

// Searches only the active scene, so callers first wait for JudgeStart, when the game scene is up,
// and read the table before the play runs on to its end. The scene owns the object; null means
// none was found.
const CreateNotes* Driver(HeadlessHost& host) {
    for (GameObject* root : host.scenes().activeScene().GetRootGameObjects()) {
        if (const auto* driver = root->GetComponentInChildren<CreateNotes>()) return driver;
    }
    return nullptr;
}

TEST(ReplayWatchTest, TheResultScreenWatchesThePlayJustKept) {
    const fs::path dir = Scratch("result");
    PlaySession session(Request(dir));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    ASSERT_TRUE(session.Run()) << session.failure().message;
    const std::string played = Result(session.ResultJson());
    // A reference to the live session: the checks after the replay read its new state through it,
    // while `played` and `records` are copies from before.
    const GameSession& game = session.session();
    ASSERT_TRUE(game.outcome.record);
    ASSERT_FALSE(game.outcome.record->replayPath.empty());
    const std::string records = *Files::ReadText((dir / "save" / "Taps" / "achisav.txt").string());

    // Button 3 on the result screen.
    auto& host = static_cast<HeadlessHost&>(session.host());
    // Slightly ahead of the host's clock, so that the press still lies in the future when the host
    // runs on. Index 2 is button 3, as the array counts from 0.
    const double at = host.hostTime() + 0.01;
    host.ScriptTouch(at, Host::TouchAction::Down, 9, Define::posSENSORS[2]);
    host.ScriptTouch(at + 0.1, Host::TouchAction::Up, 9, Define::posSENSORS[2]);
    ASSERT_TRUE(host.RunUntil([&] { return host.scenes().activeScene().name() == "Game"; }, 10));
    EXPECT_TRUE(game.song.replay);
    // The first play's record may not be the one to look at, so the wait goes on until a record
    // marked as watched turns up.
    ASSERT_TRUE(host.RunUntil([&] { return game.outcome.record && game.outcome.record->watched; }, 60));
    EXPECT_EQ(Result(session.ResultJson()), played);
    // Nothing was kept: the record file and the one replay are as the play left them.
    EXPECT_EQ(*Files::ReadText((dir / "save" / "Taps" / "achisav.txt").string()), records);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir / "save" / "Taps" / "replays"), fs::directory_iterator{}),
        1);
    EXPECT_TRUE(game.outcome.record->replayPath.empty());
}

TEST(ReplayWatchTest, AReplayPlacesItsNotesByItsOwnRandomTable) {
    const fs::path dir = Scratch("random");
    PlayRequest r = Request(dir);
    r.options = {{"conf_Mirror", "2"}};
    std::string path;
    std::array<int, 8> played{};
    {
        // The block ends this session before the next one opens; the table and the path are copied
        // out because they are needed after it.
        PlaySession session(r);
        ASSERT_TRUE(session.Open()) << session.failure().message;
        auto& host = static_cast<HeadlessHost&>(session.host());
        ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30));
        played = Driver(host)->RandomPos;
        ASSERT_TRUE(session.Run()) << session.failure().message;
        path = session.session().outcome.record->replayPath;
    }
    ReplayData replay;
    std::string error;
    ASSERT_TRUE(ReplayFile::Read(path, replay, error)) << error;
    EXPECT_EQ(replay.randomPos, played);
    // As a window play would have drawn it: another table than this host's seed gives.
    replay.randomPos = {8, 6, 4, 2, 7, 5, 3, 1};
    // If both tables were equal, the last check would pass even for a replay that ignored its own.
    ASSERT_NE(replay.randomPos, played);
    // Encodes the whole replay anew, since a file with single bytes changed may be refused as
    // damaged.
    ASSERT_TRUE(Files::WriteText(path, ReplayFile::Encode(replay)));

    // Names no song, mirror option or touches: what the play needs of them has to come from the
    // replay and the data directory.
    PlayRequest watch;
    watch.replayFile = path;
    watch.dataDir = dir.string();
    watch.headless = watch.noAudio = true;
    PlaySession session(watch);
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30));
    EXPECT_EQ(Driver(host)->RandomPos, replay.randomPos);
}

// Keys press the buttons the play bound them to: a replay of a play on J, K, L and ; (buttons 1,
// 3, 5 and 7) gives the same result after the player has gone back to the usual keys.
TEST(ReplayWatchTest, KeysPressTheButtonsTheyWereBoundToInThePlay) {
    const fs::path dir = Scratch("keys");
    const std::string store = (dir / "prefs.sqlite").string();
    const char* const bound[4][2] = {
        {"Key_Button1", "J"}, {"Key_Button3", "K"}, {"Key_Button5", "L"}, {"Key_Button7", ";"}};
    {
        // The block closes the store before the session opens the same file.
        auto prefs = SqlitePreferences::Open(store);
        ASSERT_TRUE(prefs) << prefs.error();
        for (const auto& b : bound) (*prefs)->SetString(b[0], b[1]);
    }
    PlayRequest r = Request(dir);
    // Without touches, the keys below are the play's only input.
    r.touches.clear();
    r.host.storedPreferences = true;
    r.host.preferencesFile = store;
    std::string path, played;
    {
        PlaySession session(r);
        ASSERT_TRUE(session.Open()) << session.failure().message;
        auto& host = static_cast<HeadlessHost&>(session.host());
        ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30));
        const KeyCode keys[4] = {KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::Semicolon};
        // Presses fall 4 ms after the taps at 0, 0.5, 1.0 and 1.5 s, counted from the start of
        // judging, and last 56 ms each. They are all queued before the host runs on.
        for (int k = 0; k < 4; ++k) {
            host.Key(host.hostTime() + 0.5 * k + 0.004, keys[k], true);
            host.Key(host.hostTime() + 0.5 * k + 0.06, keys[k], false);
        }
        ASSERT_TRUE(session.Run()) << session.failure().message;
        played = Result(session.ResultJson());
        path = session.session().outcome.record->replayPath;
    }
    // Shows that the bound keys really hit all four taps; otherwise two plays full of misses would
    // agree as well.
    EXPECT_NE(played.find("\"critical_perfect\": [4, 0, 0, 0]"), std::string::npos) << played;
    {
        auto prefs = SqlitePreferences::Open(store);
        ASSERT_TRUE(prefs) << prefs.error();
        // Removing the entries brings the usual keys back, and the replay below opens this same
        // store, so J, K, L and ; are no longer bound there when it plays.
        for (const auto& b : bound) (*prefs)->DeleteKey(b[0]);
    }
    PlayRequest watch;
    watch.replayFile = path;
    watch.dataDir = dir.string();
    watch.headless = watch.noAudio = true;
    watch.host.storedPreferences = true;
    watch.host.preferencesFile = store;
    PlaySession session(watch);
    ASSERT_TRUE(session.Open()) << session.failure().message;
    ASSERT_TRUE(session.Run()) << session.failure().message;
    EXPECT_EQ(Result(session.ResultJson()), played);
}

}  // namespace
}  // namespace korvex
