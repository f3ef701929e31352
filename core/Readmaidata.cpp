/*
 * Turns chart text into value slots and note streams, and loads and saves the records that belong
 * to a song folder. Charts from song folders and from the asset folder both end up in ReadText,
 * which clears the previous chart, sorts header lines into slots by the key table, takes those
 * lines out of the text and cuts the remainder into streams. ReadScore and SaveScore find the
 * record file, take its hold before they write, and leave parsing and merging to ScoreFile. Folder
 * names are checked before a path is built from them; an empty path stands for a refused name.
 */
#include "core/Readmaidata.h"

#include <cmath>
#include <iterator>
#include <unordered_set>

#include "core/ChartText.h"
#include "core/TextFile.h"

namespace korvex {

// One string shared by every Readmaidata object. ReadText sets it last, so reading a built-in
// chart replaces it too, and an empty chart leaves it empty.
std::string Readmaidata::MusicTitle;

namespace {

// How much white space a value loses before it is stored. Titles and messages stay RAW because
// their spaces belong to the text.
enum class Clean { RAW, TRIMMED, NO_SPACES };

// One row of the key table. ReadText looks at `field` first, then at `slot`, and treats a row with
// neither as a general key, so such a row must have a valid generalFirstSlot.
struct HeaderKey {
    // Holds the "&" and the "=" as well: "&first=" is thus not found in "&first_1=", nor "&seek="
    // in "&demo_seek=".
    std::string_view key;
    int slot;  // -1 for the general keys and for a key kept beside the slots
    Clean clean;
    // General keys fill this slot and the six after it when empty.
    int generalFirstSlot = -1;
    std::string Readmaidata::*field = nullptr;  // a key kept beside the slots
};

// Tested in this order; the first key a line contains wins.
const std::vector<HeaderKey>& HeaderKeys() {
    using D = Readmaidata;
    // Built once, on the first call, and not changed afterwards, so ReadText may keep a pointer to
    // a row while it handles a line.
    static const std::vector<HeaderKey> keys = [] {
        std::vector<HeaderKey> k = {
            {"&title=", D::TITLE, Clean::RAW},           {"&title_ruby=", D::TITLE_RUBY, Clean::RAW},
            {"&artist=", D::ARTIST, Clean::RAW},         {"&wholebpm=", D::WHOLEBPM, Clean::RAW},
            {"&freemsg=", -1, Clean::RAW, D::FREEMSG_1},
        };
        static const char* const freemsg[] = {"&freemsg_1=", "&freemsg_2=", "&freemsg_3=", "&freemsg_4=",
                                              "&freemsg_5=", "&freemsg_6=", "&freemsg_7="};
        static const char* const first[] = {
            "&first_1=", "&first_2=", "&first_3=", "&first_4=", "&first_5=", "&first_6=", "&first_7="};
        static const char* const lv[] = {
            "&lv_1=", "&lv_2=", "&lv_3=", "&lv_4=", "&lv_5=", "&lv_6=", "&lv_7="};
        static const char* const des[] = {
            "&des_1=", "&des_2=", "&des_3=", "&des_4=", "&des_5=", "&des_6=", "&des_7="};
        // Adding i to the first slot relies on the seven slots of a group standing next to each
        // other in DATA; the same holds for the FIRST, LV and DES loops.
        for (int i = 0; i < 7; ++i) k.push_back({freemsg[i], D::FREEMSG_1 + i, Clean::RAW});
        // The general value goes to FIRST_1..FIRST_7. The plain FIRST slot is not part of that
        // range and keeps what ReadText preset.
        k.push_back({"&first=", -1, Clean::TRIMMED, D::FIRST_1});
        for (int i = 0; i < 7; ++i) k.push_back({first[i], D::FIRST_1 + i, Clean::TRIMMED});
        const HeaderKey middle[] = {
            {"&wait=", D::WAIT, Clean::TRIMMED},
            {"&seek=", D::SEEK, Clean::TRIMMED},
            {"&demo_seek=", D::DEMO_SEEK, Clean::NO_SPACES},
            {"&demo_len=", D::DEMO_LEN, Clean::NO_SPACES},
            {"&track=", D::TRACK, Clean::TRIMMED},
            {"&bg=", D::BG, Clean::TRIMMED},
            {"&mv=", D::MV, Clean::TRIMMED},
            {"&mv_seek=", D::MV_SEEK, Clean::TRIMMED},
            {"&mv_wait=", D::MV_WAIT, Clean::TRIMMED},
            {"&amsg_first=", D::AMSG_FIRST, Clean::RAW},
            {"&tap_ofs=", D::TAP_OFS, Clean::RAW},
            {"&hold_ofs=", D::HOLD_OFS, Clean::RAW},
            {"&slide_ofs=", D::SLIDE_OFS, Clean::RAW},
            {"&break_ofs=", D::BREAK_OFS, Clean::RAW},
        };
        k.insert(k.end(), std::begin(middle), std::end(middle));
        for (int i = 0; i < 7; ++i) k.push_back({lv[i], D::LV_1 + i, Clean::RAW});
        for (int i = 0; i < 7; ++i) k.push_back({des[i], D::DES_1 + i, Clean::RAW});
        k.push_back({"&des=", -1, Clean::RAW, D::DES_1});
        // Both slot numbers are -1 here, so this row works only because ReadText tests the member
        // pointer before the slots.
        k.push_back({"&clock_count=", -1, Clean::TRIMMED, -1, &Readmaidata::ClockCount});
        k.push_back({"&amsg_time=", D::AMSG_TIME, Clean::RAW});
        k.push_back({"&amsg_content=", D::AMSG_CONTENT, Clean::RAW});
        return k;
    }();
    return keys;
}

// Takes the value by copy so that it can be edited in place. NO_SPACES also drops inner spaces: "1
// 2.5" becomes "12.5".
std::string CleanValue(std::string value, Clean clean) {
    switch (clean) {
        case Clean::RAW:
            return value;
        case Clean::TRIMMED:
            return std::string(ChartText::Trim(value));
        case Clean::NO_SPACES:
            ChartText::RemoveAll(value, ' ');
            return value;
    }
    return value;
}

// The mark must open the line and also occur doubled: "|| note" is a comment, "1,2 || note" is
// not. Once a line holds "||", the ">>" test is not reached.
bool IsComment(std::string_view line) {
    if (line.empty()) return false;
    if (ChartText::Contains(line, "||")) return line.front() == '|';
    return ChartText::Contains(line, ">>") && line.front() == '>';
}

// Removing a line's text removes every copy of it anywhere in the text, one line after the
// other. Done literally that costs (lines removed) x (text length), which is nothing for a
// real chart; past this budget only whole lines equal to a removed line are dropped, which
// is the same result unless a removed line also occurs inside a longer one.
constexpr size_t kRemovalBudget = size_t{64} << 20;

// Takes the header and comment lines out of the text. `lines` must be the split form of the same
// `text`, since the first way searches the text and the second rebuilds it from the lines.
std::string RemoveLines(const std::string& text, const std::vector<std::string>& lines,
                        const std::vector<std::string>& removed) {
    if (removed.empty()) return text;
    // Dividing the budget avoids a product that could overflow. A text of 1 MiB (2^20 bytes)
    // allows 64 literal removals; with 65 distinct lines the whole-line way is taken. max() keeps
    // the divisor from being zero.
    if (removed.size() <= kRemovalBudget / std::max<size_t>(text.size(), 1)) {
        std::string result = text;
        for (const std::string& r : removed) result = ChartText::ReplaceAll(result, r, "");
        return result;
    }
    const std::unordered_set<std::string_view> drop(removed.begin(), removed.end());
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // A dropped line still leaves its line end behind. That does no harm, because ReadText
        // strips CR, LF and spaces from the result.
        if (i > 0) result += "\r\n";
        if (!drop.count(lines[i])) result += lines[i];
    }
    return result;
}

// The fallback reading of a song without "&title_ruby=": the name without its first folder, so
// "pack/song" gives "song". A name without a slash is used whole.
std::string FolderRuby(const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return name;
    return ChartText::ReplaceAll(name, name.substr(0, slash + 1), "");
}

}  // namespace

