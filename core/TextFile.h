#pragma once
// Whole text files from the player's folders (charts, record files, course files), read without
// trusting what is at the path: only a regular file is opened (a link to one is fine), never a
// FIFO, a device, a socket or a folder, so a FIFO or a link to /dev/zero in place of a chart
// cannot hang a scan nor fill memory; and a file larger than its limit is refused, not read.
#include <cstddef>
#include <string>

namespace korvex {

class TextFile {
  public:
    enum class State { OK, MISSING, REFUSED };

    // A chart is text: the largest real ones are a few hundred KiB.
    static constexpr std::size_t CHART_LIMIT = std::size_t{16} << 20;
    // A record file is 84 short lines (under 2 KiB), a course file a few dozen.
    static constexpr std::size_t RECORD_LIMIT = std::size_t{1} << 20;

    // The whole file as bytes. MISSING when nothing is at `path` (a link that leads nowhere
    // included); REFUSED, with `error` in plain words naming the path, when what is there is no
    // regular file, is larger than `limit` bytes, or cannot be opened or read.
    static State Read(const std::string& path, std::size_t limit, std::string& text, std::string& error);
};

}  // namespace korvex
