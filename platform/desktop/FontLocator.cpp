/*
 * Picks a font file that can draw Japanese, using fontconfig. FindCjkFont settles the answer once
 * per process: KORVEX_FONT decides alone when it is set, otherwise Search runs. Search tries the
 * requested family and then whatever fontconfig ranks for Japanese, and in both passes takes the
 * first candidate that covers the probe characters and whose file exists.
 */
#include "platform/desktop/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace korvex {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
// Destroying the set also releases its patterns, so the fonts taken from it are borrowed and must
// not outlive it.
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Hiragana, katakana and a common kanji: a font lacking any of them cannot draw the labels.
constexpr FcChar32 kJapaneseProbe[] = {0x3042, 0x30A2, 0x6F22, 0x5B9A};

// The character set belongs to the pattern and is not freed here. One missing probe character
// rejects the font.
bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    for (FcChar32 c : kJapaneseProbe)
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

// The strings belong to the pattern, so they are copied into the result. Only the path is
// required: a missing index leaves face 0 and a missing family leaves the name empty.
std::optional<FontFile> FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    FontFile out;
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.family = reinterpret_cast<const char*>(family);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(out.path, ec)) return std::nullopt;
    return out;
}

// A font can carry several family names, for instance in different languages, so each is compared
// until fontconfig reports no more. The match is exact, including case.
bool FamilyIs(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && family == reinterpret_cast<const char*>(name)) return true;
    return false;
}

// Sorted candidates for a pattern; fontconfig substitutes as it would for any application.
FontSetPtr Candidates(FcPattern* pattern) {
    // Both substitutions have to run before sorting, because FcFontSort expects a completed
    // pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off; trimming would drop fonts that add no new characters to those
    // ranked before them.
    return FontSetPtr(FcFontSort(nullptr, pattern, FcFalse, nullptr, &result));
}

}  // namespace

Result<FontFile> FontLocator::Search(const std::string& family) {
    if (!FcInit()) return Error{"fontconfig cannot be initialised"};

    if (!family.empty()) {
        PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
        if (pattern) {
            FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
            FontSetPtr set = Candidates(pattern.get());
            // FcFontSort always answers something; take it only if it is the family asked for.
            for (int i = 0; set && i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                if (!FamilyIs(font, family)) continue;
                if (!CoversJapanese(font)) continue;
                if (auto file = FileOf(font)) return *file;
            }
        }
    }

    // Reached when no family was given or none of its fonts qualified. The language only steers
    // the ranking, so coverage is still checked for each candidate.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return Error{"fontconfig: out of memory"};
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, langs);
    // The pattern keeps its own copy of the language set, so this one is freed at once.
    FcLangSetDestroy(langs);
    FontSetPtr set = Candidates(pattern.get());
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (!CoversJapanese(font)) continue;
        if (auto file = FileOf(font)) return *file;
    }
    return Error{"no font with Japanese characters is installed (install fonts-noto-cjk)"};
}

Result<FontFile> FontLocator::FindCjkFont() {
    static std::once_flag once;
    static std::optional<Result<FontFile>> found;
    // Threads that arrive during the first call wait for it. A failure is kept as well, so a font
    // installed later is not noticed by this process.
    std::call_once(once, [] {
        // An empty variable counts as unset. A path that names no file is an error and does not
        // fall back to the search.
        if (const char* forced = std::getenv("KORVEX_FONT"); forced && *forced) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(forced, ec))
                found = Result<FontFile>(FontFile{forced, 0, ""});
            else
                found = Result<FontFile>(Error{std::string("KORVEX_FONT names no file: ") + forced});
            return;
        }
        found = Search(kPreferredFamily);
    });
    return *found;
}

}  // namespace korvex