// Walks the name part by part between slashes. "a/b" passes; "a//b" and "a/" fail on an empty
// part, "a/../b" on "..". A backslash is refused because Windows takes it as a separator, and a
// NUL because it would end the path early in C file calls.
bool Readmaidata::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || ChartText::Contains(name, '\0') ||
        ChartText::Contains(name, '\\'))
        return false;
    size_t pos = 0;
    while (true) {
        const size_t slash = name.find('/', pos);
        const std::string_view part =
            name.substr(pos, slash == std::string_view::npos ? name.npos : slash - pos);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        pos = slash + 1;
    }
}

// With the root "/d", the name "pop/x" gives "/d/score/pop/x", or "/d/course/pop/x" in course
// mode. Online mode is tested first and so overrides course mode.
std::string Readmaidata::SongFolder(const std::string& name, const ChartLocation& where) {
    if (!IsSafeName(name)) return {};
    if (where.OnlineMode) {
        // The server name must be a single folder; a slash in it would shift the song into another
        // server's tree.
        if (!IsSafeName(where.SftpServerName) || ChartText::Contains(where.SftpServerName, '/')) return {};
        return where.FolderPath + "/sftp/" + where.SftpServerName + "/" + name;
    }
    return where.FolderPath + (where.CourseMode ? "/course/" : "/score/") + name;
}

