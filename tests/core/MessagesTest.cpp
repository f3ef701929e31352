// The message catalogue: every text has both forms with the same placeholders, the language
// switch and the filling of values, and the rule that no Japanese text is written anywhere else in
// the game's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "tests/core/JapaneseText.h"

#ifndef KORVEX_SOURCE_DIR
#define KORVEX_SOURCE_DIR ""
#endif

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::HasJapanese;

std::set<std::string> Placeholders(std::string_view text) {
    std::set<std::string> found;
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}')
            found.insert(std::string(text.substr(i, 3)));
    return found;
}

TEST(MessagesTest, EveryTextHasAnEnglishFormWithTheSamePlaceholders) {
    const auto all = Messages::All();
    ASSERT_EQ(all.size(), static_cast<size_t>(Messages::MSG_MAX));
    int japanese = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const Messages::Entry& e = all[i];
        const std::string where = "entry " + std::to_string(i) + " \"" + std::string(e.ja) + "\"";
        EXPECT_EQ(static_cast<size_t>(e.id), i) << where;
        EXPECT_FALSE(e.en.empty()) << where;
        EXPECT_FALSE(HasJapanese(e.en)) << where << ": " << e.en;
        EXPECT_EQ(Placeholders(e.ja), Placeholders(e.en)) << where << " / " << e.en;
        // Only a joint between words may be nothing in Japanese (the tracks "1曲目3曲目").
        if (e.ja.empty()) {
            EXPECT_EQ(e.en.find_first_not_of(" ,"), std::string_view::npos) << where;
        }
        if (HasJapanese(e.ja)) ++japanese;
    }
    EXPECT_GT(japanese, 200);
}

TEST(MessagesTest, TheLanguageSwitchesEveryTextAndFillsTheValues) {
    test::LanguageForTest guard(Language::JA);
    EXPECT_EQ(Messages::Current(), Language::JA);
    EXPECT_EQ(Tr(Msg::BUTTON_BACK), "戻る");
    EXPECT_EQ(Tr(Msg::CHECK_AT_NOTE, {"3", Tr(Msg::CHECK_BPM_PARENS)}),
              "エラー検知: 3ノーツ目\nBPMが()で囲われていません。");
    // "{}" of a text is no placeholder, and a text without values is taken as it is.
    EXPECT_EQ(Tr(Msg::CHECK_NOTE_BRACES, {"x"}), "音符が{}で囲われていません。");
    EXPECT_EQ(Tr(Msg::COURSE_TRACK), "{0}曲目");

    Messages::SetLanguage(Language::EN);
    EXPECT_EQ(Tr(Msg::BUTTON_BACK), "Back");
    EXPECT_EQ(Tr(Msg::CHECK_AT_NOTE, {"3", Tr(Msg::CHECK_BPM_PARENS)}),
              "Error found: note 3\nThe BPM is not enclosed in ().");
    // A text the game shows in English anyway is the same in both.
    EXPECT_EQ(Tr(Msg::DIALOG_OK), Messages::Text(Msg::DIALOG_OK, Language::JA));

    // Values go in once, in order; a value holding a placeholder is not filled again, and a
    // placeholder without a value stays.
    EXPECT_EQ(Messages::Fill("{1}-{0}-{1}", {"a", "b"}), "b-a-b");
    EXPECT_EQ(Messages::Fill("{0}/{1}", {"{1}"}), "{1}/{1}");
    EXPECT_EQ(Messages::Fill("{", {"a"}), "{");
    EXPECT_EQ(Messages::Text(Msg::MAX, Language::EN), "");
    EXPECT_EQ(Messages::Text(Msg::BUTTON_BACK, Language::MAX), "");
    Messages::SetLanguage(Language::MAX);  // no language: the current one stays
    EXPECT_EQ(Messages::Current(), Language::EN);
}

TEST(MessagesTest, StoredLanguageCodes) {
    EXPECT_EQ(Messages::Code(Language::JA), "ja");
    EXPECT_EQ(Messages::Code(Language::EN), "en");
    EXPECT_EQ(Messages::FromCode("en"), Language::EN);
    EXPECT_EQ(OptionCatalogue::LANGUAGE_KEY, "Korvex_Language");
    // Anything but a code reads as the default, Japanese.
    for (const char* stored : {"ja", "", "EN", "english", "en ", "fr"})
        EXPECT_EQ(OptionCatalogue::LanguageOf(stored),
                  std::string_view(stored) == "en" ? Language::EN : Language::JA)
            << stored;
    EXPECT_EQ(OptionCatalogue::LanguageOf("en"), Language::EN);
}

