#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ChartText.h"
#include "core/Define.h"
#include "core/OptionCatalogue.h"
#include "platform/desktop/SqlitePreferences.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"

namespace korvex {
namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex prefs list [--json]\n"
    "       korvex prefs get KEY\n"
    "       korvex prefs set KEY VALUE\n"
    "       korvex prefs delete KEY\n"
    "\n"
    "Looks at and changes the stored preferences the game keeps: the play options (conf_ keys),\n"
    "the profile (prof_ keys), the hidden song's records (SecretMusic_ keys) and the rest.\n"
    "\n"
    "  list      every stored key with its type (int, float or text) and value, sorted by key;\n"
    "            with --json one object {\"preferences\": [{\"key\", \"type\", \"value\"}, ...]}\n"
    "  get       the value of one key; exit status 1 when it is not stored\n"
    "  set       stores a value. Option keys take their catalogue type and range, and a value\n"
    "            that does not fit is refused (exit status 1); the profile and hidden-song keys\n"
    "            take their own type; any other key is stored as written: a whole number as an\n"
    "            integer, another number as a float, anything else as text\n"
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
        {"UserId", Type::TEXT},
        {"SelectMusic_Phase", Type::INT},
        {"SelectMusic_ParentFolder", Type::TEXT},
        {"SelectMusic_FileName", Type::TEXT},
        {"SelectMusic_DifCnt", Type::INT},
        {"SelectMusic_SortType", Type::INT},
        {"SelectMusic_SortOrder", Type::INT},
        {"Practice_StartTime", Type::INT},
        {"Practice_LengthTime", Type::INT},
        {"Practice_TimeScale", Type::FLOAT},
        {"maidata_first", Type::FLOAT},
        {"maidata_wait", Type::FLOAT},
        {"maidata_seek", Type::FLOAT},
        {"Sftp_ServerName", Type::TEXT},
        {"Sftp_Address", Type::TEXT},
        {"Sftp_Port", Type::TEXT},
        {"Sftp_UserName", Type::TEXT},
    };
    for (const Known& k : known)
        if (k.key == key) return k.type;
    return std::nullopt;
}

// Exactly an optional sign and digits, nothing around them.
std::optional<int> StrictInt(std::string_view text) {
    if (text.empty() || ChartText::Trim(text).size() != text.size()) return std::nullopt;
    return OptionCatalogue::ParseInt(text);
}

std::optional<float> StrictFloat(std::string_view text) {
    if (text.empty() || ChartText::Trim(text).size() != text.size()) return std::nullopt;
    const std::optional<double> d = OptionCatalogue::ParseFloat(text);
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::string FloatText(float v) {
    if (std::isnan(v)) return "nan";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string IntText(float v) {
    return std::to_string(static_cast<long long>(v));
}

struct Value {
    Type type = Type::TEXT;
    long long i = 0;
    float f = 0;
    std::string s;
};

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

// Text values on one line of the plain listing: line breaks, tabs and backslashes escaped.
std::string OneLine(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonValue(const Value& v) {
    switch (v.type) {
        case Type::INT:
            return std::to_string(v.i);
        case Type::FLOAT:
            if (!std::isfinite(v.f)) return "null";
            return FloatText(v.f);
        case Type::TEXT:
            break;
    }
    return JsonString(v.s);
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "korvex prefs: %s\n\n%s", message.c_str(), kHelp);
    return kUsage;
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "korvex prefs: %s\n", message.c_str());
    return kRefused;
}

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
    const bool anyInt = k.entry == OC::ENTRY::ANY;
    const std::string range = k.type == OC::TYPE::INT ? IntText(k.min) + " to " + IntText(k.max)
                                                      : FloatText(k.min) + " to " + FloatText(k.max);
    if (k.type == OC::TYPE::INT) {
        const std::optional<int> n = StrictInt(text);
        if (!n || (!anyInt && (*n < k.min || *n > k.max))) {
            why = std::string(k.name) + " takes a whole number" + (anyInt ? "" : " from " + range) +
                  ", not \"" + text + "\"";
            return false;
        }
        if (k.step == OC::STEP::DAMAGE && *n == 0) {
            bool othersZero = true;
            for (OC::CONFIG d :
                 {OC::CONFIG::DAMAGE_GREAT, OC::CONFIG::DAMAGE_GOOD, OC::CONFIG::DAMAGE_MISS}) {
                const OC::OptionKey& other = OC::KeyOf(d);
                if (other.name == k.name) continue;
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
    v.f = *f + 0.0f;
    return true;
}

bool CheckValue(const std::string& key, const std::string& text, const SqlitePreferences& prefs, Value& v,
                std::string& why) {
    if (const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(key))
        return CheckOption(*k, text, prefs, v, why);
    if (std::optional<Type> t = KnownType(key)) {
        v.type = *t;
        if (*t == Type::TEXT) {
            v.s = text;
            return true;
        }
        if (*t == Type::INT) {
            const std::optional<int> n = StrictInt(text);
            if (!n) {
                why = key + " takes a whole number, not \"" + text + "\"";
                return false;
            }
            v.i = *n;
            return true;
        }
        const std::optional<float> f = StrictFloat(text);
        if (!f) {
            why = key + " takes a number, not \"" + text + "\"";
            return false;
        }
        v.f = *f + 0.0f;
        return true;
    }
    if (std::optional<int> n = StrictInt(text)) {
        v.type = Type::INT;
        v.i = *n;
    } else if (std::optional<float> f = StrictFloat(text)) {
        v.type = Type::FLOAT;
        v.f = *f + 0.0f;
    } else {
        v.type = Type::TEXT;
        v.s = text;
    }
    return true;
}

int List(const SqlitePreferences& prefs, bool json) {
    auto all = prefs.List();
    if (!all) return Refuse(all.error());
    if (json) {
        std::string out = "{\"preferences\": [";
        bool first = true;
        for (const SqlitePreferences::Entry& e : *all) {
            const Value v = FromEntry(e);
            if (!first) out += ", ";
            first = false;
            out += "{\"key\": " + JsonString(e.key) + ", \"type\": \"" + TypeName(v.type) +
                   "\", \"value\": " + JsonValue(v) + "}";
        }
        out += "]}";
        std::printf("%s\n", out.c_str());
        return 0;
    }
    for (const SqlitePreferences::Entry& e : *all) {
        const Value v = FromEntry(e);
        std::printf("%s\t%s\t%s\n", OneLine(e.key).c_str(), TypeName(v.type), OneLine(Shown(v)).c_str());
    }
    return 0;
}

}  // namespace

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
            Define::SetFolderPath(argv[++i]);
        } else if (a == "--json") {
            json = true;
        } else if (a.starts_with("--")) {
            return Usage("unknown option \"" + std::string(a) + "\"");
        } else {
            words.emplace_back(a);
        }
    }
    if (words.empty()) return Usage("a subcommand is needed: list, get, set or delete");
    const std::string& command = words[0];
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
    if (wanted >= 2 && words[1].empty()) return Usage("the key is empty");

    auto opened = SqlitePreferences::Open(SqlitePreferences::DefaultPath());
    if (!opened) return Refuse(opened.error());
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
            return Refuse(key + " is not stored" + note);
        }
        std::printf("%s\n", Shown(*v).c_str());
        return 0;
    }
    if (command == "delete") {
        prefs.DeleteKey(key);
        if (!prefs.LastWriteStatus()) return Refuse(prefs.LastWriteStatus().error());
        return 0;
    }

    Value v;
    std::string why;
    if (!CheckValue(key, words[2], prefs, v, why)) return Refuse(why);
    switch (v.type) {
        case Type::INT:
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
