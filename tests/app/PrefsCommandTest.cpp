// `korvex prefs` as a player or a test script runs it, on a stored-preferences file of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ProgramRun.h"
#include "platform/desktop/SqlitePreferences.h"

namespace {

using korvex::test::ProgramRun;

// Gives each test an empty preferences store by pointing XDG_CONFIG_HOME at a scratch folder. The
// korvex processes the tests start inherit that variable, so a value set by one command is seen by
// the next one in the same test, while neither other tests nor the user's own settings are
// touched. The previous value of the variable is put back afterwards.
class PrefsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. The removal that follows
        // clears what an earlier process with the same id may have left.
        dir_ = std::filesystem::temp_directory_path() / ("korvex-prefs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Copied into a string before setenv runs, since the pointer from getenv may not stay
        // valid once the variable changes.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }
    // The arguments go through a shell, so quotes inside them group words and are not part of the
    // value. Tests that look for an error message leave stderrToo true; those that check a listing
    // or exact bytes pass false to get standard output alone.
    ProgramRun Prefs(const std::string& args, bool stderrToo = true) {
        return korvex::test::RunKorvex("prefs " + args, stderrToo);
    }

    std::filesystem::path dir_;
    // Empty when the variable was not set at all, which differs from being set to an empty string:
    // TearDown then unsets it instead of restoring a value.
    std::optional<std::string> saved_;
};

// Covers both ways a type is chosen. A known key has its own type, so prof_Name keeps 123 as text
// and the HiScore key stores 5 as a float. Any other key is typed by how the value looks: 7 is an
// int, 1e3 a float, and ' 5' is text because of its leading space.
TEST_F(PrefsCommandTest, SetGetListDelete) {
    struct Case {
        const char* key;
        const char* value;
        const char* type;
        // What get and list print, which may differ from what was typed: 1e3 comes back as 1000.
        const char* shown;
    } cases[] = {
        {"conf_Hispeed", "3.25", "float", "3.25"},
        {"conf_Life", "10", "int", "10"},
        {"conf_JudgeTiming", "-0.015", "float", "-0.015"},
        {"conf_PerfectRecover", "-3", "int", "-3"},  // takes any whole number
        {"prof_Name", "123", "text", "123"},         // a name stays text
        {"prof_Level", "4", "int", "4"},
        {"SecretMusic_Vesperin_HiScore", "5", "float", "5"},
        {"my_count", "7", "int", "7"},
        {"my_rate", "1e3", "float", "1000"},
        {"my_note", "'hello world'", "text", "hello world"},
        {"my_padded", "' 5'", "text", " 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ProgramRun set = Prefs(std::string("set ") + c.key + " " + c.value);
        ASSERT_EQ(set.code, 0) << set.out;
        ProgramRun get = Prefs(std::string("get ") + c.key);
        EXPECT_EQ(get.code, 0);
        EXPECT_EQ(get.out, std::string(c.shown) + "\n");
    }

    // Each entry is key, type and value parted by tabs. The searches include the closing newline
    // so that a longer value can't match: 10 would otherwise also be found in 100.
    ProgramRun list = Prefs("list", false);
    ASSERT_EQ(list.code, 0);
    for (const Case& c : cases)
        EXPECT_NE(list.out.find(std::string(c.key) + "\t" + c.type + "\t" + c.shown + "\n"),
                  std::string::npos)
            << c.key;
    EXPECT_LT(list.out.find("conf_Hispeed"), list.out.find("prof_Name"));  // sorted by key

    ProgramRun json = Prefs("list --json", false);
    ASSERT_EQ(json.code, 0);
    EXPECT_TRUE(json.out.starts_with("{\"preferences\": [")) << json.out;
    // A text value is quoted even when it looks like a number, and the int and float below are
    // not, so a JSON reader gets the stored type back.
    EXPECT_NE(json.out.find("{\"key\": \"prof_Name\", \"type\": \"text\", \"value\": \"123\"}"),
              std::string::npos);
    EXPECT_NE(json.out.find("{\"key\": \"conf_Life\", \"type\": \"int\", \"value\": 10}"), std::string::npos);
    EXPECT_NE(json.out.find("{\"key\": \"my_rate\", \"type\": \"float\", \"value\": 1000}"),
              std::string::npos);

    // Deleting is repeatable: the second call finds no entry and still exits with 0, whereas get
    // on the same key exits with 1.
    EXPECT_EQ(Prefs("delete my_note").code, 0);
    EXPECT_EQ(Prefs("delete my_note").code, 0);  // already gone: nothing to do
    ProgramRun gone = Prefs("get my_note");
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.out.find("not stored"), std::string::npos);
    // conf_Mirror was not set in this test. get still exits with 1 for a known option without a
    // stored value, but its message gives the default in use.
    ProgramRun option = Prefs("get conf_Mirror");
    EXPECT_EQ(option.code, 1);
    EXPECT_NE(option.out.find("default, 0"), std::string::npos) << option.out;

    // --data-dir as every command takes it; "--" lets a value start with dashes.
    EXPECT_EQ(Prefs("--data-dir " + dir_.string() + " set prof_Title -- --Star--").code, 0);
    EXPECT_EQ(Prefs("get prof_Title").out, "--Star--\n");
}

// Keys whose readers want one type whatever the value looks like: a port, a folder name or a
// position in text, offsets and the practice speed as floats even when written as whole numbers.
TEST_F(PrefsCommandTest, TheSelectionPracticeOffsetAndServerKeysKeepTheirTypes) {
    // The values are picked to look like another type than the one expected. As an int, 007 would
    // lose its zeros, and a port of 2222 would not be found by a reader that asks for text.
    struct Case {
        const char* key;
        const char* value;
        const char* type;
        const char* shown;
    } cases[] = {
        {"Sftp_Port", "2222", "text", "2222"},
        {"Sftp_Address", "10", "text", "10"},
        {"Sftp_ServerName", "1.5", "text", "1.5"},
        {"Sftp_UserName", "007", "text", "007"},
        {"SelectMusic_FileName", "123", "text", "123"},
        {"SelectMusic_ParentFolder", "2024", "text", "2024"},
        {"SelectMusic_SortOrder", "0", "int", "0"},
        {"maidata_first", "1", "float", "1"},
        {"maidata_wait", "0", "float", "0"},
        {"maidata_seek", "-2", "float", "-2"},
        {"Practice_TimeScale", "2", "float", "2"},
        {"Practice_StartTime", "30", "int", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(Prefs(std::string("set ") + c.key + " " + c.value).code, 0);
    }
    // Read once after all the sets, so it also shows that no later key disturbed an earlier one.
    ProgramRun list = Prefs("list", false);
    for (const Case& c : cases)
        EXPECT_NE(list.out.find(std::string(c.key) + "\t" + c.type + "\t" + c.shown + "\n"),
                  std::string::npos)
            << c.key << "\n"
            << list.out;
    // The key takes an int, so a fraction is refused with exit code 1 instead of being rounded or
    // stored as a float.
    EXPECT_EQ(Prefs("set Practice_StartTime 1.5").code, 1) << "a whole number of seconds";
}

TEST_F(PrefsCommandTest, BadValuesAreRefusedAndChangeNothing) {
    // These three values are the starting state. conf_Life must still be 5 after its five
    // refusals, and with both other damages at 0, a conf_DamageMiss of 0 is the value that gets
    // refused.
    ASSERT_EQ(Prefs("set conf_Life 5").code, 0);
    ASSERT_EQ(Prefs("set conf_DamageGreat 0").code, 0);
    ASSERT_EQ(Prefs("set conf_DamageGood 0").code, 0);
    struct Case {
        const char* key;
        const char* value;
        // A fragment of the expected message, enough to tell a range error from a value of the
        // wrong kind.
        const char* says;
    } cases[] = {
        {"conf_Life", "1000", "from 0 to 999"},
        {"conf_Life", "-1", "from 0 to 999"},
        {"conf_Life", "abc", "whole number"},
        {"conf_Life", "2.5", "whole number"},
        {"conf_Life", "' 5'", "whole number"},
        {"conf_Hispeed", "0.5", "from 1 to 10"},
        {"conf_Hispeed", "nan", "number"},
        {"conf_Hispeed", "1e39", "number"},
        {"conf_Mirror", "3", "from 0 to 2"},
        {"conf_DamageMiss", "0", "other two damages"},
        {"prof_Level", "two", "whole number"},
        {"prof_Exp", "1.5", "whole number"},
        {"SecretMusic_Vesperin_HiScore", "lots", "number"},
    };
    // Exit code 1 marks a refused value, as opposed to 2 for a malformed command line. The message
    // has to name the key as well as the rule it broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ProgramRun r = Prefs(std::string("set ") + c.key + " " + c.value);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.key), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // The refused values left the earlier 5 in place; the two keys below had no value before and
    // must not have gained one.
    EXPECT_EQ(Prefs("get conf_Life").out, "5\n");
    EXPECT_EQ(Prefs("get conf_DamageMiss").code, 1);  // still not stored
    EXPECT_EQ(Prefs("get prof_Level").code, 1);
}

TEST_F(PrefsCommandTest, NumbersThatDoNotFitTheirTypeAreRefusedNotStoredAsAnotherValue) {
    // The cases sit just past the limits or far beyond them. 2147483648 is one more than the
    // largest int and is not quietly turned into a float. 1e39 exceeds the largest float, about
    // 3.4e38; -1e400 overflows even a double; 1e-50 is too small for a float and would become 0.
    struct Case {
        const char* key;
        const char* value;
        const char* says;
    } refused[] = {
        {"my_big", "2147483648", "does not fit a whole number (-2147483648 to 2147483647)"},
        {"my_big", "-2147483649", "does not fit a whole number"},
        {"my_big", "+99999999999999999999", "does not fit a whole number"},
        {"my_big", "1e39", "does not fit a float"},
        {"my_big", "-1e400", "does not fit a float"},
        {"my_big", "1e-50", "does not fit a float"},
        {"prof_Level", "2147483648", "whole number from -2147483648 to 2147483647"},
        {"conf_PerfectRecover", "-99999999999", "whole number from -2147483648 to 2147483647"},
        {"conf_JudgeTiming", "1e-60", "conf_JudgeTiming takes a number"},
        {"SecretMusic_Vesperin_HiScore", "1e-50", "takes a number (a float"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        ProgramRun r = Prefs(std::string("set ") + c.key + " " + c.value);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // No key in the table is set successfully in this test, so exit code 1 from get proves
        // that the refused value was not written.
        EXPECT_EQ(Prefs(std::string("get ") + c.key).code, 1) << "stored anyway";
    }
    // The edges themselves fit; text that only starts like a number stays text.
    EXPECT_EQ(Prefs("set my_max 2147483647").code, 0);
    EXPECT_EQ(Prefs("get my_max").out, "2147483647\n");
    // The "--" ends the options, so the leading minus is read as part of the value.
    EXPECT_EQ(Prefs("set my_min -- -2147483648").code, 0);
    EXPECT_EQ(Prefs("get my_min").out, "-2147483648\n");
    // Just below the largest float, so it is accepted, and printed in the shorter form 3e+38.
    EXPECT_EQ(Prefs("set my_float 3e38").code, 0);
    EXPECT_EQ(Prefs("get my_float").out, "3e+38\n");
    EXPECT_EQ(Prefs("set my_text 12abc").code, 0);
    ProgramRun list = Prefs("list", false);
    EXPECT_NE(list.out.find("my_max\tint\t2147483647\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("my_float\tfloat\t3e+38\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("my_text\ttext\t12abc\n"), std::string::npos) << list.out;
}

// Values the game or a hand edit stored: not UTF-8, with a NUL, with a terminal's escape sequence.
TEST_F(PrefsCommandTest, StoredBytesComeBackWholeAndListingsStayReadable) {
    // The explicit length of 3 matters: built from the literal alone, the string would end at the
    // NUL and hold only "a".
    const std::string nul("a\0b", 3);
    {
        // Written through the class itself because a command line argument can't carry a NUL. The
        // block ends the connection before the korvex processes below open the same store.
        auto prefs = korvex::SqlitePreferences::Open(korvex::SqlitePreferences::DefaultPath());
        ASSERT_TRUE(prefs) << prefs.error();
        (*prefs)->SetString("caf\xe9", "ok");           // a Latin-1 key
        (*prefs)->SetString("latin", "na\xefve \xff");  // and value
        (*prefs)->SetString("nul", nul);
        (*prefs)->SetString("title", "\x1b]0;owned\x07\x1b[2Jgone");  // retitles and clears a terminal
        (*prefs)->SetString("utf8", "歌い手");
    }

    // Valid JSON (strict UTF-8), the replacement character where bytes were bad, and the bytes in hex.
    ProgramRun json =
        korvex::test::RunShell(std::string(KORVEX_BINARY) +
                                   " prefs list --json | python3 -c \"import json,sys; "
                                   "d=json.loads(sys.stdin.buffer.read().decode()); "
                                   "print('\\n'.join(repr(sorted(e.items())) for e in d['preferences']))\"",
                               false);
    // The exit code is that of python3, the last command in the pipe. Its decode() is strict, so a
    // single invalid UTF-8 byte in the output would raise an error and make this non-zero.
    ASSERT_EQ(json.code, 0) << json.out;
    // 63 61 66 e9 are the stored bytes of the key. Only the key was invalid here, so there is a
    // key_hex but no value_hex.
    EXPECT_NE(json.out.find(
                  "('key', 'caf\xEF\xBF\xBD'), ('key_hex', '636166e9'), ('type', 'text'), ('value', 'ok')"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("('value', 'na\xEF\xBF\xBDve \xEF\xBF\xBD'), ('value_hex', '6e61ef766520ff')"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("('value', 'a\\x00b')"), std::string::npos) << json.out;
    // The entries are sorted by name, so a value_hex would follow value; the closing bracket right
    // after the value shows there is none.
    EXPECT_NE(json.out.find("('value', '歌い手')]"), std::string::npos) << json.out;  // no hex when valid

    // get: every byte, the NUL and what follows it included (not a terminal here).
    EXPECT_EQ(Prefs("get nul", false).out, nul + "\n");
    // The plain listing escapes what a terminal would act on and leaves other scripts alone.
    ProgramRun list = Prefs("list", false);
    // No raw escape byte may reach the listing. The next check expects it as the four visible
    // characters \x1B, with the rest of the title left as it was.
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("title\ttext\t\\x1B]0;owned\\x07\\x1B[2Jgone\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("caf\\xE9\ttext\tok\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("nul\ttext\ta\\x00b\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("utf8\ttext\t歌い手\n"), std::string::npos) << list.out;
}

// Command lines that are wrong in form exit with 2 and print the usage, before any value is looked
// at. Among them are a missing or extra argument, an unknown command or option, --json on get, and
// --data-dir without its folder.
TEST_F(PrefsCommandTest, UsageErrors) {
    for (const char* bad : {"", "frob", "get", "set only_key", "set a b c", "list extra", "get k --json",
                            "delete", "--frobnicate list", "list --data-dir"}) {
        SCOPED_TRACE(bad);
        ProgramRun r = Prefs(bad);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("usage: korvex prefs"), std::string::npos);
    }
    // Asking for help is no error: it exits with 0.
    ProgramRun help = Prefs("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("korvex prefs set KEY VALUE"), std::string::npos);
}

}  // namespace

// A binding has to be a known key name and must not clash with another button's binding. Defaults
// count too: LeftShoulder is refused for button 3 although nothing was stored for button 2.
TEST_F(PrefsCommandTest, BindingsTakeKeyNamesAndRefuseOthers) {
    ProgramRun set = Prefs("set Key_Button3 j");
    ASSERT_EQ(set.code, 0) << set.out;
    EXPECT_EQ(Prefs("get Key_Button3").out, "J\n");            // stored as the key is named
    EXPECT_EQ(Prefs("set Pad_Button3 LeftShoulder").code, 1);  // button 2's by default
    EXPECT_EQ(Prefs("set Pad_Back dpleft").code, 0);
    EXPECT_EQ(Prefs("get Pad_Back").out, "dpleft\n");
    // The inner quotes make the shell pass the name as one argument; without them set would get
    // three arguments, which is a usage error.
    EXPECT_EQ(Prefs("set Key_Back \"Keypad 0\"").code, 0);

    ProgramRun unknown = Prefs("set Key_Button3 jay");
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.out.find("takes a key's name"), std::string::npos) << unknown.out;
    // Clashes with the J stored above, and the message names both the button and the key that hold
    // it.
    ProgramRun taken = Prefs("set Key_Button4 J");
    EXPECT_EQ(taken.code, 1);
    EXPECT_NE(taken.out.find("already button 3's (Key_Button3)"), std::string::npos) << taken.out;
    EXPECT_EQ(Prefs("get Key_Button3").out, "J\n");  // a refusal stores nothing
    // Nothing was stored for button 5, so get exits with 1 and reports the default, X.
    ProgramRun fresh = Prefs("get Key_Button5");
    EXPECT_EQ(fresh.code, 1);
    EXPECT_NE(fresh.out.find("default, X"), std::string::npos) << fresh.out;
}
