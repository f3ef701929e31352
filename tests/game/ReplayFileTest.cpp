// The replay file: what is written reads back the same, every kind of input included; and what
// is not a whole replay of a known format (cut short anywhere, a byte changed anywhere, a newer
// format, values out of range behind a good checksum) is refused with a reason, never read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scoring/ReplayFile.h"

namespace korvex {
namespace {

using K = InputEvent::Kind;
using P = ReplayEvent::Phase;

// Builds one input at a time given in seconds. The position stays at the origin for kinds that
// have none, such as keys.
ReplayEvent Event(P phase, double seconds, K kind, int id, Vector2 at = {}) {
    ReplayEvent e;
    e.phase = phase;
    // Rounded, not cut: a product such as 300.123456789 * 1e9 can land just below the whole
    // number, and a cast would then lose a nanosecond.
    e.timeNs = std::llround(seconds * 1e9);
    e.input.kind = kind;
    e.input.id = id;
    e.input.position = at;
    return e;
}

// A replay with values that differ from field to field, so that one dropped or swapped while
// encoding shows up when the whole is compared.
ReplayData Sample() {
    ReplayData r;
    r.chartSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    r.difficulty = 4;
    r.song = "score/Folder/曲";
    r.gameVersion = "1.2.3";
    r.playedAt = 1700000123;
    r.first = 0.25f;
    r.wait = -0.5f;
    r.seek = 1.5f;
    // A valid table holds 1 to 8 once each; RefusalsSayWhy breaks exactly this.
    r.randomPos = {4, 1, 8, 2, 7, 3, 6, 5};
    r.practice = {true, 30, 20, 0.75f};
    PlaySettings s;
    s.Set(ConfKeys::conf_Hispeed, 7.5f);
    s.Set(ConfKeys::conf_Life, 300);
    s.Set(ConfKeys::conf_JudgeTiming, -1.5f);
    r.KeepSettings(s);
    KeyBindings bindings = Input::DefaultBindings();
    bindings[0].key = KeyCode::J;
    bindings[0].pad = KeyCode::PadRightTrigger;
    bindings[8].extras = {KeyCode::P, KeyCode::F1};
    r.bindings = bindings;
    r.result.score = 1000123.5f;
    r.result.achievement = 101.0f;
    r.result.rank = "SSS+";
    r.result.counts = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 9}, {10, 0, 0, 0}, {0, 11, 0, 0}}};
    r.result.fast = 12;
    r.result.late = 13;
    r.result.maxCombo = 900;
    r.result.totalCombo = 1000;
    r.result.additionalScore = 55;
    r.result.adRate = 97.5f;
    r.result.life = 250;
    r.result.fc = true;
    // The times don't simply rise: two inputs share 0.0, the paused ones fall from 1.1 to 0.1, and
    // play resumes at the 2.75 where it stopped. The format must carry steps of zero and steps
    // backwards.
    r.events = {Event(P::LEAD_IN, 0.2, K::FingerDown, 3, {1.25f, -2.5f}),
                Event(P::PLAY, 0.0, K::FingerMove, 3, {1.5f, -2.0f}),
                Event(P::PLAY, 0.0, K::KeyDown, static_cast<int>(KeyCode::W)),
                Event(P::PLAY, 1.0000001, K::FingerUp, 3, {1.5f, -2.0f}),
                Event(P::PLAY, 2.5, K::MouseDown, 0, {-3.7f, 7.85f}),
                Event(P::PLAY, 2.75, K::MouseMove, 0, {-3.6f, 7.8f}),
                Event(P::PAUSED, 0.4, K::MouseUp, 0, {-3.6f, 7.8f}),
                Event(P::PAUSED, 1.1, K::MouseDown, 2, {0, 0}),
                Event(P::PAUSED, 0.1, K::KeyUp, static_cast<int>(KeyCode::W)),
                Event(P::PLAY, 2.75, K::FingerCancel, 9),
                Event(P::PLAY, 300.123456789, K::FingerDown, 0, {0.001f, 4.0f})};
    return r;
}

// An empty string means the bytes were accepted. A refusal that gives no reason looks the same, so
// tests for a non-empty result catch that too.
std::string Reason(std::string_view bytes) {
    ReplayData r;
    std::string error;
    return ReplayFile::Decode(bytes, r, error) ? std::string() : error;
}

// The bytes with the checksum made right again, as a tool that knew the format could write.
std::string Resealed(std::string bytes) {
    // The checksum covers everything but the last four bytes, which hold it lowest byte first. The
    // input needs at least four bytes, or the subtraction wraps around.
    const std::uint32_t crc = ReplayFile::Crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const ReplayData r = Sample();
    const std::string bytes = ReplayFile::Encode(r);
    ReplayData back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Decode(bytes, back, error)) << error;
    EXPECT_EQ(back, r);
    EXPECT_NEAR(back.PlaySeconds(), 300.123456789, 1e-9);
    // Applied to a snapshot, the settings come back, and never auto play.
    PlaySettings s;
    // Switched on beforehand, so that the 0 at the end proves ApplySettings cleared it and did not
    // just leave a default.
    s.Set(ConfKeys::conf_Auto, 1);
    back.ApplySettings(s);
    EXPECT_EQ(s[ConfKeys::conf_Hispeed], 7.5f);
    EXPECT_EQ(s[ConfKeys::conf_Life], 300);
    EXPECT_EQ(s[ConfKeys::conf_Auto], 0);
}

