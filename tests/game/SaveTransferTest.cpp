// The transfer file between the stored preferences and "player/profile.sv": the peer's files,
// our writer against them, save and load, and files that must be refused without a trace.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "core/ConfKey.h"
#include "core/Messages.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "platform/desktop/SqlitePreferences.h"
#include "profile/SAVEDATA.h"
#include "profile/SaveTransfer.h"
#include "scoring/PlayerProfile.h"
#include "state/PrefKeys.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using TYPE = SAVEDATA::TYPE;
constexpr std::string_view kPeerLibrary = "NrbfPeer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Reads in binary mode so that the bytes reach the parser unchanged on platforms that translate
// line ends. A file that cannot be opened gives an empty string, so the failure shows later: Parse
// refuses the empty bytes, and FromText throws on the first member it looks up.
std::string Data(const std::string& name) {
    std::ifstream in(std::string(KORVEX_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Picks the byte count from the size of the code point and spreads its bits six at a time over the
// trailing bytes. U+30C6 falls in the three-byte branch: 0x30c6 >> 12 is 3, giving e3, the middle
// six bits are 3, giving 83, and the last six are 6, giving 86.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// The peer's "Name=value" text (see tests/data/nrbf/README.md).
std::optional<std::string> ParseText(const std::string& v) {
    // The bare word means that there is no string at all. Text that really reads null arrives in
    // quotes and passes through the loop below, so the two stay apart.
    if (v == "null") return std::nullopt;
    // Unquoted values are returned as they stand. The length check comes first because a single
    // quote character would otherwise count as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
    std::string out;
    // Starts after the opening quote and stops before the closing one, which is why the bound is i
    // + 1 and not i.
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // Steps onto the character after the backslash, so from here on i stands on the escape
        // letter and the offsets below count from it.
        const char e = v[++i];
        const std::map<char, char> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                             {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
        if (e != 'u') {
            // An escape letter outside the table makes at() throw, so a malformed fixture fails
            // the test instead of losing a character.
            out += simple.at(e);
            continue;
        }
        // Four hex digits follow the u. Adding 4 leaves i on the last digit, and the loop's own
        // increment moves on to the next character.
        uint32_t c = std::stoul(v.substr(i + 1, 4), nullptr, 16);
        i += 4;
        if (c >= 0xd800 && c < 0xdc00 && v.compare(i + 1, 2, "\\u") == 0) {
            c = 0x10000 + ((c - 0xd800) << 10) + (std::stoul(v.substr(i + 3, 4), nullptr, 16) - 0xdc00);
            i += 6;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Collects the lines by name first and then walks MEMBERS, so the order of the lines does not
// matter. A member without a line makes at() throw, while a line whose name matches no member is
// ignored.
SAVEDATA FromText(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first equals sign, so a text value may contain further ones. If a name
        // occurs twice, the later line wins.
        values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    SAVEDATA d;
    for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) {
        const std::string& v = values.at(std::string(m.name));
        switch (m.type) {
            case TYPE::FLOAT:
                // A 0x prefix gives the float's bit pattern, not its numeric value: 0x3f800000
                // becomes 1.0. Copying the bits keeps values that decimal text could lose, such as
                // a particular NaN or the sign of a zero.
                if (v.starts_with("0x")) {
                    const uint32_t bits = std::stoul(v.substr(2), nullptr, 16);
                    std::memcpy(&(d.*m.floatField), &bits, sizeof bits);
                } else {
                    d.*m.floatField = std::strtof(v.c_str(), nullptr);
                }
                break;
            case TYPE::INT:
                d.*m.intField = std::stoi(v);
                break;
            case TYPE::TEXT:
                d.*m.textField = ParseText(v);
                break;
        }
    }
    return d;
}

// Every key the record copies, as the stored preferences hold it ("-" for an absent one).
std::string Dump(const Preferences& p) {
    // Walks MEMBERS, so two dumps compare equal when the record's keys agree; keys outside the
    // record do not show and need checks of their own. An absent key and a key holding zero or
    // empty text give different lines.
    std::string out;
    for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) {
        out += std::string(m.key) + "=";
        if (!p.HasKey(m.key)) {
            out += "-\n";
            continue;
        }
        switch (m.type) {
            case TYPE::FLOAT: {
                uint32_t bits;
                // The fallback is an unlikely number on purpose: should the getter return it
                // although HasKey is true, the dump shows that instead of a believable 0. The
                // float is then printed as its bits, 1.0 as 1065353216, so that equal NaNs compare
                // equal and 0 differs from -0.
                const float f = p.GetFloat(m.key, 12345.0f);
                std::memcpy(&bits, &f, sizeof bits);
                out += std::to_string(bits);
                break;
            }
            case TYPE::INT:
                out += std::to_string(p.GetInt(m.key, 12345));
                break;
            case TYPE::TEXT:
                // Text is copied without escaping, so a value with line breaks spreads over
                // several lines of the dump. That is enough for comparing two dumps, but the
                // result cannot be parsed back.
                out += p.GetString(m.key, "(not text)");
                break;
        }
        out += "\n";
    }
    return out;
}

// Each name stands for a pair of fixtures, the binary ".sv" file and a ".txt" file listing the
// same values. A new entry needs both, and also a "korvex-" golden file unless the writer test
// skips it as it does "nullname".
const char* const kFixtures[] = {"defaults", "unusual", "emptytitle", "nullname"};

// Reads each binary file with the real parser and the text beside it with the simple reader above,
// so the expected values do not come from the code under test.
TEST(SaveTransfer, PeerFilesReadToTheirValues) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        auto data = SaveTransfer::Parse(Data(std::string(name) + ".sv"));
        ASSERT_TRUE(data) << data.error();
        EXPECT_TRUE(data->SameAs(FromText(Data(std::string(name) + ".txt"))));
    }
}

// Makes two comparisons from the same values. With the peer's library name the output must equal
// the peer's file byte for byte, which checks the layout; with our default name it must equal the
// golden file, which also pins the name we write.
TEST(SaveTransfer, OurFilesAreThePeersBytesWithOurLibraryName) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const SAVEDATA values = FromText(Data(std::string(name) + ".txt"));
        auto asPeer = Nrbf::Write(values.ToDocument(kPeerLibrary));
        ASSERT_TRUE(asPeer) << asPeer.error();
        EXPECT_EQ(*asPeer, Data(std::string(name) + ".sv"));
        if (std::string(name) == "nullname") continue;  // no golden file: see the README there
        auto ours = Nrbf::Write(values.ToDocument());
        ASSERT_TRUE(ours);
        EXPECT_EQ(*ours, Data("korvex-" + std::string(name) + ".sv"));
    }
}

