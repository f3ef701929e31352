/*
 * Lists, reads, stores and deletes entries of the preferences database from the command line.
 * RunPrefsCommand sorts its arguments into options and words and checks the number of words
 * against the subcommand before it opens the database, so later code can index the words freely.
 * Reading turns a database entry into a Value and prints it. Storing goes the other way:
 * CheckValue turns the typed text into a Value of the type the key calls for, and only an accepted
 * Value is written. Errors go to stderr through Usage or Refuse, whose return value becomes the
 * exit status.
 */
#include "app/PrefsCommand.h"

#include <unistd.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Json.h"
#include "app/TerminalText.h"
#include "core/ChartText.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "gameplay/FWSManager.h"
#include "gameplay/PracticeManager.h"
#include "input/KeyBindingPrefs.h"
#include "online/SftpServerSettings.h"
#include "platform/KeyNames.h"
#include "platform/desktop/SqlitePreferences.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

// The command was well formed but could not be carried out: the value does not fit, the key is not
// stored, or the database reported an error.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex prefs list [--json]\n"
    "       korvex prefs get KEY\n"
    "       korvex prefs set KEY VALUE\n"
    "       korvex prefs delete KEY\n"
    "\n"
    "Looks at and changes the stored preferences the game keeps: the play options (conf_ keys),\n"
    "the profile (prof_ keys), the hidden song's records (SecretMusic_ keys), the key and controller\n"
    "bindings (Key_ and Pad_ keys), the language of the game's texts (Korvex_Language: ja or en)\n"
    "and the rest.\n"
    "\n"
    "  list      every stored key with its type (int, float or text) and value, sorted by key;\n"
    "            control characters, backslashes and bytes that are not UTF-8 are escaped (\\n,\n"
    "            \\t, \\\\, \\xNN). With --json one object {\"preferences\": [{\"key\", \"type\",\n"
    "            \"value\"}, ...]}; a key or text that is not UTF-8 shows with U+FFFD in place of\n"
    "            the bad bytes, and its exact bytes follow in hex as \"key_hex\" or \"value_hex\"\n"
    "  get       the value of one key, every byte of it (on a terminal, control characters\n"
    "            escaped as in list); exit status 1 when it is not stored\n"
    "  set       stores a value. Option keys take their catalogue type and range, and a value\n"
    "            that does not fit is refused (exit status 1); the profile and hidden-song keys\n"
    "            take their own type, Korvex_Language ja or en; a binding takes a key's name (Key_Button1 .. Key_Button8,\n"
    "            Key_Pause, Key_Back, Key_Confirm: W, J, Space, Return, Keypad 8, Left Shift, ...)\n"
    "            or a controller button's (Pad_Button1 .. Pad_Confirm: a, b, x, y, leftshoulder,\n"
    "            lefttrigger, start, back, dpup, ...), in any case, and a key another button\n"
    "            already has is refused; any other key is stored as written: a whole number as an\n"
    "            integer, another number as a float, anything else as text. A number that does\n"
    "            not fit its type (a whole number beyond -2147483648 to 2147483647, a float\n"
    "            beyond about 3.4e38 or so small it would be 0) is refused, never stored as\n"
    "            another value\n"
    "  delete    removes a key (nothing happens when it is not stored)\n"
    "\n"
    "  --              what follows is KEY or VALUE even when it starts with \"--\"\n"
    "  --data-dir DIR  the data folder (accepted as by every command; the stored preferences are\n"
    "                  the game's own, in $XDG_CONFIG_HOME/korvex/preferences.db)\n"
    "  --help          this text\n"
    "\n"
    "Exit status 2: bad arguments.\n";

enum class Type { INT, FLOAT, TEXT };

const char* TypeName(Type t) {
    return t == Type::INT ? "int" : t == Type::FLOAT ? "float" : "text";
}

