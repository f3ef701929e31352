#pragma once
// The replay file: one recorded play (state/ReplayData.h) in a compact binary form.
//
//   "KRPL", the format number (one byte), the body, and a CRC-32 of everything before it.
//   Body: the chart's SHA-256 (32 bytes), difficulty, built-in song, the time of the play, the
//   song's folder and the game's version (length-prefixed UTF-8), the start offsets and the
//   random table, practice, the settings by key, the key and controller bindings, the result,
//   and the inputs. Integers are
//   LEB128 varints (signed ones zigzag-coded), reals little-endian IEEE singles. An input is one
//   byte of kind, phase and the sign of its time step, the step from the previous input of the
//   same phase in nanoseconds, its finger, button or key, and for touches and the mouse its
//   field position: a key press or release takes about 6 bytes, a touch about 14.
//
// Reading trusts nothing: a file that is cut short, damaged (its checksum, a value out of range),
// not a replay at all, or written by a newer format is refused with a reason in plain words, and
// no size read from the file is allocated before the bytes for it are known to be there.
#include <cstddef>
#include <string>
#include <string_view>

#include "state/ReplayData.h"

namespace korvex {

class ReplayFile {
  public:
    static constexpr std::string_view MAGIC = "KRPL";
    // A replay is a few dozen KiB; this is hours of the densest touch play.
    static constexpr std::size_t SIZE_LIMIT = std::size_t{64} << 20;
    // Inputs further than this from their phase's start are not believed (two days).
    static constexpr std::int64_t TIME_LIMIT_NS = 48LL * 3600 * 1000000000;

    static std::string Encode(const ReplayData& replay);
    // False, with `error` in plain words and `out` unspecified, for anything but a whole replay
    // of a format this build reads.
    static bool Decode(std::string_view bytes, ReplayData& out, std::string& error);
    // The file at `path` (a regular file within SIZE_LIMIT), decoded; `error` names the file.
    static bool Read(const std::string& path, ReplayData& out, std::string& error);

    // CRC-32 (IEEE 802.3) as the trailer holds it.
    static std::uint32_t Crc32(std::string_view bytes);
    // The version of the game that writes replays (the project's version).
    static std::string GameVersion();
};

}  // namespace korvex