// Save then load reproduces every value bit for bit; keys outside the record are not carried.
class SaveThenLoad : public testing::TestWithParam<bool> {
  protected:
    // Runs once per store type. The memory store ignores the name and starts empty at every call,
    // while the database gets a file of its own per name, so "from" and "to" never share data. A
    // failed open is recorded as a test failure and gives a null pointer.
    std::unique_ptr<Preferences> Open(const std::string& name) {
        if (!GetParam()) return std::make_unique<MemoryPreferences>();
        auto p = SqlitePreferences::Open(dir_ / (name + ".db"));
        EXPECT_TRUE(p) << p.error();
        return p ? std::move(*p) : nullptr;
    }
    // A member of the fixture, so it outlives the stores that the test body opens inside it.
    ScratchFolder dir_;
};

// The values travel from the peer's file into one store, out to our file, into a second store, and
// out to a second file that is parsed again. Comparing both the last file and the two stores
// catches a loss at either end of the path.
TEST_P(SaveThenLoad, ReproducesEveryValueAndNothingElse) {
    // The awkward values the load keeps (out-of-range ones come back as their defaults).
    SAVEDATA unusual = FromText(Data("unusual.txt"));
    (void)unusual.Conform();
    auto from = Open("from");
    // Loading the peer's file fills the first store, so it already holds conformed values. This is
    // why the expected record above was passed through Conform as well.
    ASSERT_TRUE(
        SaveTransfer::TransferData_Load(*from, std::string(KORVEX_TEST_DATA) + "/nrbf/unusual.sv").ok);
    // Neither of these two keys belongs to the record. The first also gets a different value in
    // the target store, and the second is set here alone, so either one travelling with the file
    // would be noticed.
    from->SetInt(ConfKeys::conf_CriticalMode.Name(), 0);
    from->SetInt(ConfKeys::conf_volEx.Name(), 9);
    // The "player" folder has not been created at this point, so the save must make it.
    const std::string file = dir_ / "player/profile.sv";
    const auto saved = SaveTransfer::TransferData_Save(*from, file);
    ASSERT_TRUE(saved.ok) << saved.detail;
    EXPECT_EQ(saved.message, Tr(SaveTransfer::MSG_SAVED));

    auto to = Open("to");
    // Fills the target with other values first, so a member that the load forgot would keep its
    // default and show up in the comparison.
    FromText(Data("defaults.txt")).ToPreferences(*to);
    to->SetInt(ConfKeys::conf_CriticalMode.Name(), 1);
    // The load must leave a key it does not know as it is, neither overwriting nor deleting it;
    // the last check reads the 33 back.
    to->SetInt(PlayerProfile::prof_BeforeNecExp, 33);
    const auto loaded = SaveTransfer::TransferData_Load(*to, file);
    ASSERT_TRUE(loaded.ok) << loaded.detail;
    EXPECT_EQ(loaded.message, Tr(SaveTransfer::MSG_LOADED));
    EXPECT_EQ(loaded.data.prof_Name, "テスト太郎");
    // Saved again, the file holds the values exactly. (Read here directly, a subnormal float
    // could come back as zero: the process may flush them, see SaveTransfer.cpp.)
    const auto again = SaveTransfer::TransferData_Save(*to, dir_ / "again.sv");
    ASSERT_TRUE(again.ok) << again.detail;
    auto reread = SaveTransfer::Parse(*Files::ReadText(dir_ / "again.sv"));
    ASSERT_TRUE(reread) << reread.error();
    EXPECT_TRUE(reread->SameAs(unusual));
    EXPECT_EQ(Dump(*to), Dump(*from));
    EXPECT_EQ(to->GetInt(ConfKeys::conf_CriticalMode.Name(), -1), 1);
    EXPECT_FALSE(to->HasKey(ConfKeys::conf_volEx.Name()));
    EXPECT_EQ(to->GetInt(PlayerProfile::prof_BeforeNecExp, -1), 33);
}