// Keys outside the option catalogue whose readers expect one type: a name typed as "123" must
// still be text, and a level must stay a whole number.
std::optional<Type> KnownType(std::string_view key) {
    using P = PlayerProfile;
    using R = RecordKeeper;
    struct Known {
        std::string_view key;
        Type type;
    };
    // The first match decides the type, whatever the value looks like. Sftp_Port is text here, so
    // a typed 22 is stored as the string "22", where the shape of the value alone would have made
    // it an integer. Keys missing from this table and from the earlier checks in CheckValue fall
    // back to that shape.
    static const Known known[] = {
        {P::prof_Name, Type::TEXT},
        {P::prof_Title, Type::TEXT},
        {P::prof_Level, Type::INT},
        {P::prof_Exp, Type::INT},
        {P::prof_NecessaryExp, Type::INT},
        {P::prof_BeforeNecExp, Type::INT},
        {R::SecretMusic_Vesperin_HiScore, Type::FLOAT},
        {R::SecretMusic_Vesperin_HiAchieve, Type::FLOAT},
        {R::SecretMusic_Vesperin_Rank, Type::TEXT},
        {R::SecretMusic_Vesperin_ScoreRemain, Type::TEXT},
        {R::SecretMusic_Vesperin_PlayCnt, Type::INT},
        {R::SecretMusic_Vesperin_Clear, Type::INT},
        {R::SecretMusic_Vesperin_FC, Type::INT},
        {R::SecretMusic_Vesperin_AP, Type::INT},
        {PrefKeys::UserId, Type::TEXT},
        {PrefKeys::SelectMusic_Phase, Type::INT},
        {PrefKeys::SelectMusic_ParentFolder, Type::TEXT},
        {PrefKeys::SelectMusic_FileName, Type::TEXT},
        {PrefKeys::SelectMusic_DifCnt, Type::INT},
        {PrefKeys::SelectMusic_SortType, Type::INT},
        {PrefKeys::SelectMusic_SortOrder, Type::INT},
        {PracticeManager::KEY_START, Type::INT},
        {PracticeManager::KEY_LENGTH, Type::INT},
        {PracticeManager::KEY_SCALE, Type::FLOAT},
        {FWSManager::maidata_first, Type::FLOAT},
        {FWSManager::maidata_wait, Type::FLOAT},
        {FWSManager::maidata_seek, Type::FLOAT},
        {SftpServerSettings::Sftp_ServerName, Type::TEXT},
        {SftpServerSettings::Sftp_Address, Type::TEXT},
        {SftpServerSettings::Sftp_Port, Type::TEXT},
        {SftpServerSettings::Sftp_UserName, Type::TEXT},
    };
    for (const Known& k : known)
        if (k.key == key) return k.type;
    return std::nullopt;
}

// Exactly an optional sign and digits, nothing around them.
std::optional<int> StrictInt(std::string_view text) {
    // Trim shortens a text that has blanks at either end, so a differing size refuses " 5" and "5
    // " before the number is parsed.
    if (text.empty() || ChartText::Trim(text).size() != text.size()) return std::nullopt;
    return OptionCatalogue::ParseInt(text);
}

// A number that a float holds: not beyond its range, and not so small that it would become 0.
std::optional<float> StrictFloat(std::string_view text) {
    if (text.empty() || ChartText::Trim(text).size() != text.size()) return std::nullopt;
    const std::optional<double> d = OptionCatalogue::ParseFloat(text);
    // The range is tested while the number is still a double, because converting a double beyond
    // the float range is undefined behaviour.
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    const float f = static_cast<float>(*d);
    // A typed 1e-50 is a nonzero double but rounds to 0 as a float, so it is refused. A typed 0 is
    // already 0 as a double and passes.
    if (*d != 0 && f == 0) return std::nullopt;
    return f;
}

// What a typed value looks like: text, or a number written as a whole number or otherwise (with a
// point or an exponent). A number is one even when it is too large for any type.
enum class Shape { TEXT, WHOLE, REAL };

