// SHA-256 against the standard's own examples, across the padding's block boundary and fed in
// pieces: a chart is named by these digits in every replay, so one wrong bit refuses them all.
#include <gtest/gtest.h>

#include <string>

#include "core/Sha256.h"

namespace korvex {
namespace {

TEST(Sha256Test, StandardExamples) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
         "mnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(Sha256::HexOf(c.text), c.digest);
    }
}

TEST(Sha256Test, PiecesAndLengthsAroundTheBlockGiveTheWholeDigest) {
    // 55, 56 and 64 bytes put the length into this block or the next.
    for (std::size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('!' + i % 90);
        const std::string whole = Sha256::HexOf(text);
        for (std::size_t cut : {std::size_t{1}, n / 3, n - 1}) {
            SCOPED_TRACE(std::to_string(n) + " cut at " + std::to_string(cut));
            Sha256 s;
            s.Add(std::string_view(text).substr(0, cut));
            s.Add(std::string_view(text).substr(cut));
            EXPECT_EQ(Sha256::Hex(s.Finish()), whole);
        }
    }
}

}  // namespace
}  // namespace korvex