// Bool() runs the suite with false and true, and the name function turns these into the suffixes
// Memory and Sqlite in the test names.
INSTANTIATE_TEST_SUITE_P(Stores, SaveThenLoad, testing::Bool(),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SaveTransfer, AbsentKeysSaveAsZeroAndFaultyTextAsReplacement) {
    MemoryPreferences prefs;
    // The byte 0xff cannot occur in UTF-8, so the save must write the replacement character
    // U+FFFD, bytes ef bf bd, in its place. The literal is split because b is a hex digit and
    // would otherwise be taken into the escape.
    prefs.SetString(PlayerProfile::prof_Name,
                    "a\xff"
                    "b");
    prefs.SetString(PlayerProfile::prof_Level, "not a number");  // another type reads as absent
    ScratchFolder dir;
    const auto saved = SaveTransfer::TransferData_Save(prefs, dir / "p.sv");
    ASSERT_TRUE(saved.ok) << saved.detail;
    auto back = SaveTransfer::Parse(*Files::ReadText(dir / "p.sv"));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->prof_Name,
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(back->prof_Title, "");
    EXPECT_EQ(back->prof_Lv, 0);
    // Saving does not apply the ranges: 0 is written as it stands although Conform would turn a
    // hi-speed of 0 into 2. The ranges come into play at the load.
    EXPECT_EQ(back->HiSpeed, 0.0f);
    EXPECT_EQ(back->UserId, "");
}