// Judges the spelling only and leaves the limits to StrictInt and StrictFloat. 3000000000 is WHOLE
// although no int holds it, which lets CheckValue refuse it instead of taking it for text.
Shape ShapeOf(std::string_view text) {
    if (text.empty() || ChartText::Trim(text).size() != text.size()) return Shape::TEXT;
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes only '-'
    const std::string_view body = text.starts_with('-') ? text.substr(1) : text;
    // from_chars would also read words such as "inf" and "nan" as numbers. Asking for a digit or a
    // point first, after any sign, keeps those as text, and a lone sign too.
    if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return Shape::TEXT;
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // Out of range still means that the characters form a number, so 1e999 goes on as REAL. The
    // test on end demands that the whole text was used: "12abc" stops at the "a" and is text.
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || end != text.data() + text.size())
        return Shape::TEXT;
    if (ec == std::errc() && !std::isfinite(d)) return Shape::TEXT;
    // The sign is not part of body, so -12 has digits only and is WHOLE, while 1.5 and 1e3 contain
    // another character and are REAL.
    return body.find_first_not_of("0123456789") == std::string_view::npos ? Shape::WHOLE : Shape::REAL;
}

constexpr const char* kIntRange = "-2147483648 to 2147483647";
constexpr const char* kFloatRange =
    "up to about 3.4e38 either side of 0, and not so small that it would be 0";

// to_chars without a precision writes the shortest digits that read back as the same float, so
// 0.1f shows as 0.1 and not as 0.10000000149. It writes no closing NUL, hence the string is built
// up to r.ptr. NaN is handled first so that its sign bit cannot show.
std::string FloatText(float v) {
    if (std::isnan(v)) return "nan";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Writes a whole-number option's limit or default, which arrives here as a float, without a point
// or exponent. The cast drops any fraction.
std::string IntText(float v) {
    return std::to_string(static_cast<long long>(v));
}

// type tells which one of i, f and s counts; the others keep their defaults. i is wider than the
// int that set stores because entries read from the database carry a long long.
struct Value {
    Type type = Type::TEXT;
    long long i = 0;
    float f = 0;
    std::string s;
};

// type is already TEXT by default, so the last branch sets only the string. std::get throws if the
// variant holds anything else, so a new kind of entry needs its own branch here.
Value FromEntry(const SqlitePreferences::Entry& e) {
    Value v;
    if (const long long* i = std::get_if<long long>(&e.value)) {
        v.type = Type::INT;
        v.i = *i;
    } else if (const float* f = std::get_if<float>(&e.value)) {
        v.type = Type::FLOAT;
        v.f = *f;
    } else {
        v.s = std::get<std::string>(e.value);
    }
    return v;
}

// Gives the value's text unescaped. Callers pass it through TerminalText wherever a terminal may
// receive it.
std::string Shown(const Value& v) {
    switch (v.type) {
        case Type::INT:
            return std::to_string(v.i);
        case Type::FLOAT:
            return FloatText(v.f);
        case Type::TEXT:
            break;
    }
    return v.s;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // char may be signed, and a negative one would index before the start of digits. As
        // unsigned, byte 0xE9 gives 14 and 9, written "e9".
        const unsigned char u = static_cast<unsigned char>(c);
        out += digits[u >> 4];
        out += digits[u & 15];
    }
    return out;
}

void JsonValue(Json& j, const Value& v) {
    switch (v.type) {
        case Type::INT:
            j.Int(v.i);
            return;
        case Type::FLOAT:
            // JSON has no infinity or NaN, so such a float becomes null, while the entry's "type"
            // still says float. Finite values go in as the digits of FloatText, so both forms of
            // list show the same number.
            if (std::isfinite(v.f))
                j.Raw(FloatText(v.f));
            else
                j.Null();
            return;
        case Type::TEXT:
            j.String(v.s);
            return;
    }
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "korvex prefs: %s\n\n%s", message.c_str(), kHelp);
    return kUsage;
}

// The message may quote a stored key or a value typed: written so that a terminal cannot act on it.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "korvex prefs: %s\n", TerminalText(message).c_str());
    return kRefused;
}

