/*
 * Converts between a Sound and the bytes of a 16-bit PCM WAVE file, building or parsing the whole
 * file in memory. The writer flattens the samples, lays a fixed 44-byte header before them and
 * writes the buffer in one call. The reader walks the file chunk by chunk, taking the format from
 * one chunk and the samples from a later one. Both go through small helpers that handle numbers
 * low byte first, so the result doesn't depend on the host's byte order.
 */
#include "WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace korvex::assetgen {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool WriteWav(const Sound& sound, const std::string& path, std::string& error) {
    std::vector<std::int16_t> pcm = sound.ToPcm16();
    // A centred sound is stored as one channel: half the size, and players spread it to both.
    bool mono = true;
    // Samples lie in left/right pairs, and the scan stops at the first pair that differs. An empty
    // sound counts as mono.
    for (std::size_t i = 0; mono && i + 1 < pcm.size(); i += 2) mono = pcm[i] == pcm[i + 1];
    if (mono) {
        // Compacting in place works because the read index 2 * i is never behind the write index
        // i.
        for (std::size_t i = 0; i < pcm.size() / 2; ++i) pcm[i] = pcm[2 * i];
        pcm.resize(pcm.size() / 2);
    }
    const std::uint16_t channels = mono ? 1 : 2;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 rather than 44: 100 stereo
    // frames hold 400 data bytes, so this stores 436.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, kRate);
    Put32(out, kRate * 2u * channels);
    Put16(out, static_cast<std::uint16_t>(2 * channels));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : pcm) Put16(out, static_cast<std::uint16_t>(s));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadWav(const std::string& path, Sound& sound, int& rate, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAVE file";
        return false;
    }
    int channels = 0, bits = 0;
    rate = 0;
    std::size_t pos = 12;
    // Each chunk is a 4-byte tag, a 4-byte size and a body. Unknown chunks are stepped over, and
    // each break ends in the error at the bottom.
    while (pos + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes.data() + pos + 4);
        const std::uint8_t* body = bytes.data() + pos + 8;
        const std::size_t available = bytes.size() - (pos + 8);
        if (std::memcmp(bytes.data() + pos, "fmt ", 4) == 0 && available >= 16) {
            if (Get16(body) != 1) break;
            channels = Get16(body + 2);
            rate = static_cast<int>(Get32(body + 4));
            bits = Get16(body + 14);
        } else if (std::memcmp(bytes.data() + pos, "data", 4) == 0) {
            // The format must come before the data. `sound` is replaced only after this check, so
            // a failed read leaves it untouched.
            if (channels < 1 || bits != 16 || rate <= 0) break;
            // Streamed writers leave the size open; take what the file holds.
            const std::size_t usable = std::min<std::size_t>(size, available);
            // Division drops an incomplete last frame: 10 bytes of stereo give 2 frames.
            const std::size_t frames = usable / (2 * static_cast<std::size_t>(channels));
            sound = Sound(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                // The stride covers all channels, so those past the second are skipped.
                const std::uint8_t* f = body + i * 2 * static_cast<std::size_t>(channels);
                const float l = static_cast<std::int16_t>(Get16(f)) / 32768.0f;
                const float r = channels > 1 ? static_cast<std::int16_t>(Get16(f + 2)) / 32768.0f : l;
                sound.left()[i] = l;
                sound.right()[i] = r;
            }
            return true;
        }
        // Chunk bodies are padded to an even length: a size of 5 advances 14 bytes.
        pos += 8 + size + (size & 1);
    }
    error = path + " is not a 16-bit PCM WAVE file";
    return false;
}

}  // namespace korvex::assetgen