// What the game never stores comes back as its default; the edges of every range stay.
TEST(SaveTransfer, ConformKeepsTheRangesAndReplacesTheRest) {
    const SAVEDATA defaults = FromText(Data("defaults.txt"));
    {
        // The defaults must pass their own ranges. The cases below start from this record, so a
        // default that was itself replaced would appear in every list of keys.
        SAVEDATA d = defaults;
        EXPECT_TRUE(d.Conform().empty());
    }
    const float nan = std::nanf("");
    // The cases also fix rules that span several members. Damages of 0, 0 and 0 are all replaced
    // by 1, but 0, 0 and 5000 stay. A level of INT_MIN also resets experience 500 to 0 and
    // requirement 40 to 10, whereas a level of 1000001 beside 0 and 10 names the level alone,
    // because a value that does not change is not reported.
    struct Case {
        const char* name;
        std::function<void(SAVEDATA&)> set;
        std::vector<std::string_view> replaced;  // keys, in member order
        std::function<bool(const SAVEDATA&)> holds;
    } cases[] = {
        {"range ends stay",
         [](SAVEDATA& d) {
             // These values must come back untouched, with nothing listed. The "just outside" case
             // shows the other side of the same limits: 10.01 for HiSpeed gives 2, and -1 for Turn
             // gives 0.
             d.HiSpeed = 10, d.Turn = 7, d.Bg_Info = 17, d.CharengeLife = 999, d.JudgeTiming = -2,
             d.FirstOffset = 10, d.NotesSize = 0, d.Vol_Music = 10, d.Show_Bg = 10, d.SensorA_Radius = 0.5f,
             d.Touch_Radius = 0.01f, d.Camera_Zoom = 2;
         },
         {},
         [](const SAVEDATA& d) { return d.HiSpeed == 10 && d.Touch_Radius == 0.01f && d.Show_Bg == 10; }},
        {"hi-speed 0 and the volumes of a file saved before any option existed",
         [](SAVEDATA& d) { d.HiSpeed = 0, d.Vol_Music = 0, d.Vol_SE = 0; },
         {"conf_Hispeed"},
         [](const SAVEDATA& d) { return d.HiSpeed == 2 && d.Vol_Music == 0; }},
        {"just outside",
         [](SAVEDATA& d) { d.HiSpeed = 10.01f, d.Mirror = 3, d.Turn = -1, d.Vol_Tap = 11; },
         {"conf_Hispeed", "conf_Mirror", "conf_Turn", "conf_volTap"},
         [](const SAVEDATA& d) { return d.HiSpeed == 2 && d.Mirror == 0 && d.Turn == 0 && d.Vol_Tap == 3; }},
        {"not finite",
         [nan](SAVEDATA& d) { d.JudgeTiming = nan, d.Camera_Zoom = INFINITY; },
         {"conf_JudgeTiming", "conf_CameraZoom"},
         [](const SAVEDATA& d) { return d.JudgeTiming == 0 && d.Camera_Zoom == 1; }},
        {"life above 999",
         [](SAVEDATA& d) { d.CharengeLife = 1000; },
         {"conf_Life"},
         [](const SAVEDATA& d) { return d.CharengeLife == 0; }},
        {"all three damages 0",
         [](SAVEDATA& d) { d.DamageGreat = d.DamageGood = d.DamageMiss = 0; },
         {"conf_DamageGreat", "conf_DamageGood", "conf_DamageMiss"},
         [](const SAVEDATA& d) { return d.DamageGreat == 1 && d.DamageGood == 1 && d.DamageMiss == 1; }},
        {"typed damages beyond 999, two at 0",
         [](SAVEDATA& d) { d.DamageGreat = 0, d.DamageGood = 0, d.DamageMiss = 5000; },
         {},
         [](const SAVEDATA& d) { return d.DamageMiss == 5000 && d.DamageGreat == 0; }},
        {"negative damage",
         [](SAVEDATA& d) { d.DamageGreat = 0, d.DamageGood = 0, d.DamageMiss = -1; },
         {"conf_DamageMiss"},
         [](const SAVEDATA& d) { return d.DamageMiss == 1 && d.DamageGood == 0; }},
        {"sensor and touch radii",
         [](SAVEDATA& d) { d.SensorC_Radius = 1e-7f, d.Touch_Radius = -2.5f; },
         {"conf_SensorCRad", "conf_TouchRad"},
         [](const SAVEDATA& d) { return d.SensorC_Radius == 1 && d.Touch_Radius == 0.5f; }},
        {"the lowest level takes the profile numbers with it",
         [](SAVEDATA& d) { d.prof_Lv = INT_MIN, d.prof_Exp = 500, d.prof_NextExp = 40; },
         {"prof_Level", "prof_Exp", "prof_NecessaryExp"},
         [](const SAVEDATA& d) { return d.prof_Lv == 1 && d.prof_Exp == 0 && d.prof_NextExp == 10; }},
        {"a level above the cap",
         [](SAVEDATA& d) { d.prof_Lv = 1000001, d.prof_Exp = 0, d.prof_NextExp = 10; },
         {"prof_Level"},
         [](const SAVEDATA& d) { return d.prof_Lv == 1; }},
        {"the highest level stays; a negative experience and requirement do not",
         [](SAVEDATA& d) { d.prof_Lv = 1000000, d.prof_Exp = -1, d.prof_NextExp = INT_MIN; },
         {"prof_Exp", "prof_NecessaryExp"},
         [](const SAVEDATA& d) { return d.prof_Lv == 1000000 && d.prof_Exp == 0 && d.prof_NextExp == 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh copy so that no case sees the changes of the one before.
        SAVEDATA d = defaults;
        c.set(d);
        std::vector<std::string_view> keys;
        for (const SAVEDATA::Replacement& r : d.Conform()) keys.push_back(r.key);
        EXPECT_EQ(keys, c.replaced);
        EXPECT_TRUE(c.holds(d));
        EXPECT_TRUE(d.Conform().empty()) << "a second pass changes nothing";
    }
}

// The load stores the defaults in place of what was out of range and names the keys; the
// command and the profile list show that message.
TEST(SaveTransfer, LoadStoresTheDefaultsForValuesOutOfRangeAndSaysWhich) {
    SAVEDATA file = FromText(Data("defaults.txt"));
    // Zero for the hi-speed, three zero damages and the lowest level give five replacements. The
    // name is valid and must arrive beside them, since a value out of range does not make the load
    // fail.
    file.HiSpeed = 0;
    file.DamageGreat = file.DamageGood = file.DamageMiss = 0;
    file.prof_Lv = INT_MIN;
    file.prof_Name = "Imported";
    ScratchFolder dir;
    ASSERT_TRUE(Files::WriteText(dir / "p.sv", *Nrbf::Write(file.ToDocument())));
    MemoryPreferences prefs;
    const auto loaded = SaveTransfer::TransferData_Load(prefs, dir / "p.sv");
    ASSERT_TRUE(loaded.ok) << loaded.detail;
    // The keys follow member order. Experience and requirement are missing although the level
    // resets them, because the defaults already hold the values they are reset to.
    EXPECT_EQ(loaded.message, Tr(SaveTransfer::MSG_LOADED) + "\n" + Tr(SaveTransfer::MSG_REPLACED) +
                                  "\nconf_Hispeed, conf_DamageGreat, conf_DamageGood, conf_DamageMiss, "
                                  "prof_Level");
    ASSERT_EQ(loaded.replaced.size(), 5u);
    // Both sides of a replacement are kept as text, and the entries follow the same order as the
    // message: index 0 is the hi-speed, index 4 the level.
    EXPECT_EQ(loaded.replaced[0].was, "0");
    EXPECT_EQ(loaded.replaced[0].now, "2");
    EXPECT_EQ(loaded.replaced[4].was, "-2147483648");
    EXPECT_FLOAT_EQ(prefs.GetFloat(ConfKeys::conf_Hispeed.Name()), 2.0f);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_DamageMiss.Name()), 1);
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Level), 1);
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name), "Imported");
}

