// "korvex data export|import", run as a child process, and round trips through the reference
// peer (the runtime's own BinaryFormatter under Mono) when Mono is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Files.h"
#include "profile/SAVEDATA.h"
#include "tests/app/ProgramRun.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::RunKorvex;
using test::RunShell;

// Runs the data command as a child process and checks its exit code, its messages and the files it
// writes. DataCommand gives each test a scratch folder that serves as both config home and data
// folder, and the runs of one test share it, which is how an import's values reach a later export.
// PeerRoundTrip adds a second program, compiled once per suite, that writes and reads the same
// file format as text, so its output can be compared with the fixtures. ReplacedInto carries the
// substitutions an import reports into that expected text.
const std::string kData = std::string(KORVEX_TEST_DATA) + "/nrbf/";
const std::string kPeerSource = std::string(KORVEX_SHARED_DIR) + "/peers/nrbf/NrbfPeer.cs";
const char* const kLoaded = "プレイヤーデータを読み込みました。";
const char* const kSaved = "プレイヤーデータをplayerフォルダに保存しました。";
const char* const kLoadFailed = "プレイヤーデータを読み込めませんでした。";

// When ReadText yields no value the result is an empty string, the same as for an empty file, so
// comparing it with a fixture that has content fails as a plain text mismatch.
std::string Read(const std::string& path) {
    auto text = Files::ReadText(path);
    return text ? *text : std::string();
}

// Blank lines and lines whose first character is '#' are dropped, and each kept line ends in a
// newline even if the input's last one did not: "# a\n\nx=1" becomes "x=1\n".
std::string WithoutComments(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out += line + "\n";
    return out;
}

// Keeps spaces in a path from splitting it in the shell. Nothing is escaped, so s must not contain
// a single quote.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Every run gets stored preferences and a data folder of its own.
class DataCommand : public testing::Test {
  protected:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // hadConfig_ tells an unset variable from one set to an empty string, so TearDown can restore
    // either state.
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfig_ = old;
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Appends the same --data-dir on each call, so successive runs in one test work on the same
    // stored data.
    test::ProgramRun Data(const std::string& args) {
        return RunKorvex("data " + args + " --data-dir " + Quote(dir_ / "data"));
    }
    // Where an export without a FILE argument writes, and what an import without one reads.
    std::string DefaultFile() const { return dir_ / "data/player/profile.sv"; }