// Searches the whole list because an entry there carries the type it was stored with, which the
// caller does not know beforehand.
std::optional<Value> Lookup(const SqlitePreferences& prefs, const std::string& key) {
    auto all = prefs.List();
    if (!all) return std::nullopt;
    for (const SqlitePreferences::Entry& e : *all)
        if (e.key == key) return FromEntry(e);
    return std::nullopt;
}

// The value an option key may take, or a refusal in plain words.
bool CheckOption(const OptionCatalogue::OptionKey& k, const std::string& text, const SqlitePreferences& prefs,
                 Value& v, std::string& why) {
    using OC = OptionCatalogue;
    // An option with this entry kind takes every int: its min and max are skipped and the message
    // names the int range instead. This affects whole-number options only; the float check below
    // applies the limits regardless.
    const bool anyInt = k.entry == OC::ENTRY::ANY;
    const std::string range = k.type == OC::TYPE::INT ? IntText(k.min) + " to " + IntText(k.max)
                                                      : FloatText(k.min) + " to " + FloatText(k.max);
    if (k.type == OC::TYPE::INT) {
        const std::optional<int> n = StrictInt(text);
        if (!n || (!anyInt && (*n < k.min || *n > k.max))) {
            why = std::string(k.name) + " takes a whole number from " + (anyInt ? kIntRange : range) +
                  ", not \"" + text + "\"";
            return false;
        }
        // The three damages may not all be 0. With GREAT and GOOD at 0, setting MISS to 0 is
        // refused. As one command changes one key, another damage has to be raised first.
        if (k.step == OC::STEP::DAMAGE && *n == 0) {
            bool othersZero = true;
            for (OC::CONFIG d :
                 {OC::CONFIG::DAMAGE_GREAT, OC::CONFIG::DAMAGE_GOOD, OC::CONFIG::DAMAGE_MISS}) {
                const OC::OptionKey& other = OC::KeyOf(d);
                // The stored value of the key being set is about to be replaced, so only the other
                // two count.
                if (other.name == k.name) continue;
                // A damage that was never stored counts with its catalogue default.
                if (prefs.GetInt(other.name, static_cast<int>(other.defaultValue)) != 0) othersZero = false;
            }
            if (othersZero) {
                why = std::string(k.name) + " cannot be 0 while the other two damages are 0";
                return false;
            }
        }
        v.type = Type::INT;
        v.i = *n;
        return true;
    }
    const std::optional<float> f = StrictFloat(text);
    if (!f || *f < k.min || *f > k.max) {
        why = std::string(k.name) + " takes a number from " + range + ", not \"" + text + "\"";
        return false;
    }
    v.type = Type::FLOAT;
    // Adding 0.0f turns a typed -0 into plain 0 and leaves other values as they are.
    v.f = *f + 0.0f;
    return true;
}

