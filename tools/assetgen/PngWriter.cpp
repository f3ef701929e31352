/*
 * Writes an RGBA image as a PNG file using zlib. Rows are filtered into one buffer, that buffer is
 * compressed, and the signature and three chunks are assembled in memory, so the file is opened
 * only after the compression has succeeded.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace korvex::assetgen {
namespace {

// PNG stores integers with the highest byte first: 1040 becomes 00 00 04 10.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>((v >> s) & 0xFF));
}

// The length counts only the data, whereas the checksum covers type and data but not the length,
// hence `start` is taken after the length is written.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, up and upper left is nearest to a + b - c. For 10, 20, 12 the estimate
// is 18, so 20 wins. Ties must resolve in the order a, b, c, as decoders repeat the same choice.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

}  // namespace

bool WritePng(const korvex::Image& image, const std::string& path, std::string& error) {
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    if (image.empty() || image.rgba.size() != row * static_cast<std::size_t>(image.height)) {
        error = "no picture to write to " + path;
        return false;
    }
    // Every row with the Paeth filter: gradients and flat areas compress best that way.
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // Each row begins with its filter type, 4 for Paeth, which is why row + 1 bytes are
        // reserved.
        raw.push_back(4);
        const std::uint8_t* cur = image.rgba.data() + row * static_cast<std::size_t>(y);
        const std::uint8_t* up = y > 0 ? cur - row : nullptr;
        for (std::size_t i = 0; i < row; ++i) {
            // The left neighbour is the same channel one pixel back, four bytes away. Neighbours
            // outside the picture count as 0.
            const int a = i >= 4 ? cur[i - 4] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= 4) ? up[i - 4] : 0;
            // The difference wraps modulo 256, and decoders undo it the same way: 5 - 250 is
            // stored as 11.
            raw.push_back(static_cast<std::uint8_t>(cur[i] - Paeth(a, b, c)));
        }
    }
    // This is the worst-case size. compress2 replaces it with the real one, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        error = "cannot compress " + path;
        return false;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(image.width));
    Put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // One check covers both steps, since a stream that failed to open stays failed through the
    // write.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace korvex::assetgen