bool Readmaidata::ReadFile(const std::string& name, const ChartLocation& where) {
    const std::string folder = SongFolder(name, where);
    // Needs the check for an empty folder, which is what a refused name gives: the callback would
    // otherwise get "/ranking.txt" at the file system root.
    if (where.OnlineMode && where.ReadRanking && !folder.empty()) where.ReadRanking(folder + "/ranking.txt");
    if (folder.empty()) return false;
    std::string text, error;
    switch (TextFile::Read(folder + "/maidata.txt", TextFile::CHART_LIMIT, text, error)) {
        case TextFile::State::OK:
            break;
        case TextFile::State::MISSING:
            return false;
        case TextFile::State::REFUSED:
            readError = error;
            return false;
    }
    // Clears what an earlier refused chart left, so a non-empty readError does not outlive a good
    // read.
    readError.clear();
    ReadText(std::move(text), FolderRuby(name), true, nullptr);
    return true;
}

namespace {
// A failure of whatever kind gives an empty text. ReadText then still runs and resets the slots,
// so no values of the previous chart remain.
std::string ReadResource(const std::string& assetDir, const char* name) {
    std::string text, error;
    if (TextFile::Read(assetDir + "/" + name + ".txt", TextFile::CHART_LIMIT, text, error) !=
        TextFile::State::OK)
        return {};
    return text;
}
}  // namespace

// The same name serves as preset and as replacement, so the reading is filled whether
// "&title_ruby=" is absent or empty.
void Readmaidata::ReadLumenfall(const std::string& assetDir) {
    const std::string ruby = "Lumenfall";
    ReadText(ReadResource(assetDir, "Lumenfall/maidata"), ruby, true, &ruby);
}

// Two different fallbacks: without a "&title_ruby=" line the reading is "Vesperine", with an empty
// one it is `objectName`.
void Readmaidata::ReadSecret(const std::string& assetDir, const std::string& objectName) {
    ReadText(ReadResource(assetDir, "secret/maidata"), "Vesperine", false, &objectName);
}

void Readmaidata::ReadText(std::string text, const std::string& initialRuby, bool presetTimes,
                           const std::string* emptyRuby) {
    // Has to come first: a byte order mark left in place would stay in front of the first line's
    // value.
    ChartText::RemoveByteOrderMark(text);
    ChartText::NormaliseLineEnds(text);
    // Tabs go before the split, so that the lines in splitData occur literally in `text`;
    // RemoveLines searches for them there.
    ChartText::RemoveAll(text, '\t');
    splitData = ChartText::SplitLines(text);

    // Empties every slot before the presets, so a key the new chart lacks does not show the old
    // chart's value. A preset gives way to its key even when the value is empty: "&bg=" leaves BG
    // empty.
    strInfo.fill(std::string());
    strInfo[TRACK] = "track.mp3";
    strInfo[BG] = "bg.jpg";
    strInfo[MV] = "mv.mp4";
    if (presetTimes) {
        strInfo[FIRST] = "0.0";
        strInfo[WAIT] = "0.0";
        strInfo[SEEK] = "0.0";
    }
    strInfo[TITLE_RUBY] = initialRuby;
    ClockCount.clear();

    std::vector<std::string> removed;
    // The views point into splitData, which stays unchanged during the loop. Views into `removed`
    // would dangle, as that vector moves its strings when it grows.
    std::unordered_set<std::string_view> seen;
    auto remove = [&](const std::string& line) {
        if (seen.insert(line).second) removed.push_back(line);
    };
    for (const std::string& line : splitData) {
        const HeaderKey* match = nullptr;
        // A line feeds one key at most. "&title=A&artist=B" matches "&title=" first, so the title
        // becomes "A&artist=B" and ARTIST is not set by this line.
        for (const HeaderKey& k : HeaderKeys()) {
            if (ChartText::Contains(line, k.key)) {
                match = &k;
                break;
            }
        }
        if (!match) {
            if (IsComment(line)) remove(line);
            continue;
        }
        // Only the key is cut out, so text in front of it stays in the value: "x&title=Foo" gives
        // "xFoo".
        std::string value = CleanValue(ChartText::ReplaceAll(line, match->key, ""), match->clean);
        if (match->field) {
            this->*(match->field) = std::move(value);
        } else if (match->slot >= 0) {
            strInfo[match->slot] = std::move(value);
            if (match->slot == TITLE_RUBY && strInfo[TITLE_RUBY].empty() && emptyRuby)
                strInfo[TITLE_RUBY] = *emptyRuby;
        } else {
            // Fills gaps only, so a numbered key wins in either order: "&des_2=B" replaces a
            // general "A" set before it and is kept by one that follows. An empty "&des_2=" is
            // filled by a later "&des=A", but empties the slot again when it comes after it.
            for (int s = match->generalFirstSlot; s < match->generalFirstSlot + 7; ++s) {
                if (strInfo[s].empty()) strInfo[s] = value;
            }
        }
        remove(line);
    }

    std::string streams = RemoveLines(text, splitData, removed);
    // Joins a stream written over several lines: "&inote_1=", "(120){4}" and "1, 2," become
    // "&inote_1=(120){4}1,2,".
    std::erase_if(streams, [](char c) { return c == '\r' || c == '\n' || c == ' '; });

    static constexpr std::string_view kStreamKeys[7] = {
        "inote_1=", "inote_2=", "inote_3=", "inote_4=", "inote_5=", "inote_6=", "inote_7="};
    size_t pos = 0;
    // Cuts the text at each "&", which is why the stream keys lack it. The last piece has no "&"
    // behind it, so `amp` becomes the size and the next `pos` ends the loop. When a number occurs
    // twice, the later stream replaces the earlier.
    while (pos <= streams.size()) {
        size_t amp = streams.find('&', pos);
        if (amp == std::string::npos) amp = streams.size();
        const std::string_view piece = std::string_view(streams).substr(pos, amp - pos);
        for (int d = 0; d < 7; ++d) {
            if (ChartText::Contains(piece, kStreamKeys[d])) {
                strInfo[INOTE_1 + d] = ChartText::ReplaceAll(piece, kStreamKeys[d], "");
                break;
            }
        }
        pos = amp + 1;
    }
    // Must follow the loop, whose pieces are views into `streams`; the slots hold their own
    // copies.
    maidata = std::move(streams);
    MusicTitle = strInfo[TITLE];
}

