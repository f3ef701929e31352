#pragma once
// Test helpers for the language of the game's texts: whether a text holds Japanese, and a guard
// that puts the process-wide language back to the default when a test ends.
#include <cstdint>
#include <string_view>

#include "core/Messages.h"

namespace korvex::test {

// Kana, kanji, the Japanese punctuation block and the full-width forms, read from UTF-8.
inline bool HasJapanese(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        if (i + length > text.size()) length = 1;
        uint32_t cp = length == 1 ? c : c & (0xff >> (length + 1));
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        if ((cp >= 0x3000 && cp <= 0x30ff) || (cp >= 0x3400 && cp <= 0x4dbf) ||
            (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0xff00 && cp <= 0xffef))
            return true;
        i += static_cast<size_t>(length);
    }
    return false;
}

// Sets a language for the test's length; the default again afterwards.
class LanguageForTest {
  public:
    explicit LanguageForTest(Language language) { Messages::SetLanguage(language); }
    ~LanguageForTest() { Messages::SetLanguage(Language::JA); }
    LanguageForTest(const LanguageForTest&) = delete;
    LanguageForTest& operator=(const LanguageForTest&) = delete;
};

}  // namespace korvex::test