    ScratchFolder dir_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

TEST_F(DataCommand, Usage) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"data", 2, "export or import?"},
        {"data frob", 2, "unknown command"},
        {"data export a b", 2, "only one FILE"},
        {"data import --quiet", 2, "unknown argument"},
        {"data export --data-dir", 2, "needs a folder"},
        {"data --help", 0, "usage: korvex data export"},
        {"--help", 0, "korvex data export|import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Calls RunKorvex directly, because Data() would put "data" in front of the row and a
        // --data-dir after it, and so change the command lines under test.
        const auto r = RunKorvex(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST_F(DataCommand, ImportThenExportToTheDataFolder) {
    const auto imported = Data("import " + Quote(kData + "emptytitle.sv"));
    ASSERT_EQ(imported.code, 0) << imported.out;
    EXPECT_NE(imported.out.find(kLoaded), std::string::npos) << imported.out;
    EXPECT_EQ(imported.out.find("replaced:"), std::string::npos) << imported.out;

    const auto exported = Data("export");
    ASSERT_EQ(exported.code, 0) << exported.out;
    EXPECT_NE(exported.out.find(kSaved), std::string::npos) << exported.out;
    // The expected bytes come from korvex-emptytitle.sv, not from the imported emptytitle.sv: the
    // test pins what an export writes and does not ask it to reproduce the input byte for byte.
    EXPECT_EQ(Read(DefaultFile()), Read(kData + "korvex-emptytitle.sv"));

    // And the default file reads back in.
    EXPECT_EQ(Data("import").code, 0);
}

// Values the game never stores are stored as their defaults, and the command names each.
TEST_F(DataCommand, ImportReplacesValuesOutOfRangeAndSaysWhich) {
    const auto imported = Data("import " + Quote(kData + "unusual.sv"));
    // Values out of range do not fail the import. It still exits 0, and the "replaced:" lines are
    // the only sign checked here.
    ASSERT_EQ(imported.code, 0) << imported.out;
    EXPECT_NE(imported.out.find(kLoaded), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("name: テスト太郎"), std::string::npos) << imported.out;
    for (const char* line : {"replaced: conf_Turn -1 -> 0", "replaced: conf_BgInfo 2147483647 -> 0",
                             "replaced: conf_DamageGood -5 -> 1", "replaced: conf_TouchRad -2.5 -> 0.5",
                             "replaced: prof_Level -1 -> 1", "replaced: prof_Exp 2147483647 -> 0",
                             "replaced: prof_NecessaryExp -2147483648 -> 10"})
        EXPECT_NE(imported.out.find(line), std::string::npos) << line << "\n" << imported.out;
    // In range: kept as they were.
    for (const char* key : {"conf_Hispeed", "conf_DamageMiss", "conf_NoteSize", "conf_AnsOffset"})
        EXPECT_EQ(imported.out.find(std::string("replaced: ") + key + " "), std::string::npos) << key;

    // What was stored exports and imports again with nothing left to replace.
    ASSERT_EQ(Data("export").code, 0);
    // Reads the default file the export above has just written, so the order matters. A
    // "replaced:" line here would mean that a substituted default is itself out of range.
    const auto again = Data("import");
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out.find("replaced:"), std::string::npos) << again.out;
}

TEST_F(DataCommand, RefusedFileExitsOneAndChangesNothing) {
    // Sets a known stored state first. The damaged files below are made from a different fixture,
    // so values leaking from a half-read one can show up in the final export.
    ASSERT_EQ(Data("import " + Quote(kData + "defaults.sv")).code, 0);
    const std::string bad = dir_ / "bad.sv";
    const std::string good = Read(kData + "unusual.sv");
    // Three kinds of damage: a file cut off halfway, a complete file with one extra byte after its
    // end, and text that was never in the format.
    for (const std::string& bytes : {good.substr(0, good.size() / 2), good + "x", std::string("junk")}) {
        ASSERT_TRUE(Files::WriteText(bad, bytes));
        const auto r = Data("import " + Quote(bad));
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(kLoadFailed), std::string::npos) << r.out;
    }
    const auto missing = Data("import " + Quote(dir_ / "nothing-here.sv"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find(kLoadFailed), std::string::npos);

    ASSERT_EQ(Data("export " + Quote(dir_ / "after.sv")).code, 0);
    // The stored values must still be those of defaults.sv after four refused imports.
    EXPECT_EQ(Read(dir_ / "after.sv"), Read(kData + "korvex-defaults.sv"));
}

TEST_F(DataCommand, ExportIntoAFileWhereTheFolderBelongsFails) {
    // A regular file stands where the target's parent folder would have to be, so the path cannot
    // be created. Unlike a permission bit, this also holds when the tests run as root.
    ASSERT_TRUE(Files::WriteText(dir_ / "blocker", "x"));
    const auto r = Data("export " + Quote(dir_ / "blocker/profile.sv"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("プレイヤーデータを保存できませんでした。"), std::string::npos) << r.out;
}

// Puts the value of each "replaced: KEY WAS -> NOW" line of an import into the member's line
// ("Member=value") of the peer's text; returns how many lines it found.
int ReplacedInto(std::string& text, const std::string& importOutput) {
    std::istringstream in(importOutput);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag, key, was, arrow, now;
        // Takes five words separated by whitespace: "replaced: conf_Turn -1 -> 0" gives key
        // conf_Turn, was -1 and now 0. Lines with fewer words or another first word are skipped.
        if (!(words >> tag >> key >> was >> arrow >> now) || tag != "replaced:") continue;
        // Counted before the member lookup, so the result is the number of reported lines, not of
        // edits made to the text.
        ++n;
        for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) {
            if (m.key != key) continue;
            // The leading newline ties the match to the start of a line, so a name that is the
            // tail of a longer one does not match.
            const std::string head = "\n" + std::string(m.name) + "=";
            // at is the newline before the member's line, so the search for the line's end starts
            // one character later. For a member A, "\nA=-1\n" with now "0" becomes "\nA=0\n". On a
            // last line without a newline, end is npos and replace stops at the end of the text.
            const size_t at = text.find(head), end = at == std::string::npos ? at : text.find('\n', at + 1);
            if (at != std::string::npos) text.replace(at, end - at, head + now);
        }
    }
    return n;
}