TEST(ReplayFileTest, InputsTakeAFewBytesEach) {
    ReplayData r = Sample();
    r.events.clear();
    // The size without inputs is taken off below, so that only the inputs are measured.
    const std::size_t empty = ReplayFile::Encode(r).size();
    for (int i = 0; i < 1000; ++i) {
        // Times alternate between steps of 0.05 and 0.2 seconds. Six bytes an input leave no room
        // for a time written out as eight whole bytes.
        r.events.push_back(Event(P::PLAY, 0.25 * i, K::KeyDown, static_cast<int>(KeyCode::W)));
        r.events.push_back(Event(P::PLAY, 0.25 * i + 0.05, K::KeyUp, static_cast<int>(KeyCode::W)));
    }
    const std::size_t keys = ReplayFile::Encode(r).size() - empty;
    EXPECT_LE(keys, 2000u * 6);
    // The same 2000 times, now as touches: two floats take 8 bytes, which leaves the 6 allowed for
    // a key.
    for (ReplayEvent& e : r.events) e.input = {K::FingerDown, 1, {1.0f, 2.0f}};
    const std::size_t touches = ReplayFile::Encode(r).size() - empty;
    EXPECT_LE(touches, 2000u * 14);
}

TEST(ReplayFileTest, ACutOrAChangedByteAnywhereIsRefused) {
    const std::string bytes = ReplayFile::Encode(Sample());
    // n stops one short of the size, so each prefix is a real cut, the empty one included.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(Reason(bytes.substr(0, n)).empty());
        std::string changed = bytes;
        // Flipping a bit changes the byte whatever it was; writing a fixed value could leave it as
        // it is.
        changed[n] = static_cast<char>(changed[n] ^ 0x10);
        EXPECT_FALSE(Reason(changed).empty());
    }
    EXPECT_FALSE(Reason(bytes + "x").empty());
}

TEST(ReplayFileTest, RefusalsSayWhy) {
    const std::string good = ReplayFile::Encode(Sample());
    std::string future = good;
    // Byte 4, behind the four of the magic, is the format number. The checksum is left wrong here,
    // so the expected reason also shows that the format is looked at before the checksum.
    future[4] = 2;
    std::string zero = good;
    zero[4] = 0;
    // A difficulty of 9, right behind the hash, under a good checksum.
    std::string difficulty = good;
    // Four bytes of magic and one of format come first, then the 64 hex digits packed into 32
    // bytes, which puts the difficulty at index 37.
    difficulty[5 + 32] = 9;
    ReplayData nan = Sample();
    // Encode writes bad values as they are and seals them with a good checksum, so it is Decode
    // that has to find them.
    nan.events[1].input.position.x = std::numeric_limits<float>::quiet_NaN();
    ReplayData table = Sample();
    // Every value is within 1 to 8, but 1 comes twice and 8 is missing.
    table.randomPos = {1, 1, 2, 3, 4, 5, 6, 7};
    ReplayData key = Sample();
    key.events[2].input.id = 999;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"other file", "&title=a chart\r\n", "not a replay"},
        {"only the magic", "KRPL", "cut short"},
        {"newer format", future, "newer version of the game (replay format 2"},
        {"format 0", Resealed(zero), "damaged"},
        {"checksum", good.substr(0, good.size() - 1) + "\x01", "checksum"},
        {"difficulty", Resealed(difficulty), "difficulty"},
        {"position", ReplayFile::Encode(nan), "not a number"},
        {"random table", ReplayFile::Encode(table), "random table"},
        {"key", ReplayFile::Encode(key), "finger, button or key"},
        {"bytes after the inputs", Resealed(good.substr(0, good.size() - 4) + "\xff\xff\x03" + "0000"),
         "after the last input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = Reason(c.bytes);
        // Only a part of the message is looked for, so the wording around it may change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(ReplayFileTest, AHugeCountIsRefusedBeforeAnythingIsAllocated) {
    ReplayData r = Sample();
    r.events.clear();
    std::string bytes = ReplayFile::Encode(r);
    // The event count is the last byte before the checksum: make it 2^62.
    bytes =
        bytes.substr(0, bytes.size() - 5) + std::string("\x80\x80\x80\x80\x80\x80\x80\x80\x40", 9) + "0000";
    // Each byte carries seven bits: eight of 0x80 add nothing but say that more follows, and 0x40
    // is bit 6 on top of 56 shifted, so 2^62. The five bytes dropped are the one-byte count of 0
    // and the checksum, for which "0000" makes room again. The reason "cut short" shows the count
    // is held against the bytes left.
    const std::string why = Reason(Resealed(bytes));
    EXPECT_NE(why.find("cut short"), std::string::npos) << why;
}

}  // namespace
}  // namespace korvex