TEST(SaveTransfer, NullTextRemovesItsKey) {
    MemoryPreferences prefs;
    // The key must exist beforehand, otherwise its absence after the load would prove nothing.
    prefs.SetString(PlayerProfile::prof_Name, "someone");
    const auto loaded =
        SaveTransfer::TransferData_Load(prefs, std::string(KORVEX_TEST_DATA) + "/nrbf/nullname.sv");
    ASSERT_TRUE(loaded.ok) << loaded.detail;
    EXPECT_FALSE(prefs.HasKey(PlayerProfile::prof_Name));
    // The title from the same file still arrives, so the null name affects its own key and nothing
    // else.
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Title), "Debut");
}

TEST(SaveTransfer, AnyLibraryAndTheRecordsWithoutMemberTypes) {
    SAVEDATA values = FromText(Data("unusual.txt"));
    // The library name matches neither the peer's nor ours, so Parse must recognise the record
    // without relying on it.
    Nrbf::Document doc =
        values.ToDocument("Other.Library, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null");
    auto back = SaveTransfer::Parse(*Nrbf::Write(doc));
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->SameAs(values));

    // Written without member types every value carries its own primitive type.
    auto untyped = std::make_shared<Nrbf::ClassInfo>(*doc.objects[0].classInfo);
    // The class description is held through a shared pointer, so a copy is changed and then put
    // into the document. The flag and the cleared member types below go together: the names
    // remain, and the values have to say what type they are.
    untyped->hasTypes = false;
    for (auto& m : untyped->members) m = Nrbf::ClassInfo::Member{m.name, Nrbf::BinaryType::Object, {}, {}, 0};
    doc.objects[0].classInfo = untyped;
    auto bytes = Nrbf::Write(doc);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_NE(bytes->find('\x08'), std::string::npos);
    back = SaveTransfer::Parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->SameAs(values));
}