// The reference peer, compiled once into a temporary folder (its own folder is read-only).
class PeerRoundTrip : public DataCommand {
  protected:
    // Runs once before the suite's first test. A missing source, a missing Mono or a failed
    // compile is kept as text in skip_, so the tests are skipped instead of failing.
    static void SetUpTestSuite() {
        if (!Files::Exists(kPeerSource)) {
            skip_ = "the reference peer is not there (" + kPeerSource + ")";
            return;
        }
        if (RunShell("command -v mono && command -v mcs").code != 0) {
            skip_ = "Mono is not installed (tools/setup.sh installs it)";
            return;
        }
        // Made only after both checks pass, and held by pointer so that TearDownTestSuite can
        // remove the folder once the last test is done. When the suite is skipped early it stays
        // null, and deleting null does nothing.
        folder_ = new ScratchFolder();
        const auto built = RunShell("mcs -nologo -optimize+ -out:" + Quote(*folder_ / "NrbfPeer.exe") + " " +
                                    Quote(kPeerSource));
        if (built.code != 0) skip_ = "the peer does not compile: " + built.out;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        DataCommand::SetUp();
    }
    // Needs folder_ and the compiled program in it, so call it only from tests that SetUp did not
    // skip.
    static test::ProgramRun Peer(const std::string& args) {
        return RunShell("mono " + Quote(*folder_ / "NrbfPeer.exe") + " " + args);
    }

    static inline std::string skip_;
    static inline ScratchFolder* folder_ = nullptr;
};

TEST_F(PeerRoundTrip, PeerReadsOurGoldenFiles) {
    for (const char* name : {"defaults", "unusual", "emptytitle"}) {
        SCOPED_TRACE(name);
        const auto r = Peer("read " + Quote(kData + "korvex-" + name + ".sv"));
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out, WithoutComments(Read(kData + name + ".txt")));
    }
}

// Values → peer's file → korvex import → korvex export → the peer reads the values again.
TEST_F(PeerRoundTrip, PeerFileThroughTheGameAndBack) {
    // Each option starts with a space because it is appended straight after the quoted path. The
    // empty one is the peer's default form, and all three must lead to the same values.
    const char* const variants[] = {
        "", " --distinct-strings",
        " --library 'Other.Library, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null'"};
    for (const char* name : {"defaults", "unusual", "emptytitle", "nullname"}) {
        for (const char* variant : variants) {
            SCOPED_TRACE(std::string(name) + variant);
            const std::string txt = kData + name + ".txt";
            // The folder lasts through all twelve passes (four fixtures by three variants), so
            // each import also has to overwrite what the one before it stored, including any name
            // left behind when nullname is read.
            const std::string theirs = dir_ / "theirs.sv", ours = dir_ / "ours.sv";
            const auto wrote = Peer("write " + Quote(theirs) + " " + Quote(txt) + variant);
            ASSERT_EQ(wrote.code, 0) << wrote.out;
            const auto imported = Data("import " + Quote(theirs));
            ASSERT_EQ(imported.code, 0) << imported.out;
            ASSERT_EQ(Data("export " + Quote(ours)).code, 0);
            const auto read = Peer("read " + Quote(ours));
            ASSERT_EQ(read.code, 0) << read.out;
            // Starts from the text the peer was given and then corrects it for the changes an
            // import makes. The 15 below is the length of "prof_Name=null\n": 10 up to the equals
            // sign, 4 for null and 1 for the newline.
            std::string expected = WithoutComments(Read(txt));
            // A null name is stored as no key, and an absent key is saved as "".
            if (const size_t at = expected.find("prof_Name=null\n"); at != std::string::npos)
                expected.replace(at, 15, "prof_Name=\"\"\n");
            // A value out of range comes back as the default the import named.
            EXPECT_EQ(ReplacedInto(expected, imported.out), std::string(name) == "unusual" ? 16 : 0);
            // Must come after the ReplacedInto check, which edits expected in place as well as
            // counting.
            EXPECT_EQ(read.out, expected);
        }
    }
}

}  // namespace
}  // namespace korvex
