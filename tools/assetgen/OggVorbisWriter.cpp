/*
 * Encodes a stereo sound to an Ogg Vorbis file with libvorbis and libogg. After the encoder is set
 * up, the three header packets are written, then samples go in by chunks and each chunk is drained
 * from blocks to packets to pages. A failed page write clears `ok`, which ends every loop and
 * leads to the error return. Encoder state and file are released by destructors on each way out.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace korvex::assetgen {
namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Owns the encoder state so every return path frees it.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Tell the destructor which parts were initialised, as an early return can leave `dsp`,
    // `block` and `stream` untouched.
    bool dspReady = false, streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Tears down in reverse order of setup: the block belongs to the dsp state, which in turn
    // refers to `info`, so `info` goes last.
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// Header and body are separate buffers and must be written in this order. A short write of either
// counts as failure.
bool WritePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
               static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const Sound& sound, const std::string& path, float quality, const std::string& title,
                    std::string& error) {
    Encoder enc;
    // When this fails, neither ready flag is set yet, so only `info` and `comment` are cleared.
    if (vorbis_encode_init_vbr(&enc.info, 2, kRate, quality) != 0) {
        error = "vorbis encoder refused the settings for " + path;
        return false;
    }
    vorbis_comment_add_tag(&enc.comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&enc.comment, "ARTIST", "Korvex Sound Team");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.dspReady = true;
    ogg_stream_init(&enc.stream, 0x4b525658);
    enc.streamReady = true;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &headerComment);
    ogg_stream_packetin(&enc.stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even though they do not fill a page, so the audio begins on
    // a fresh page as Vorbis in Ogg requires.
    bool ok = true;
    while (ok && ogg_stream_flush(&enc.stream, &page) != 0) ok = WritePage(file.get(), page);

    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool eos = false, ended = false;
    while (ok && !eos && !ended) {
        // A sound of 10000 frames is fed as 4096, 4096 and 1808, then a count of 0 takes the end
        // branch.
        const std::size_t count = std::min(chunk, sound.frames() - pos);
        if (count == 0) {
            // Writing zero samples tells the encoder the input is over. The drain below still runs
            // in this pass and collects the remaining blocks, the last marked as end of stream.
            vorbis_analysis_wrote(&enc.dsp, 0);
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
            std::copy_n(sound.left().begin() + static_cast<std::ptrdiff_t>(pos), count, buffer[0]);
            std::copy_n(sound.right().begin() + static_cast<std::ptrdiff_t>(pos), count, buffer[1]);
            vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
            pos += count;
        }
        // The encoder buffers input, so one chunk may yield no block or several. Everything ready
        // is drained before more samples go in.
        while (ok && vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
            vorbis_analysis(&enc.block, nullptr);
            vorbis_bitrate_addblock(&enc.block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
                ogg_stream_packetin(&enc.stream, &packet);
                while (ok && ogg_stream_pageout(&enc.stream, &page) != 0) {
                    ok = WritePage(file.get(), page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Flushing here catches errors on data still buffered by stdio, because the closer drops the
    // result of fclose.
    if (!ok || std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace korvex::assetgen
