// Notes sleep until shortly before they are needed (NoteWaker). A chart played with every note
// awake from the start and with sleeping notes must sound, judge and score the same, frame for
// frame: stops, speed changes, every note kind and slide shape, touches on time, early, late and
// missing, and the star heads' turning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/PlaySession.h"
#include "core/Define.h"
#include "notes/NotesObject.h"
#include "platform/AudioSystem.h"
#include "platform/headless/HeadlessAudioMixer.h"
#include "platform/headless/HeadlessAudioSystem.h"

namespace korvex {
namespace {

// A chart with stops and speed tags among taps, holds, breaks, EX notes, each pairs, slides,
// touch notes and touch holds.
std::string MixedChart() {
    const char* cells[] = {"1",         "2x",         "3b",       "4h[4:1]",  "5/1",
                           "6-2[4:1]",  "7^1[4:1]",   "8v3[8:3]", "1<6[4:1]", "2pp6[4:1]",
                           "3w7[4:1]",  "4b-8[4:1]",  "5$",       "6xh[8:1]", "7s3[4:1]*z3[4:1]",
                           "8V24[4:1]", "1-4q7[2:1]", "2bh[4:1]", "A2",       "B3",
                           "Ch[4:1]",   "E5f",        "D2/1",     "1bx",      "3`4",
                           "E1h[#0.3]"};
    std::string s = "&title=sleep\n&first=1\n&lv_1=1\n&inote_1=(150){8}";
    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i) {
        std::string cell = cells[rng() % (sizeof cells / sizeof cells[0])];
        if (i % 50 == 20) cell = "<STOP=8:1>" + cell;
        if (i % 70 == 35) cell = "<HS*" + std::to_string(1 + static_cast<int>(rng() % 3)) + ">" + cell;
        if (i % 70 == 60) cell = "<HS*1>" + cell;
        s += cell + ",";
        if (i % 8 == 7) s += "\n";
    }
    return s + "E\n";
}

// Presses on the rim buttons near the notes' times, some early, some late, some missing.
std::vector<ScriptedTouch> Presses() {
    std::vector<ScriptedTouch> out;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-0.12, 0.12);
    for (int i = 0; i < 400; ++i) {
        if (rng() % 5 == 0) continue;
        const double t = 1.0 + i * 0.2 + jitter(rng);
        const int button = 1 + static_cast<int>(rng() % 8);
        const Vector2 at{Define::posPOINTS[button - 1].x, Define::posPOINTS[button - 1].y};
        out.push_back({t, i % 10, ScriptedTouch::Action::Down, at});
        out.push_back({t + 0.05 + (rng() % 4) * 0.1, i % 10, ScriptedTouch::Action::Up, at});
    }
    return out;
}

struct Outcome {
    std::vector<std::string> sounds;  // clip @ host time, in order
    std::string result;
    std::vector<std::string> frames;  // PNG bytes of screenshots along the play
};

std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Outcome PlayOnce(const std::string& file, bool sleeping, bool autoPlay,
                 std::optional<PracticeRequest> practice = std::nullopt) {
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    NotesObject::Sleep = sleeping;
    PlayRequest r;
    r.chart = file;
    r.headless = r.noAudio = true;
    r.autoPlay = autoPlay;
    // Each play starts from no records, so both keep and print the same.
    std::filesystem::remove_all(dir / "data");
    r.dataDir = (dir / "data").string();
    r.options = {{"conf_StarRote", "1"}};
    if (!autoPlay) r.touches = Presses();
    r.practice = practice;
    constexpr int kShots = 12;
    // In practice the shots fall inside the stretch.
    const double from = practice ? practice->start + 1.0 : 3.0;
    const double every = practice ? (practice->length - 2.0) / kShots : 6.37;
    for (int i = 0; i < kShots; ++i)
        r.shots.emplace_back(from + i * every, (dir / ("shot" + std::to_string(i) + ".png")).string());
    PlaySession session(std::move(r));
    Outcome o;
    const bool played = session.Open() && session.Run();
    EXPECT_TRUE(played) << session.failure().message;
    if (!played) return o;
    auto& audio = static_cast<HeadlessAudioSystem&>(session.host().audio());
    for (const AudioPlayRecord& p : audio.plays())
        o.sounds.push_back(p.clip + " @ " + std::to_string(p.hostTime));
    o.result = session.ResultJson();
    // The replay's file is named by the wall clock's second: the rest of the path must agree.
    if (const auto at = o.result.find("/replays/"); at != std::string::npos)
        o.result.erase(at + 9, o.result.find('"', at) - at - 9);
    for (int i = 0; i < kShots; ++i)
        o.frames.push_back(ReadBytes(dir / ("shot" + std::to_string(i) + ".png")));
    NotesObject::Sleep = true;
    return o;
}

TEST(SleepingNotesTest, PlaysExactlyAsWithEveryNoteAwake) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvex_sleep_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "maidata.txt").string();
    std::ofstream(file, std::ios::binary) << MixedChart();
    for (const bool autoPlay : {true, false}) {
        SCOPED_TRACE(autoPlay ? "auto play" : "scripted touches");
        const Outcome awake = PlayOnce(file, false, autoPlay);
        const Outcome sleeping = PlayOnce(file, true, autoPlay);
        EXPECT_GT(awake.sounds.size(), 300u);
        EXPECT_EQ(awake.sounds, sleeping.sounds);
        EXPECT_EQ(awake.result, sleeping.result);
        for (size_t i = 0; i < awake.frames.size(); ++i) {
            EXPECT_FALSE(awake.frames[i].empty());
            EXPECT_TRUE(awake.frames[i] == sleeping.frames[i]) << "screenshot " << i << " differs";
        }
    }
    std::filesystem::remove_all(dir);
}

// A practice stretch starts with the clock well inside the chart and runs at another speed: the
// notes before it are done at once, the ones after it wake as they come.
TEST(SleepingNotesTest, APracticeStretchPlaysExactlyAsWithEveryNoteAwake) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("korvex_sleep_practice_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "maidata.txt").string();
    std::ofstream(file, std::ios::binary) << MixedChart();
    for (const bool autoPlay : {true, false}) {
        SCOPED_TRACE(autoPlay ? "auto play" : "scripted touches");
        const PracticeRequest practice{30, 20, 1.5f};
        const Outcome awake = PlayOnce(file, false, autoPlay, practice);
        const Outcome sleeping = PlayOnce(file, true, autoPlay, practice);
        EXPECT_GT(awake.sounds.size(), 50u);
        EXPECT_EQ(awake.sounds, sleeping.sounds);
        EXPECT_EQ(awake.result, sleeping.result);
        EXPECT_NE(awake.result.find("\"practice\""), std::string::npos);
        for (size_t i = 0; i < awake.frames.size(); ++i) {
            EXPECT_FALSE(awake.frames[i].empty());
            EXPECT_TRUE(awake.frames[i] == sleeping.frames[i]) << "screenshot " << i << " differs";
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvex
