/*
 * Turns a ReplayData into bytes and back. Encode appends the fields to a Writer in one fixed
 * order, and Decode takes them from a Reader in the same order; nothing in the body names or marks
 * a field, so a change on one side needs its twin on the other. Decode settles the magic, the
 * format and the checksum before it parses the body, then lets Reader keep the first fault and
 * looks at it at the end and in loops. Read adds the file access and puts the path into the error
 * text.
 */
#include "scoring/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/TextFile.h"

#ifndef KORVEX_VERSION
// Used when the build does not define the version; GameVersion returns whichever of the two is in
// force.
#define KORVEX_VERSION "0.0.0"
#endif

namespace korvex {
namespace {

// The limits here and below bound what Decode accepts. Encode cuts its strings, settings and extra
// keys to the same numbers, so raising one only in Encode would produce files that Decode refuses.
constexpr std::size_t kMaxString = 4096;
constexpr std::size_t kMaxKey = 64;
constexpr std::size_t kMaxSettings = 256;
constexpr int kMaxActions = 64;
constexpr std::size_t kMaxExtras = 16;
constexpr int kMaxCount = 10000000;
constexpr int kMaxId = 0xFFFF;
// Field positions beyond this in either direction are refused. The test relies on Reader::Real
// having turned away NaN, which would pass a "greater than" comparison.
constexpr float kMaxPosition = 1e6f;
// The smallest input: head, time, id.
constexpr std::size_t kSmallestEvent = 3;
// In an input's head: its time lies before the previous one of its phase (a new pause's).
constexpr std::uint8_t kBackwards = 0x40;

// Interleaves the signs so that small negative numbers stay short as varints: 0, -1, 1, -2 become
// 0, 1, 2, 3. The right shift yields all ones for a negative value, which flips every bit of the
// doubled number.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Undoes ZigZag: the lowest bit is the sign, the rest the magnitude. For 3, v >> 1 is 1 and the
// mask is -1, so the result is 1 ^ -1 = -2.
std::int64_t UnZigZag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

class Writer {
  public:
    std::string out;
    void Byte(std::uint8_t b) { out += static_cast<char>(b); }
    // Seven bits per byte, lowest first, with the top bit set while more follow. 300 is written as
    // AC 02: the low seven bits 0x2C with the mark, then 300 >> 7 = 2.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) { Varint(ZigZag(v)); }
    void Real(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        // Shifting the bits out by hand fixes the byte order in the file, whatever the order of
        // the machine; Reader::Real puts them together the same way.
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Text(std::string_view s) {
        Varint(s.size());
        out.append(s);
    }
};

// Reads the body; the first problem met stays in `fault`, and every later read gives zeros.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::string fault;
    bool ok() const { return fault.empty(); }
    std::size_t left() const { return bytes_.size() - at_; }