// Tries the sources of a key's type in turn, and the first that knows the key decides: the option
// catalogue, the language key, the bindings, KnownType, and last the shape of the value. On false,
// why holds the message and v may already be partly filled, so v must be used only after true.
bool CheckValue(const std::string& key, const std::string& text, const SqlitePreferences& prefs, Value& v,
                std::string& why) {
    if (const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(key))
        return CheckOption(*k, text, prefs, v, why);
    if (key == OptionCatalogue::LANGUAGE_KEY) {
        // FromCode serves only as a test here; what gets stored is the text as typed.
        if (!Messages::FromCode(text)) {
            why = key + " takes ja or en, not \"" + text + "\"";
            return false;
        }
        v.type = Type::TEXT;
        v.s = text;
        return true;
    }
    if (KeyBindingPrefs::Find(key)) {
        // Check needs the stored preferences because a key that another button already has is
        // refused. What is stored is the name it returns, not the text typed.
        Result<std::string> name = KeyBindingPrefs::Check(key, text, prefs);
        if (!name) {
            why = name.error();
            return false;
        }
        v.type = Type::TEXT;
        v.s = *name;
        return true;
    }
    if (std::optional<Type> t = KnownType(key)) {
        v.type = *t;
        if (*t == Type::TEXT) {
            v.s = text;
            return true;
        }
        if (*t == Type::INT) {
            const std::optional<int> n = StrictInt(text);
            if (!n) {
                // The range is named only when it explains the refusal: 3000000000 gets it, while
                // "abc" is just told that a whole number is needed.
                why = key + " takes a whole number" +
                      (ShapeOf(text) == Shape::WHOLE ? std::string(" from ") + kIntRange : "") + ", not \"" +
                      text + "\"";
                return false;
            }
            v.i = *n;
            return true;
        }
        const std::optional<float> f = StrictFloat(text);
        if (!f) {
            why = key + " takes a number (a float: " + kFloatRange + "), not \"" + text + "\"";
            return false;
        }
        v.f = *f + 0.0f;
        return true;
    }
    // A key of the player's own: the shape of the value picks the type, and a number that does not
    // fit that type is refused rather than stored as another number or as text.
    switch (ShapeOf(text)) {
        case Shape::WHOLE:
            if (std::optional<int> n = StrictInt(text)) {
                v.type = Type::INT;
                v.i = *n;
                return true;
            }
            why = key + ": " + text + " does not fit a whole number (" + kIntRange + "); not stored";
            return false;
        case Shape::REAL:
            if (std::optional<float> f = StrictFloat(text)) {
                v.type = Type::FLOAT;
                v.f = *f + 0.0f;
                return true;
            }
            why = key + ": " + text + " does not fit a float (" + kFloatRange + "); not stored";
            return false;
        case Shape::TEXT:
            break;
    }
    // Everything that is not a number ends here, an empty VALUE included, which is stored as an
    // empty text.
    v.type = Type::TEXT;
    v.s = text;
    return true;
}

int List(const SqlitePreferences& prefs, bool json) {
    auto all = prefs.List();
    if (!all) return Refuse(all.error());
    if (json) {
        Json j;
        j.Begin('{');
        j.Key("preferences");
        j.Begin('[');
        for (const SqlitePreferences::Entry& e : *all) {
            const Value v = FromEntry(e);
            j.Begin('{');
            j.Key("key");
            j.String(e.key);
            j.Key("type");
            j.String(TypeName(v.type));
            j.Key("value");
            JsonValue(j, v);
            // A key or text written by something else may not be UTF-8: its bytes as they are.
            if (!IsUtf8(e.key)) {
                j.Key("key_hex");
                j.String(Hex(e.key));
            }
            if (v.type == Type::TEXT && !IsUtf8(v.s)) {
                j.Key("value_hex");
                j.String(Hex(v.s));
            }
            j.End('}');
        }
        j.End(']');
        j.End('}');
        // The object is built completely before it is printed. Without stored entries it holds an
        // empty array.
        std::printf("%s\n", j.out.c_str());
        return 0;
    }
    for (const SqlitePreferences::Entry& e : *all) {
        const Value v = FromEntry(e);
        // Tabs and newlines inside a key or value come out escaped, so each line keeps three
        // fields split by tabs.
        std::printf("%s\t%s\t%s\n", TerminalText(e.key, true).c_str(), TypeName(v.type),
                    TerminalText(Shown(v), true).c_str());
    }
    return 0;
}

}  // namespace