TEST(SaveTransfer, RefusedFilesChangeNothingStored) {
    ScratchFolder dir;
    const std::string good = Data("unusual.sv");
    // Changes one thing in a valid document and writes it again, so the stream itself is well
    // formed and the refusal has to come from the check of the class and its members. If writing
    // fails, the test is marked failed and the bytes are empty.
    auto spoilt = [](const std::function<void(Nrbf::Document&)>& spoil) {
        Nrbf::Document doc = FromText(Data("defaults.txt")).ToDocument();
        spoil(doc);
        auto bytes = Nrbf::Write(doc);
        EXPECT_TRUE(bytes) << bytes.error();
        return bytes ? *bytes : std::string();
    };
    // Changes the declared type and the value together, since both must agree for the file to be
    // written as a proper stream. The class description is copied first because it is shared.
    auto retype = [](Nrbf::Document& d, size_t member, Nrbf::PrimitiveType t, Nrbf::Value v) {
        auto info = std::make_shared<Nrbf::ClassInfo>(*d.objects[0].classInfo);
        info->members[member].primitive = t;
        d.objects[0].classInfo = info;
        d.objects[0].values[member] = v;
    };
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: no file at all
        const char* detail;
    };
    // The cases run from faults of the file, through faults of the stream, to a sound stream with
    // the wrong contents. Dropping one byte from the good file takes away just its end record, and
    // padding it with MAX_FILE_BYTES zeros puts it over the limit by its own length.
    const Case cases[] = {
        {"missing file", std::nullopt, "No such file"},
        {"empty file", "", "ends inside"},
        {"truncated in the strings", good.substr(0, good.size() - 40), "longer than the rest"},
        {"truncated before the end record", good.substr(0, good.size() - 1), "ends inside"},
        {"oversized", good + std::string(SaveTransfer::MAX_FILE_BYTES, '\0'), "too large"},
        {"bytes after the end record", good + "\x0b", "after the end record"},
        {"garbage", std::string(900, '\x5a'), "no stream header"},
        {"another class", spoilt([](Nrbf::Document& d) {
             auto info = std::make_shared<Nrbf::ClassInfo>(*d.objects[0].classInfo);
             info->name = "SelectModeProcess+OTHERDATA";
             d.objects[0].classInfo = info;
         }),
         "holds no"},
        {"a member missing", spoilt([](Nrbf::Document& d) {
             auto info = std::make_shared<Nrbf::ClassInfo>(*d.objects[0].classInfo);
             // The member and its value are removed at the same index so that the counts still
             // agree; the expected text shows that index 45 is prof_NextExp.
             info->members.erase(info->members.begin() + 45);
             d.objects[0].classInfo = info;
             d.objects[0].values.erase(d.objects[0].values.begin() + 45);
         }),
         "prof_NextExp is missing"},
        {"an integer where a float belongs",
         spoilt([&](Nrbf::Document& d) { retype(d, 0, Nrbf::PrimitiveType::Int32, Nrbf::Value::Int32(2)); }),
         "HiSpeed is not a float"},
        {"a 64-bit integer", spoilt([&](Nrbf::Document& d) {
             Nrbf::Value v;
             v.kind = Nrbf::Value::Kind::Primitive;
             v.primitive = Nrbf::PrimitiveType::Int64;
             retype(d, 1, Nrbf::PrimitiveType::Int64, v);
         }),
         "Mirror is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same path, so what the previous case left is deleted first;
        // otherwise the missing-file case would depend on its place in the list.
        const std::string file = dir / "profile.sv";
        (void)Files::DeleteFile(file);
        if (c.bytes) {
            ASSERT_TRUE(Files::WriteText(file, *c.bytes));
        }
        MemoryPreferences prefs;
        FromText(Data("defaults.txt")).ToPreferences(prefs);
        // One key is absent before the load. A refused load that filled it in would turn its "-"
        // in the dump into a value.
        prefs.DeleteKey(PlayerProfile::prof_Title);
        const std::string before = Dump(prefs);
        const auto loaded = SaveTransfer::TransferData_Load(prefs, file);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.message, Tr(SaveTransfer::MSG_LOAD_FAILED));
        EXPECT_NE(loaded.detail.find(c.detail), std::string::npos) << loaded.detail;
        EXPECT_EQ(Dump(prefs), before);
    }
    MemoryPreferences prefs;
    // A folder given as the path is refused too, with the path in the message, and the empty store
    // must stay empty.
    EXPECT_EQ(SaveTransfer::TransferData_Load(prefs, dir.path()).detail, dir.path() + ": not a file");
    EXPECT_EQ(prefs.size(), 0u);
}