// ---- The source rule: a Japanese text is written in the catalogue and nowhere else ----

// A string literal of a source file with its line, its escapes \uXXXX and \UXXXXXXXX written out
// as UTF-8 (the rest of the escapes as they are, which never hide Japanese).
struct Literal {
    int line;
    std::string text;
};

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// The string literals of C++ source text, comments and character literals passed over; raw
// strings R"d(...)d" are taken whole.
std::vector<Literal> StringLiterals(const std::string& src) {
    std::vector<Literal> found;
    int line = 1;
    size_t i = 0;
    auto count = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < src.size(); ++k)
            if (src[k] == '\n') ++line;
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (src.compare(i, 2, "/*") == 0) {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? src.size() : end + 2;
            count(i, stop);
            i = stop;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])))) {
            // A character literal (a digit separator such as 1'000 is not one).
            ++i;
            while (i < src.size() && src[i] != '\'' && src[i] != '\n') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   !(i > 0 && (std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open + 1);
            const size_t stop = end == std::string::npos ? src.size() : end;
            found.push_back({line, src.substr(open + 1, stop - open - 1)});
            count(i, stop);
            i = stop + close.size();
        } else if (c == '"') {
            Literal lit{line, {}};
            ++i;
            while (i < src.size() && src[i] != '"' && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    const char e = src[i + 1];
                    const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
                    if (digits && i + 2 + digits <= src.size()) {
                        AppendUtf8(lit.text,
                                   static_cast<uint32_t>(std::stoul(src.substr(i + 2, digits), nullptr, 16)));
                        i += 2 + digits;
                        continue;
                    }
                    lit.text += src.substr(i, 2);
                    i += 2;
                    continue;
                }
                lit.text += src[i++];
            }
            ++i;
            found.push_back(std::move(lit));
        } else {
            ++i;
        }
    }
    return found;
}

TEST(MessagesTest, TheScannerFindsLiteralsAndSkipsComments) {
    const std::string src =
        "// \"コメント\" is a comment\n"
        "/* \"これも\"\n \"そう\" */ const char* a = \"表示\";\n"
        "char q = '\"'; int n = 1'000; auto r = R\"x(生\"の)x\";\n"
        "auto u = \"\\u3000\\\"x\";\n";
    const std::vector<Literal> literals = StringLiterals(src);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[0].line, 3);
    EXPECT_EQ(literals[0].text, "表示");
    EXPECT_EQ(literals[1].line, 4);
    EXPECT_EQ(literals[1].text, "生\"の");
    EXPECT_EQ(literals[2].line, 5);
    EXPECT_TRUE(HasJapanese(literals[2].text));
}

// A Japanese literal that is data, not a text of the game: the designer name of a built-in chart,
// which is shown as the chart gives it, like any chart's.
struct Allowed {
    const char* file;
    const char* text;
};
constexpr Allowed kAllowed[] = {{"library/ReadMusicList.cpp", "合作だよ。"}};

TEST(MessagesTest, NoJapaneseTextIsWrittenOutsideTheCatalogue) {
    const fs::path root = KORVEX_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "core")) << "no source tree at " << root;
    // Tests compare with the Japanese texts; tools and benchmarks show the player nothing.
    static const std::set<std::string> skipped = {"tests", "bench", "tools", "assets"};
    std::string found;
    int files = 0;
    int catalogueTexts = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_directory()) {
            const std::string top = rel.substr(0, rel.find('/'));
            if (top.empty() || top[0] == '.' || top.rfind("build", 0) == 0 || skipped.count(top))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const Literal& lit : StringLiterals(text.str())) {
            if (!HasJapanese(lit.text)) continue;
            if (rel == "core/Messages.cpp") {
                ++catalogueTexts;
                continue;
            }
            bool allowed = false;
            for (const Allowed& a : kAllowed) allowed = allowed || (rel == a.file && lit.text == a.text);
            if (!allowed) found += "  " + rel + ":" + std::to_string(lit.line) + " \"" + lit.text + "\"\n";
        }
    }
    EXPECT_GT(files, 300);
    EXPECT_GT(catalogueTexts, 200);  // the scanner does see Japanese where it is
    EXPECT_TRUE(found.empty()) << "Japanese texts outside core/Messages.cpp (add them to the catalogue):\n"
                               << found;
}

}  // namespace
}  // namespace korvex