// argv must start at the subcommand, without program or command name: the loop reads from index 0
// and the first plain word is taken as the subcommand. The return value is the exit status.
int RunPrefsCommand(int argc, char** argv) {
    std::vector<std::string> words;
    bool json = false;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (optionsEnded) {
            words.emplace_back(a);
        } else if (a == "--") {
            // A value that starts with "--" follows this.
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--data-dir") {
            if (i + 1 >= argc) return Usage("--data-dir needs a folder");
            // Takes the next argument whatever it looks like, even one that starts with "--".
            Define::SetFolderPath(argv[++i]);
        } else if (a == "--json") {
            json = true;
        } else if (a.starts_with("--")) {
            return Usage("unknown option \"" + std::string(a) + "\"");
        } else {
            // A single dash makes no option, so a negative number such as -5 can be typed as VALUE
            // without "--" before it. Only -h is taken as an option, and after "--" even that is a
            // plain word.
            words.emplace_back(a);
        }
    }
    if (words.empty()) return Usage("a subcommand is needed: list, get, set or delete");
    const std::string& command = words[0];
    // The count includes the subcommand itself, so "set KEY VALUE" wants 3, and 0 marks an unknown
    // subcommand. The exact match below is what makes words[1] and words[2] valid further down. A
    // value with blanks must reach the command as one argument, or the count is too high.
    const size_t wanted = command == "list"                         ? 1
                          : command == "get" || command == "delete" ? 2
                          : command == "set"                        ? 3
                                                                    : 0;
    if (wanted == 0) return Usage("unknown subcommand \"" + command + "\"");
    if (words.size() != wanted) {
        const char* form = command == "list"  ? "list [--json]"
                           : command == "set" ? "set KEY VALUE"
                           : command == "get" ? "get KEY"
                                              : "delete KEY";
        return Usage(std::string("the form is: korvex prefs ") + form);
    }
    if (json && command != "list") return Usage("--json belongs to list");
    // Only an empty key is refused here; an empty VALUE is left to CheckValue.
    if (wanted >= 2 && words[1].empty()) return Usage("the key is empty");

    auto opened = SqlitePreferences::Open(SqlitePreferences::DefaultPath());
    if (!opened) return Refuse(opened.error());
    // prefs refers to the object that opened owns, so opened has to stay alive until the command
    // returns.
    SqlitePreferences& prefs = **opened;

    if (command == "list") return List(prefs, json);
    const std::string& key = words[1];
    if (command == "get") {
        const std::optional<Value> v = Lookup(prefs, key);
        if (!v) {
            std::string note;
            if (const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(key))
                note = " (the game uses its default, " +
                       (k->type == OptionCatalogue::TYPE::INT ? IntText(k->defaultValue)
                                                              : FloatText(k->defaultValue)) +
                       ")";
            // A binding's default is one of two things: the slot says whether the key stands for a
            // controller button or a keyboard key, and the name is looked up accordingly. For
            // other keys outside the catalogue the note stays empty.
            if (const auto slot = KeyBindingPrefs::Find(key)) {
                const KeyBinding b = Input::DefaultBinding(slot->action);
                note = " (the game uses its default, " +
                       std::string(slot->pad ? KeyNames::PadName(b.pad) : KeyNames::KeyName(b.key)) + ")";
            }
            return Refuse(key + " is not stored" + note);
        }
        // The whole value, a NUL inside included, for a script to read; a terminal gets it escaped.
        const std::string shown = ::isatty(STDOUT_FILENO) ? TerminalText(Shown(*v), true) : Shown(*v);
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        // This newline is not part of the value; a script that needs the exact bytes has to drop
        // the last one.
        std::fputc('\n', stdout);
        return 0;
    }
    if (command == "delete") {
        prefs.DeleteKey(key);
        // The outcome of the write is read from LastWriteStatus, so it must be asked right after
        // the call. Without this a failed delete would end with status 0.
        if (!prefs.LastWriteStatus()) return Refuse(prefs.LastWriteStatus().error());
        return 0;
    }

    Value v;
    std::string why;
    if (!CheckValue(key, words[2], prefs, v, why)) return Refuse(why);
    switch (v.type) {
        case Type::INT:
            // The cast loses nothing, because each INT value that CheckValue accepts came from
            // StrictInt and so fits an int.
            prefs.SetInt(key, static_cast<int>(v.i));
            break;
        case Type::FLOAT:
            prefs.SetFloat(key, v.f);
            break;
        case Type::TEXT:
            prefs.SetString(key, v.s);
            break;
    }
    if (!prefs.LastWriteStatus()) return Refuse(prefs.LastWriteStatus().error());
    return 0;
}

}  // namespace korvex