bool Readmaidata::ReadScore(const std::string& name, const ChartLocation& where, RecordStorage& storage) {
    // Blank first, so that the early returns leave no records of another song in the grid.
    strScore = ScoreFile::BlankGrid();
    scoreError.clear();
    const std::string path = ScoreFile::PathOf(name, where);
    if (path.empty()) {
        scoreError = "the song folder name \"" + name + "\" leaves the record folder";
        return false;
    }
    std::string text, error;
    RecordStorage::ReadState state = storage.ReadText(path, text, error);
    if (state == RecordStorage::ReadState::MISSING) {
        // A song seen for the first time: its blank records, read as such. Written under the
        // record's hold and only if still missing, so a play saved meanwhile is never blanked.
        const std::string folder = path.substr(0, path.find_last_of('/'));
        if (!storage.CreateFolders(folder, error)) {
            scoreError = error;
            return false;
        }
        const std::unique_ptr<RecordStorage::Hold> hold = storage.HoldRecord(path, error);
        if (!hold) {
            scoreError = error;
            return false;
        }
        // Reads again now that the hold is taken: another window may have created or saved the
        // file since the first look. Whatever is found then goes through the same checks as a
        // first read.
        state = storage.ReadText(path, text, error);
        if (state == RecordStorage::ReadState::MISSING) {
            if (!storage.CreateText(path, ScoreFile::BlankText(), error)) {
                scoreError = error;
                return false;
            }
            return true;
        }
    }
    if (state == RecordStorage::ReadState::FAILED) {
        scoreError = error;
        return false;
    }
    // An empty file is a blank file whose creation a crash cut short: nothing was recorded in it.
    if (text.empty()) return true;
    std::string fault;
    if (!ScoreFile::Read(text, strScore, fault)) {
        scoreError = path + ": the record file is damaged: " + fault;
        return false;
    }
    return true;
}

// `saved` is set at the very end; each earlier return carries the reason in `error` and has not
// written the record.
Readmaidata::ScoreSave Readmaidata::SaveScore(const std::string& name, const ChartLocation& where,
                                              const ScorePlay& play, RecordStorage& storage) {
    ScoreSave result;
    result.path = ScoreFile::PathOf(name, where);
    if (result.path.empty()) {
        result.error = "the song folder name \"" + name + "\" leaves the record folder";
        return result;
    }
    // Read, merge and replace under the record's hold: a save of the same song by another window
    // or the command line meanwhile waits, and its play is never lost.
    std::string text, error;
    // The folder comes before the hold, because HoldRecord requires it to exist.
    if (!storage.CreateFolders(result.path.substr(0, result.path.find_last_of('/')), error)) {
        result.error = error;
        return result;
    }
    const std::unique_ptr<RecordStorage::Hold> hold = storage.HoldRecord(result.path, error);
    if (!hold) {
        result.error = error;
        return result;
    }
    switch (storage.ReadText(result.path, text, error)) {
        case RecordStorage::ReadState::OK:
            if (text.empty()) text = ScoreFile::BlankText();  // a blank file a crash cut short
            break;
        case RecordStorage::ReadState::MISSING:
            // Nothing recorded yet that could be lost: start from the blank file.
            text = ScoreFile::BlankText();
            break;
        case RecordStorage::ReadState::FAILED:
            result.error = error;
            return result;
    }
    std::string merged;
    if (!ScoreFile::Merge(text, play, merged, error)) {
        result.error = result.path + ": " + error;
        return result;
    }
    // `hold` is still alive here and is released on return, so the write falls under the same hold
    // as the read it is based on.
    if (!storage.ReplaceText(result.path, merged, error)) {
        result.error = error;
        return result;
    }
    result.saved = true;
    return result;
}

int Readmaidata::CountIn() const {
    float clicks = 0;
    // "8" gives 8 and "0" gives 0, while "3.5", "-1" and "33" give the default 4. Written as
    // !(clicks >= 0), the test also catches NaN, and the cast below gets a small whole number.
    if (!ChartText::ParseFloat(ClockCount, clicks) || !(clicks >= 0) || clicks > MAX_CLOCK_COUNT ||
        clicks != std::floor(clicks))
        return DEFAULT_CLOCK_COUNT;
    return static_cast<int>(clicks);
}

// "track.mp3" passes, "img/bg.jpg" and ".." do not. Stricter than IsSafeName, which accepts folder
// parts.
bool Readmaidata::IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace korvex
