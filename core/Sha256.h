#pragma once
// SHA-256 (FIPS 180-4) of a byte string: what names a chart's exact bytes in a replay.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex {

class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    Digest Finish();

    static Digest Of(std::string_view bytes);
    // 64 lower-case hex digits.
    static std::string Hex(const Digest& digest);
    static std::string HexOf(std::string_view bytes) { return Hex(Of(bytes)); }

  private:
    void Block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> h_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

}  // namespace korvex