    // Moving to the end makes left() zero, so the reads that follow find no bytes. That is why
    // Decode can read many fields in a row without a check after each; later faults do not replace
    // the first.
    bool Fail(std::string why) {
        if (fault.empty()) fault = std::move(why);
        at_ = bytes_.size();
        return false;
    }
    std::uint8_t Byte() {
        if (at_ >= bytes_.size()) {
            Fail("it is cut short");
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            if (!ok()) return 0;
            // Nine bytes have filled 63 bits by now, so the tenth may add just one more. A larger
            // value, or a further continuation mark, would overflow 64 bits and ends in the
            // failure below.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return v;
        }
        Fail("it is damaged (a number that does not end)");
        return 0;
    }
    std::int64_t Signed() { return UnZigZag(Varint()); }
    // A count or small number from 0 to `max`.
    int Count(int max, const char* what) {
        const std::uint64_t v = Varint();
        // Compared while still 64 bits wide and unsigned; narrowing to int first could turn a huge
        // number into one that looks valid.
        if (v > static_cast<std::uint64_t>(max)) {
            Fail(std::string("it is damaged (") + what + " out of range)");
            return 0;
        }
        return static_cast<int>(v);
    }
    float Real(const char* what) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        // Infinity and NaN are refused here, so callers can compare the value without thinking of
        // them.
        if (!std::isfinite(f)) {
            Fail(std::string("it is damaged (") + what + " is not a number)");
            return 0;
        }
        return f;
    }
    std::string Text(std::size_t max, const char* what) {
        const std::uint64_t n = Varint();
        if (!ok()) return {};
        // The length is checked before any text is copied, which bounds the allocation by both the
        // limit and the bytes present. If it breaks both bounds, the message about a cut file
        // wins.
        if (n > max || n > left()) {
            Fail(n > left() ? "it is cut short" : std::string("it is damaged (") + what + " too long)");
            return {};
        }
        std::string s(bytes_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        if (s.find('\0') != std::string::npos) {
            Fail(std::string("it is damaged (") + what + " holds a zero byte)");
            return {};
        }
        return s;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

const std::array<std::uint32_t, 256>& CrcTable() {
    // Built once, on the first call, and shared afterwards. Each entry is the CRC of one byte
    // value, worked out bit by bit with the reflected polynomial, so that Crc32 can handle a whole
    // byte per step.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Lower-case digits only: HexValue does not handle upper case, and Decode writes the digest back
// in lower case.
bool IsHexDigest(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// Must match ReadResult field for field. Negative counts are stored as 0, because cast to unsigned
// they would become enormous varints that Count refuses.
void WriteResult(Writer& w, const ReplayResult& r) {
    w.Real(r.score);
    w.Real(r.achievement);
    w.Text(r.rank);
    for (const auto& family : r.counts)
        for (int c : family) w.Varint(static_cast<std::uint64_t>(std::max(0, c)));
    w.Varint(static_cast<std::uint64_t>(std::max(0, r.fast)));
    w.Varint(static_cast<std::uint64_t>(std::max(0, r.late)));
    w.Varint(static_cast<std::uint64_t>(std::max(0, r.maxCombo)));
    w.Varint(static_cast<std::uint64_t>(std::max(0, r.totalCombo)));
    w.Real(r.additionalScore);
    w.Real(r.adRate);
    w.Signed(r.life);
    // One bit for each mark: a play with both ap and fc set and failed clear gives 1 | 2 = 3. With
    // three marks the highest valid byte is 7, which ReadResult checks.
    w.Byte(static_cast<std::uint8_t>((r.ap ? 1 : 0) | (r.fc ? 2 : 0) | (r.failed ? 4 : 0)));
}

void ReadResult(Reader& in, ReplayResult& r) {
    r.score = in.Real("the score");
    r.achievement = in.Real("the achievement");
    r.rank = in.Text(8, "the rank");
    for (auto& family : r.counts)
        for (int& c : family) c = in.Count(kMaxCount, "a judgement count");
    r.fast = in.Count(kMaxCount, "the FAST count");
    r.late = in.Count(kMaxCount, "the LATE count");
    r.maxCombo = in.Count(kMaxCount, "the combo");
    r.totalCombo = in.Count(kMaxCount, "the combo");
    r.additionalScore = in.Real("the additional score");
    r.adRate = in.Real("the additional rate");
    const std::int64_t life = in.Signed();
    // Life is the one signed number of the result, since -1 is a valid value. The narrowing below
    // may run after a failure too, but Decode then returns false.
    if (life < -1 || life > kMaxCount) in.Fail("it is damaged (the life out of range)");
    r.life = static_cast<int>(life);
    const std::uint8_t flags = in.Byte();
    if (flags > 7) in.Fail("it is damaged (unknown result marks)");
    r.ap = flags & 1;
    r.fc = flags & 2;
    r.failed = flags & 4;
}

// A key as a binding holds it: None or a known key.
KeyCode KeyOf(Reader& in) {
    const std::uint8_t k = in.Byte();
    if (k >= static_cast<std::uint8_t>(KeyCode::Count)) {
        in.Fail("it is damaged (a bound key)");
        return KeyCode::None;
    }
    return static_cast<KeyCode>(k);
}

// Tells whether an id makes sense for its kind of input. A key event needs a real key, so 0 is
// refused here although KeyOf accepts it for a binding; mouse buttons are 0 to 2, and a move
// carries 0.
bool IdFits(InputEvent::Kind kind, std::uint64_t id) {
    using K = InputEvent::Kind;
    switch (kind) {
        case K::KeyDown:
        case K::KeyUp:
            return id > 0 && id < static_cast<std::uint64_t>(KeyCode::Count);
        case K::MouseDown:
        case K::MouseUp:
            return id < 3;
        case K::MouseMove:
            return id == 0;
        default:
            return id <= static_cast<std::uint64_t>(kMaxId);
    }
}

}  // namespace

// The register starts as all ones and is inverted at the end, as the standard asks. The ASCII text
// "123456789" gives 0xCBF43926, a handy check after any change here.
std::uint32_t ReplayFile::Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = CrcTable()[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Encode does not call this. It writes the gameVersion found in the ReplayData, so whoever records
// a play has to fill that field.
std::string ReplayFile::GameVersion() {
    return KORVEX_VERSION;
}

// Writes the current FORMAT, not the format number held in the replay, so a decoded older replay
// comes out in the current layout.
std::string ReplayFile::Encode(const ReplayData& r) {
    Writer w;
    // About ten bytes per input is just a starting estimate; the string grows if touches need
    // more.
    w.out.reserve(256 + r.events.size() * 10);
    w.out.append(MAGIC);
    w.Byte(static_cast<std::uint8_t>(ReplayData::FORMAT));
    for (std::size_t i = 0; i < 32; ++i) {
        // A digest that is not 64 lower-case hex digits is stored as 32 zero bytes, so the fields
        // after it keep their place.
        const bool hex = IsHexDigest(r.chartSha256);
        w.Byte(hex ? static_cast<std::uint8_t>(HexValue(r.chartSha256[2 * i]) << 4 |
                                               HexValue(r.chartSha256[2 * i + 1]))
                   : 0);
    }
    w.Byte(static_cast<std::uint8_t>(std::clamp(r.difficulty, 0, 6)));
    w.Byte(static_cast<std::uint8_t>(r.builtIn));
    w.Signed(r.playedAt);
    w.Text(r.song.substr(0, kMaxString));
    w.Text(r.gameVersion.substr(0, kMaxString));
    w.Real(r.first);
    w.Real(r.wait);
    w.Real(r.seek);
    for (int p : r.randomPos) w.Byte(static_cast<std::uint8_t>(p));
    w.Byte(r.practice.on ? 1 : 0);
    if (r.practice.on) {
        w.Varint(static_cast<std::uint64_t>(std::max(0, r.practice.start)));
        w.Varint(static_cast<std::uint64_t>(std::max(0, r.practice.length)));
        w.Real(r.practice.speed);
    }
    // The count is capped exactly as the loop below is. If the two differed, the reader would take
    // the next fields for settings.
    w.Varint(std::min(r.settings.size(), kMaxSettings));
    for (std::size_t i = 0; i < r.settings.size() && i < kMaxSettings; ++i) {
        const ReplaySetting& s = r.settings[i];
        w.Text(s.key.substr(0, kMaxKey));
        w.Byte(s.isFloat ? 1 : 0);
        if (s.isFloat)
            w.Real(s.floatValue);
        else
            w.Signed(s.intValue);
    }
    w.Byte(r.bindings ? 1 : 0);
    if (r.bindings) {
        // The number of actions goes into the file so that the reader knows how many bindings to
        // step over, even if its own KEY_ACTIONS differs.
        w.Byte(static_cast<std::uint8_t>(KEY_ACTIONS));
        for (const KeyBinding& b : *r.bindings) {
            w.Byte(static_cast<std::uint8_t>(b.key));
            w.Byte(static_cast<std::uint8_t>(b.pad));
            w.Varint(std::min(b.extras.size(), kMaxExtras));
            for (std::size_t i = 0; i < b.extras.size() && i < kMaxExtras; ++i)
                w.Byte(static_cast<std::uint8_t>(b.extras[i]));
        }
    }
    WriteResult(w, r.result);
    w.Varint(r.events.size());
    // Each phase has its own clock, starting from 0. Taking steps within a phase keeps them small
    // when inputs of different phases alternate.
    std::array<std::int64_t, static_cast<int>(ReplayEvent::Phase::Count)> previous{};
    for (const ReplayEvent& e : r.events) {
        const int phase = static_cast<int>(e.phase);
        // Times 1000, 1500 and 1400 in one phase give the steps 1000, 500 and -100; the last is
        // stored as 100 with kBackwards set in the head.
        const std::int64_t delta = e.timeNs - previous[phase];
        previous[phase] = e.timeNs;
        // Kind sits in the low four bits, phase in the next two, the direction in bit 6, and bit 7
        // stays clear. Kind 2 in phase 1 going backwards gives 0x02 | 0x10 | 0x40 = 0x52.
        w.Byte(static_cast<std::uint8_t>(static_cast<int>(e.input.kind) | phase << 4 |
                                         (delta < 0 ? kBackwards : 0)));
        // Negating as unsigned avoids the signed overflow that the most negative 64-bit value
        // would cause.
        w.Varint(delta < 0 ? 0 - static_cast<std::uint64_t>(delta) : static_cast<std::uint64_t>(delta));
        w.Varint(static_cast<std::uint64_t>(std::max(0, e.input.id)));
        if (InputEvent::HasPosition(e.input.kind)) {
            w.Real(e.input.position.x);
            w.Real(e.input.position.y);
        }
    }
    // Taken before the trailer is appended, so it covers the magic, the format byte and the body,
    // the same span Decode checks.
    const std::uint32_t crc = Crc32(w.out);
    for (int i = 0; i < 4; ++i) w.Byte(static_cast<std::uint8_t>(crc >> (8 * i)));
    return std::move(w.out);
}

bool ReplayFile::Decode(std::string_view bytes, ReplayData& r, std::string& error) {
    const std::size_t head = MAGIC.size() + 1;
    if (bytes.size() < MAGIC.size() || bytes.substr(0, MAGIC.size()) != MAGIC) {
        error = "it is not a replay file";
        return false;
    }
    // Four bytes of magic, one of format and four of checksum make 9, the least needed for the
    // slices below to stay within the input.
    if (bytes.size() < head + 4) {
        error = "it is cut short";
        return false;
    }
    // Cast through unsigned because char may be signed; a format of 200 would otherwise come out
    // negative and miss the test for newer files.
    const int format = static_cast<std::uint8_t>(bytes[MAGIC.size()]);
    // Tested before the checksum, so that a file in a newer layout is reported as newer rather
    // than as damaged.
    if (format > ReplayData::FORMAT) {
        error = "it was made by a newer version of the game (replay format " + std::to_string(format) +
                "; this one reads up to " + std::to_string(ReplayData::FORMAT) + ")";
        return false;
    }
    if (format < 1) {
        error = "it is damaged (replay format 0)";
        return false;
    }
    const std::string_view signedPart = bytes.substr(0, bytes.size() - 4);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[bytes.size() - 4 + i]))
                  << (8 * i);
    if (Crc32(signedPart) != stored) {
        error = "it is damaged (its checksum does not match; it may be cut short)";
        return false;
    }

    // The reader gets the body alone, without head or checksum. That makes left() == 0 at the end
    // mean that every body byte was used.
    Reader in(signedPart.substr(head));
    // Starts from defaults, so nothing of an earlier replay in the same object survives. From here
    // on a failure leaves r partly filled.
    r = ReplayData{};
    r.format = format;
    static constexpr char kDigits[] = "0123456789abcdef";
    r.chartSha256.reserve(64);
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t b = in.Byte();
        r.chartSha256 += kDigits[b >> 4];
        r.chartSha256 += kDigits[b & 15];
    }
    r.difficulty = in.Byte();
    if (r.difficulty > 6) in.Fail("it is damaged (the difficulty out of range)");
    const std::uint8_t builtIn = in.Byte();
    if (builtIn >= static_cast<std::uint8_t>(ReplayData::BuiltIn::Count))
        in.Fail("it is damaged (an unknown built-in song)");
    r.builtIn = static_cast<ReplayData::BuiltIn>(builtIn);
    r.playedAt = in.Signed();
    r.song = in.Text(kMaxString, "the song's folder");
    r.gameVersion = in.Text(kMaxString, "the game's version");
    r.first = in.Real("the first offset");
    r.wait = in.Real("the wait");
    r.seek = in.Real("the seek");
    // Indexed directly by values 1 to 8, so slot 0 stays unused. The table may not repeat a
    // number: with 3 already seen, a second 3 fails.
    std::array<bool, 9> seen{};
    for (int& p : r.randomPos) {
        p = in.Byte();
        if (p < 1 || p > 8 || seen[static_cast<std::size_t>(p)]) in.Fail("it is damaged (the random table)");
        if (p >= 1 && p <= 8) seen[static_cast<std::size_t>(p)] = true;
    }
    const std::uint8_t practice = in.Byte();
    if (practice > 1) in.Fail("it is damaged (the practice mark)");
    r.practice.on = practice == 1;
    if (r.practice.on) {
        r.practice.start = in.Count(kMaxCount, "the practice start");
        r.practice.length = in.Count(kMaxCount, "the practice length");
        r.practice.speed = in.Real("the practice speed");
    }
    const int settings = in.Count(static_cast<int>(kMaxSettings), "the number of settings");
    for (int i = 0; i < settings && in.ok(); ++i) {
        ReplaySetting s;
        s.key = in.Text(kMaxKey, "a setting's name");
        const std::uint8_t type = in.Byte();
        if (type > 1) in.Fail("it is damaged (a setting's type)");
        s.isFloat = type == 1;
        if (s.isFloat) {
            s.floatValue = in.Real("a setting");
        } else {
            const std::int64_t v = in.Signed();
            // Checked before the cast to 32 bits, which would otherwise quietly change a setting
            // that is too large.
            if (v < INT32_MIN || v > INT32_MAX) in.Fail("it is damaged (a setting out of range)");
            s.intValue = static_cast<std::int32_t>(v);
        }
        r.settings.push_back(std::move(s));
    }
    const std::uint8_t hasBindings = in.Byte();
    if (hasBindings > 1) in.Fail("it is damaged (the bindings' mark)");
    if (hasBindings == 1) {
        // A newer format may bind more actions: the ones this build knows are taken.
        const int actions = in.Count(kMaxActions, "the number of bound actions");
        KeyBindings bindings{};
        for (int a = 0; a < actions && in.ok(); ++a) {
            KeyBinding b;
            b.key = KeyOf(in);
            b.pad = KeyOf(in);
            const int extras = in.Count(static_cast<int>(kMaxExtras), "the number of extra keys");
            for (int e = 0; e < extras && in.ok(); ++e) b.extras.push_back(KeyOf(in));
            // The bytes of an action beyond KEY_ACTIONS have been read above all the same, because
            // the result follows right after the last binding; only storing it is skipped. Actions
            // the file does not list keep an empty binding.
            if (a < KEY_ACTIONS) bindings[static_cast<std::size_t>(a)] = std::move(b);
        }
        r.bindings = std::move(bindings);
    }
    ReadResult(in, r.result);

    const std::uint64_t count = in.Varint();
    // Dividing what is left, rather than multiplying the count, cannot overflow. With 30 bytes
    // left at most 10 inputs are believable, which also bounds the reserve below.
    if (in.ok() && count > in.left() / kSmallestEvent)
        in.Fail("it is cut short (fewer inputs than it counts)");
    if (in.ok()) r.events.reserve(static_cast<std::size_t>(count));
    std::array<std::int64_t, static_cast<int>(ReplayEvent::Phase::Count)> previous{};
    for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
        const std::uint8_t h = in.Byte();
        const int kind = h & 0x0F, phase = (h >> 4) & 3;
        if (kind >= static_cast<int>(InputEvent::Kind::Count) ||
            phase >= static_cast<int>(ReplayEvent::Phase::Count) || (h & 0x80) != 0) {
            in.Fail("it is damaged (an unknown kind of input)");
            break;
        }
        ReplayEvent e;
        e.phase = static_cast<ReplayEvent::Phase>(phase);
        e.input.kind = static_cast<InputEvent::Kind>(kind);
        const std::uint64_t step = in.Varint();
        // The longest valid step runs from one end of the allowed range to the other, hence twice
        // the limit. Testing the unsigned value first makes the cast to signed below exact.
        if (step > static_cast<std::uint64_t>(2 * TIME_LIMIT_NS)) {
            in.Fail("it is damaged (an input's time out of range)");
            break;
        }
        const std::int64_t delta =
            (h & kBackwards) ? -static_cast<std::int64_t>(step) : static_cast<std::int64_t>(step);
        if (delta < -2 * TIME_LIMIT_NS || delta > 2 * TIME_LIMIT_NS) {
            in.Fail("it is damaged (an input's time out of range)");
            break;
        }
        // The previous time lies within one limit and the step within two, so the sum stays far
        // inside 64 bits and can be checked afterwards.
        e.timeNs = previous[static_cast<std::size_t>(phase)] + delta;
        if (e.timeNs < -TIME_LIMIT_NS || e.timeNs > TIME_LIMIT_NS) {
            in.Fail("it is damaged (an input's time out of range)");
            break;
        }
        previous[static_cast<std::size_t>(phase)] = e.timeNs;
        const std::uint64_t id = in.Varint();
        if (in.ok() && !IdFits(e.input.kind, id)) {
            in.Fail("it is damaged (an input's finger, button or key)");
            break;
        }
        e.input.id = static_cast<int>(id);
        if (InputEvent::HasPosition(e.input.kind)) {
            e.input.position.x = in.Real("a position");
            e.input.position.y = in.Real("a position");
            if (std::fabs(e.input.position.x) > kMaxPosition || std::fabs(e.input.position.y) > kMaxPosition)
                in.Fail("it is damaged (a position far off the field)");
        }
        r.events.push_back(e);
    }
    // Leftover bytes mean that the counts and the data disagree, even though the checksum matched.
    if (in.ok() && in.left() != 0) in.Fail("it is damaged (bytes after the last input)");
    if (!in.ok()) {
        error = in.fault;
        return false;
    }
    return true;
}

// The size limit is applied by TextFile::Read, before decoding. Its refusal text is passed on as
// it is, while Decode's reasons know nothing of the file and get the path put in front.
bool ReplayFile::Read(const std::string& path, ReplayData& out, std::string& error) {
    std::string bytes, why;
    switch (TextFile::Read(path, SIZE_LIMIT, bytes, why)) {
        case TextFile::State::OK:
            break;
        case TextFile::State::MISSING:
            error = "cannot read " + path + ": there is no such file";
            return false;
        case TextFile::State::REFUSED:
            error = why;
            return false;
    }
    if (!Decode(bytes, out, why)) {
        error = path + " is not a replay this game can play: " + why;
        return false;
    }
    return true;
}

}  // namespace korvex
