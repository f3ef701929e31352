#include "profile/SAVEDATA.h"

#include <charconv>
#include <cstring>
#include <map>

#include "core/ConfKey.h"
#include "core/OptionCatalogue.h"
#include "scoring/PlayerProfile.h"
#include "state/PrefKeys.h"

namespace korvex {

namespace {

using TYPE = SAVEDATA::TYPE;
using Member = SAVEDATA::Member;

constexpr Member F(std::string_view name, std::string_view key, float SAVEDATA::*field) {
    return {name, TYPE::FLOAT, key, field, nullptr, nullptr};
}
constexpr Member I(std::string_view name, std::string_view key, int SAVEDATA::*field) {
    return {name, TYPE::INT, key, nullptr, field, nullptr};
}
constexpr Member T(std::string_view name, std::string_view key, std::optional<std::string> SAVEDATA::*field) {
    return {name, TYPE::TEXT, key, nullptr, nullptr, field};
}

// The raw bits let SameAs tell 0.0 from -0.0 and find a NaN equal to an identical NaN; == would do
// the opposite in both cases.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Faulty bytes become U+FFFD, the way the runtime turns such bytes into a string.
std::string ToValidUtf8(const std::string& text) {
    if (Nrbf::IsValidUtf8(text)) return text;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // The length that the lead byte promises. Bytes 0x80 to 0xc1 and 0xf5 to 0xff keep 1 and
        // then fail the check below, as none of them is a character alone.
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xc2 && lead <= 0xdf) n = 2;
        if (lead >= 0xe0 && lead <= 0xef) n = 3;
        if (lead >= 0xf0 && lead <= 0xf4) n = 4;
        if (i + n <= text.size() && Nrbf::IsValidUtf8(std::string_view(text).substr(i, n))) {
            out.append(text, i, n);
            i += n;
        } else {
            // Only one byte is passed over, so a good character right behind a faulty byte
            // survives: E2 41 promises three bytes, has two, and gives U+FFFD followed by A.
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    return out;
}

}  // namespace

// The first column is the name in the document, the second the preference key. FromDocument looks
// members up by name, so renaming one makes documents written under the old name fail as missing
// it. The order decides the order of values and string ids in a written document and of the
// entries Conform returns, but does not matter for reading.
constexpr std::array<Member, SAVEDATA::MEMBER_MAX> SAVEDATA::MEMBERS = {{
    F("HiSpeed", ConfKeys::conf_Hispeed.Name(), &SAVEDATA::HiSpeed),
    I("Mirror", ConfKeys::conf_Mirror.Name(), &SAVEDATA::Mirror),
    I("Turn", ConfKeys::conf_Turn.Name(), &SAVEDATA::Turn),
    I("Bg_Info", ConfKeys::conf_BgInfo.Name(), &SAVEDATA::Bg_Info),
    I("AutoRetry", ConfKeys::conf_AutoRetry.Name(), &SAVEDATA::AutoRetry),
    I("CharengeLife", ConfKeys::conf_Life.Name(), &SAVEDATA::CharengeLife),
    I("DamageGreat", ConfKeys::conf_DamageGreat.Name(), &SAVEDATA::DamageGreat),
    I("DamageGood", ConfKeys::conf_DamageGood.Name(), &SAVEDATA::DamageGood),
    I("DamageMiss", ConfKeys::conf_DamageMiss.Name(), &SAVEDATA::DamageMiss),
    F("JudgeTiming", ConfKeys::conf_JudgeTiming.Name(), &SAVEDATA::JudgeTiming),
    F("FirstOffset", ConfKeys::conf_FirstOffset.Name(), &SAVEDATA::FirstOffset),
    I("StarRotation", ConfKeys::conf_StarRote.Name(), &SAVEDATA::StarRotation),
    I("StarAppearance", ConfKeys::conf_StarAppearance.Name(), &SAVEDATA::StarAppearance),
    I("HoldJudge", ConfKeys::conf_HoldJudge.Name(), &SAVEDATA::HoldJudge),
    I("SlideSkip", ConfKeys::conf_SlideSkip.Name(), &SAVEDATA::SlideSkip),
    F("NotesSize", ConfKeys::conf_NoteSize.Name(), &SAVEDATA::NotesSize),
    F("SlideSize", ConfKeys::conf_SlideSize.Name(), &SAVEDATA::SlideSize),
    I("AutoMode", ConfKeys::conf_Auto.Name(), &SAVEDATA::AutoMode),
    I("AutoHideSlide", ConfKeys::conf_AutoHideSlide.Name(), &SAVEDATA::AutoHideSlide),
    I("Answer_Sound", ConfKeys::conf_AnsSound.Name(), &SAVEDATA::Answer_Sound),
    F("Answer_Offset", ConfKeys::conf_AnsOffset.Name(), &SAVEDATA::Answer_Offset),
    I("Vol_Music", ConfKeys::conf_volMusic.Name(), &SAVEDATA::Vol_Music),
    I("Vol_Answer", ConfKeys::conf_volAns.Name(), &SAVEDATA::Vol_Answer),
    I("Vol_Tap", ConfKeys::conf_volTap.Name(), &SAVEDATA::Vol_Tap),
    I("Vol_Hold", ConfKeys::conf_volHold.Name(), &SAVEDATA::Vol_Hold),
    I("Vol_Slide", ConfKeys::conf_volSlide.Name(), &SAVEDATA::Vol_Slide),
    I("Vol_Break", ConfKeys::conf_volBreak.Name(), &SAVEDATA::Vol_Break),
    I("Vol_Damage", ConfKeys::conf_volDamage.Name(), &SAVEDATA::Vol_Damage),
    I("Vol_Voice", ConfKeys::conf_volVoice.Name(), &SAVEDATA::Vol_Voice),
    I("Vol_SE", ConfKeys::conf_volSE.Name(), &SAVEDATA::Vol_SE),
    I("Show_Bg", ConfKeys::conf_ShowBg.Name(), &SAVEDATA::Show_Bg),
    I("Show_Judge", ConfKeys::conf_ShowJudge.Name(), &SAVEDATA::Show_Judge),
    I("Show_FastLate", ConfKeys::conf_ShowFastLate.Name(), &SAVEDATA::Show_FastLate),
    I("Show_JudgeTime", ConfKeys::conf_ShowJudgeTime.Name(), &SAVEDATA::Show_JudgeTime),
    I("Sensor_Type", ConfKeys::conf_SensorType.Name(), &SAVEDATA::Sensor_Type),
    I("Draw_Sensor", ConfKeys::conf_DrawSensor.Name(), &SAVEDATA::Draw_Sensor),
    F("SensorA_Radius", ConfKeys::conf_SensorARad.Name(), &SAVEDATA::SensorA_Radius),
    F("SensorB_Radius", ConfKeys::conf_SensorBRad.Name(), &SAVEDATA::SensorB_Radius),
    F("SensorC_Radius", ConfKeys::conf_SensorCRad.Name(), &SAVEDATA::SensorC_Radius),
    F("Touch_Radius", ConfKeys::conf_TouchRad.Name(), &SAVEDATA::Touch_Radius),
    F("Camera_Zoom", ConfKeys::conf_CameraZoom.Name(), &SAVEDATA::Camera_Zoom),
    T("prof_Name", PlayerProfile::prof_Name, &SAVEDATA::prof_Name),
    T("prof_Title", PlayerProfile::prof_Title, &SAVEDATA::prof_Title),
    I("prof_Lv", PlayerProfile::prof_Level, &SAVEDATA::prof_Lv),
    I("prof_Exp", PlayerProfile::prof_Exp, &SAVEDATA::prof_Exp),
    I("prof_NextExp", PlayerProfile::prof_NecessaryExp, &SAVEDATA::prof_NextExp),
    T("UserId", PrefKeys::UserId, &SAVEDATA::UserId),
}};

namespace {

// Every option key of the record is a catalogued key of the same type, and no key is copied twice.
consteval bool MembersMatchCatalogue() {
    for (int i = 0; i < SAVEDATA::MEMBER_MAX; ++i) {
        const Member& m = SAVEDATA::MEMBERS[i];
        // These three tests prove that exactly the pointer belonging to the type is set, so the
        // switches can follow it without a check.
        if ((m.type == TYPE::FLOAT) != (m.floatField != nullptr)) return false;
        if ((m.type == TYPE::INT) != (m.intField != nullptr)) return false;
        if ((m.type == TYPE::TEXT) != (m.textField != nullptr)) return false;
        // Each pair is compared once. A key used twice would make two fields overwrite each other
        // in the store, and a name used twice would make them read the same document value.
        for (int j = 0; j < i; ++j)
            if (SAVEDATA::MEMBERS[j].key == m.key || SAVEDATA::MEMBERS[j].name == m.name) return false;
        // Keys without this prefix need no catalogue entry.
        if (!m.key.starts_with("conf_")) continue;
        bool found = false;
        for (const auto& k : OptionCatalogue::KEYS) {
            if (k.name != m.key) continue;
            // The catalogue type is only asked whether it is FLOAT, so an INT member pairs with a
            // catalogue type that is not FLOAT. A TEXT member under a conf_ key is refused
            // outright.
            found =
                (k.type == OptionCatalogue::TYPE::FLOAT) == (m.type == TYPE::FLOAT) && m.type != TYPE::TEXT;
        }
        if (!found) return false;
    }
    return true;
}
// A table that breaks these rules stops the build.
static_assert(MembersMatchCatalogue());

// The root, the library and the strings share one run of ids, so the strings start at 3.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

}  // namespace

// A missing key reads as 0 or as an empty text, not as the option's own default; Conform puts the
// default in where the 0 is not accepted. Text fields are always set here, never null.
SAVEDATA SAVEDATA::FromPreferences(const Preferences& prefs) {
    SAVEDATA d;
    for (const Member& m : MEMBERS) {
        switch (m.type) {
            case TYPE::FLOAT:
                d.*m.floatField = prefs.GetFloat(m.key, 0.0f);
                break;
            case TYPE::INT:
                d.*m.intField = prefs.GetInt(m.key, 0);
                break;
            case TYPE::TEXT:
                d.*m.textField = ToValidUtf8(prefs.GetString(m.key, ""));
                break;
        }
    }
    return d;
}

void SAVEDATA::ToPreferences(Preferences& prefs) const {
    for (const Member& m : MEMBERS) {
        switch (m.type) {
            case TYPE::FLOAT:
                prefs.SetFloat(m.key, this->*m.floatField);
                break;
            case TYPE::INT:
                prefs.SetInt(m.key, this->*m.intField);
                break;
            case TYPE::TEXT:
                // Null and empty stay distinct: a null text removes the key, an empty one is
                // stored.
                if (const auto& text = this->*m.textField)
                    prefs.SetString(m.key, *text);
                else
                    prefs.DeleteKey(m.key);
                break;
        }
    }
}

// Builds one class object whose member descriptions and values grow in step, one of each per table
// entry. FromDocument pairs the two lists by index and refuses a root where their lengths differ,
// so a new case must push exactly one value.
Nrbf::Document SAVEDATA::ToDocument(std::string_view library) const {
    Nrbf::Document doc;
    doc.rootId = kRootId;
    doc.headerId = -1;
    doc.libraries.push_back({kLibraryId, std::string(library)});

    auto info = std::make_shared<Nrbf::ClassInfo>();
    info->name = std::string(CLASS_NAME);
    info->libraryId = kLibraryId;
    Nrbf::Object root;
    root.id = kRootId;
    root.kind = Nrbf::Object::Kind::Class;

    // Ids after the root's and the library's, in member order; an equal text reuses its string.
    std::vector<Nrbf::Object> strings;
    std::map<std::string, int32_t> stringIds;
    int32_t nextId = kLibraryId + 1;
    for (const Member& m : MEMBERS) {
        Nrbf::ClassInfo::Member member;
        member.name = std::string(m.name);
        switch (m.type) {
            case TYPE::FLOAT:
                member.type = Nrbf::BinaryType::Primitive;
                member.primitive = Nrbf::PrimitiveType::Single;
                root.values.push_back(Nrbf::Value::Single(this->*m.floatField));
                break;
            case TYPE::INT:
                member.type = Nrbf::BinaryType::Primitive;
                member.primitive = Nrbf::PrimitiveType::Int32;
                root.values.push_back(Nrbf::Value::Int32(this->*m.intField));
                break;
            case TYPE::TEXT: {
                member.type = Nrbf::BinaryType::String;
                const auto& text = this->*m.textField;
                if (!text) {
                    // The null takes its place in the values, and the break leaves only the
                    // switch, so the member is still described after it.
                    root.values.push_back(Nrbf::Value::Null());
                    break;
                }
                // emplace inserts nothing when the text is known, and nextId moves on only for a
                // fresh one. With name "A", title "A" and user id "B", the name gets 3, the title
                // refers to 3 again, and the user id gets 4.
                auto [it, fresh] = stringIds.emplace(*text, nextId);
                if (fresh) {
                    Nrbf::Object s;
                    s.id = nextId++;
                    s.kind = Nrbf::Object::Kind::String;
                    s.text = *text;
                    strings.push_back(std::move(s));
                }
                root.values.push_back(Nrbf::Value::Ref(it->second));
                break;
            }
        }
        info->members.push_back(std::move(member));
    }
    root.classInfo = std::move(info);
    // The root goes in first and its strings follow in id order, which is why they were gathered
    // separately.
    doc.objects.push_back(std::move(root));
    for (auto& s : strings) doc.objects.push_back(std::move(s));
    return doc;
}

// Gives a full record or an error naming the first member that does not fit, never a partly filled
// record. Members of the document that the table does not know are ignored.
Result<SAVEDATA> SAVEDATA::FromDocument(const Nrbf::Document& doc) {
    const Nrbf::Object* root = doc.Root();
    if (!root || root->kind != Nrbf::Object::Kind::Class || !root->classInfo ||
        root->classInfo->members.size() != root->values.size() || root->classInfo->name != CLASS_NAME)
        return Error{"the file holds no " + std::string(CLASS_NAME) + " record"};
    // The names and pointers refer into doc, which outlives the map. If a name occurs twice,
    // emplace keeps the first.
    std::map<std::string_view, const Nrbf::Value*> byName;
    for (size_t i = 0; i < root->classInfo->members.size(); ++i)
        byName.emplace(root->classInfo->members[i].name, &root->values[i]);

    SAVEDATA d;
    for (const Member& m : MEMBERS) {
        const auto it = byName.find(m.name);
        if (it == byName.end()) return Error{"member " + std::string(m.name) + " is missing"};
        const Nrbf::Value& v = *it->second;
        const bool primitive = v.kind == Nrbf::Value::Kind::Primitive;
        switch (m.type) {
            case TYPE::FLOAT:
                // Nothing is converted: an Int32 value in a float member is refused, even if the
                // number would fit.
                if (!primitive || v.primitive != Nrbf::PrimitiveType::Single)
                    return Error{"member " + std::string(m.name) + " is not a float"};
                d.*m.floatField = v.AsSingle();
                break;
            case TYPE::INT:
                if (!primitive || v.primitive != Nrbf::PrimitiveType::Int32)
                    return Error{"member " + std::string(m.name) + " is not a 32-bit integer"};
                d.*m.intField = v.AsInt32();
                break;
            case TYPE::TEXT: {
                if (v.kind == Nrbf::Value::Kind::Null) {
                    d.*m.textField = std::nullopt;
                    break;
                }
                // What is neither null nor primitive is taken as a reference to an object of the
                // document. An id that leads to no object, or to one that is not a string, ends in
                // the error below.
                const Nrbf::Object* s = primitive ? nullptr : doc.Find(v.objectId);
                if (!s || s->kind != Nrbf::Object::Kind::String)
                    return Error{"member " + std::string(m.name) + " is not a text"};
                d.*m.textField = s->text;
                break;
            }
        }
    }
    return d;
}

namespace {

// to_chars without a precision gives the shortest text that reads back as the same float, whatever
// the locale: 0.1f becomes "0.1".
std::string FloatText(float f) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

// Returns a reference into MEMBERS itself, not a copy, because Conform compares members by
// address.
const Member& MemberOf(std::string_view key) {
    for (const Member& m : SAVEDATA::MEMBERS)
        if (m.key == key) return m;
    return SAVEDATA::MEMBERS[0];  // not reached: the keys below are members
}

}  // namespace

// Puts the default in place of each number that the catalogue or the profile rules refuse, and
// returns key, old value and new value for every change, in table order. An empty list means the
// record was left as it was. Text members are not examined.
std::vector<SAVEDATA::Replacement> SAVEDATA::Conform() {
    std::vector<Replacement> out;
    auto replaceInt = [&](const Member& m, int value) {
        // Without this test, a damage that is 0 and whose default is 0 as well would be listed as
        // a change when all three are zero.
        if (this->*m.intField == value) return;
        out.push_back({m.key, std::to_string(this->*m.intField), std::to_string(value)});
        this->*m.intField = value;
    };
    auto replaceFloat = [&](const Member& m, float value) {
        out.push_back({m.key, FloatText(this->*m.floatField), FloatText(value)});
        this->*m.floatField = value;
    };
    using CONFIG = OptionCatalogue::CONFIG;
    const Member& great = MemberOf(OptionCatalogue::KeyOf(CONFIG::DAMAGE_GREAT).name);
    const Member& good = MemberOf(OptionCatalogue::KeyOf(CONFIG::DAMAGE_GOOD).name);
    const Member& miss = MemberOf(OptionCatalogue::KeyOf(CONFIG::DAMAGE_MISS).name);
    // Worked out before the loop, because the loop changes these fields: once the first damage had
    // its default, the three would no longer be all zero and the other two would keep their 0.
    const bool damagesAllZero =
        OptionCatalogue::DamagesAllZero(this->*great.intField, this->*good.intField, this->*miss.intField);
    const Member& level = MemberOf(PlayerProfile::prof_Level);
    // Also taken beforehand. The experience members come after the level in the table, and by then
    // a refused level has already been replaced by an accepted-looking default.
    const bool levelAccepted = PlayerProfile::LevelAccepted(this->*level.intField);
    for (const Member& m : MEMBERS) {
        if (const OptionCatalogue::OptionKey* key = OptionCatalogue::FindKey(m.key)) {
            const bool isDamage = &m == &great || &m == &good || &m == &miss;
            if (m.type == TYPE::FLOAT && !OptionCatalogue::Accepts(*key, this->*m.floatField))
                replaceFloat(m, key->defaultValue);
            else if (m.type == TYPE::INT &&
                     (!OptionCatalogue::Accepts(*key, this->*m.intField) || (isDamage && damagesAllZero)))
                replaceInt(m, static_cast<int>(key->defaultValue));
            continue;
        }
        // The three profile numbers stand or fall with the level: if it is refused, experience
        // becomes 0 and the necessary experience FIRST_NECESSARY_EXP, even if both would be
        // accepted alone. With a good level each of the two is judged by itself.
        if (m.key == PlayerProfile::prof_Level && !levelAccepted) {
            replaceInt(m, PlayerProfile::DEFAULT_LEVEL);
        } else if (m.key == PlayerProfile::prof_Exp) {
            if (!levelAccepted || !PlayerProfile::ExpAccepted(this->*m.intField)) replaceInt(m, 0);
        } else if (m.key == PlayerProfile::prof_NecessaryExp) {
            if (!levelAccepted || !PlayerProfile::NecessaryExpAccepted(this->*m.intField))
                replaceInt(m, PlayerLevel::FIRST_NECESSARY_EXP);
        }
    }
    return out;
}

// Compares exactly, member by member, with no tolerance for floats; a null text differs from an
// empty one.
bool SAVEDATA::SameAs(const SAVEDATA& o) const {
    for (const Member& m : MEMBERS) {
        switch (m.type) {
            case TYPE::FLOAT:
                if (Bits(this->*m.floatField) != Bits(o.*m.floatField)) return false;
                break;
            case TYPE::INT:
                if (this->*m.intField != o.*m.intField) return false;
                break;
            case TYPE::TEXT:
                if (this->*m.textField != o.*m.textField) return false;
                break;
        }
    }
    return true;
}

}  // namespace korvex