// Stored preferences that silently drop the writes of one key, like a store that has gone bad.
class DroppingPreferences final : public Preferences {
  public:
    explicit DroppingPreferences(std::string dropped) : dropped_(std::move(dropped)) {}
    void SetInt(std::string_view k, int v) override {
        // The write is dropped without any error, so a caller can notice it only by reading the
        // key back.
        if (k != dropped_) store.SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override {
        if (k != dropped_) store.SetFloat(k, v);
    }
    void SetString(std::string_view k, std::string_view v) override {
        if (k != dropped_) store.SetString(k, v);
    }
    int GetInt(std::string_view k, int d) const override { return store.GetInt(k, d); }
    float GetFloat(std::string_view k, float d) const override { return store.GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override {
        return store.GetString(k, d);
    }
    bool HasKey(std::string_view k) const override { return store.HasKey(k); }
    // Deleting works for every key, the dropped one included; just the writes to it are lost.
    void DeleteKey(std::string_view k) override { store.DeleteKey(k); }
    // Public so that a test can fill it directly, past the dropping.
    MemoryPreferences store;

  private:
    std::string dropped_;
};

TEST(SaveTransfer, AStoreThatFailsMidwayIsPutBack) {
    DroppingPreferences prefs("UserId");
    // Set through the inner store, since the wrapper would drop a write to this key.
    prefs.store.SetString(PrefKeys::UserId, "old-id");
    prefs.store.SetFloat(ConfKeys::conf_Hispeed.Name(), 7.5f);
    // The record treats this key as an integer, but here it holds text. Putting the store back
    // must restore the type as well as the value, which Dump cannot show because it reads the key
    // as an integer; hence the separate GetString check below.
    prefs.store.SetString(PlayerProfile::prof_Level, "typed as text");
    const std::string before = Dump(prefs);
    const auto loaded =
        SaveTransfer::TransferData_Load(prefs, std::string(KORVEX_TEST_DATA) + "/nrbf/unusual.sv");
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.message, Tr(SaveTransfer::MSG_LOAD_FAILED));
    EXPECT_EQ(Dump(prefs), before);
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Level, ""), "typed as text");
    // This key did not exist before, so undoing the load means deleting it again, not writing a
    // default.
    EXPECT_FALSE(prefs.HasKey(ConfKeys::conf_Mirror.Name()));
}

TEST(SaveTransfer, UnwritableFolderFailsTheSave) {
    ScratchFolder dir;
    // A plain file with the folder's name makes the save fail whatever rights the user has; a
    // write-protected folder would not stop a test run as root.
    ASSERT_TRUE(Files::WriteText(dir / "player", "a file where the folder belongs"));
    MemoryPreferences prefs;
    const auto saved = SaveTransfer::TransferData_Save(prefs, dir / "player/profile.sv");
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, Tr(SaveTransfer::MSG_SAVE_FAILED));
    EXPECT_FALSE(saved.detail.empty());
}

}  // namespace
}  // namespace korvex
