/*
 * Turns the audio of a media file into interleaved 16-bit stereo at a single rate, using FFmpeg.
 * DecodeFile checks the rate and hands over to a Decoding object, whose Run opens the file and
 * codec, prepares the resampler and then loops: read a packet, send it to the codec, Drain the
 * frames that come out, and Convert each onto the end of out_. At the end of the file the codec is
 * flushed first and the resampler second, as the codec's last frames still pass through the
 * resampler. Failures come back as errors that name the path.
 */
#include "platform/media/AudioDecoder.h"

#include <limits>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace korvex {
namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg's free functions take the address of a pointer so that they can null it. In these
// deleters that is the by-value parameter, while unique_ptr gives up its own copy.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// Good for one Run, which moves out_ to the caller. The cancel flag is borrowed, may be null, and
// must outlive the run.
class Decoding {
  public:
    Decoding(const std::string& path, int targetRate, const std::atomic<bool>* cancel)
        : path_(path), targetRate_(targetRate), cancel_(cancel) {}

    Result<DecodedAudio> Run() {
        AVFormatContext* raw = nullptr;
        if (int e = avformat_open_input(&raw, path_.c_str(), nullptr, nullptr); e < 0)
            return Fail("cannot open audio file", e);
        // Owned only from here on: when opening fails, avformat_open_input has already freed the
        // context.
        format_.reset(raw);
        if (int e = avformat_find_stream_info(format_.get(), nullptr); e < 0)
            return Fail("cannot read audio file", e);
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return Error{"no audio in " + path_};
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_) return Error{"out of memory decoding " + path_};
        if (int e = avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar); e < 0)
            return Fail("cannot decode audio file", e);
        if (int e = avcodec_open2(codec_.get(), codec, nullptr); e < 0)
            return Fail("cannot decode audio file", e);
        if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0)
            return Error{"audio file has no sample rate or channels: " + path_};

        // A target of 0 keeps the file's own rate. sourceChannels records the count in the file,
        // although the output is always stereo.
        out_.frequency = targetRate_ > 0 ? targetRate_ : codec_->sample_rate;
        out_.sourceChannels = codec_->ch_layout.nb_channels;
        // Counted in output frames, so it grows with the rate: 1800 seconds at 48000 would be
        // 86400000 frames.
        maxFrames_ = static_cast<std::int64_t>(AudioDecoder::MAX_SECONDS * out_.frequency);
        if (Status s = OpenResampler(); !s.ok()) return Error{s.error()};

        std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        if (!packet || !frame) return Error{"out of memory decoding " + path_};
        // Borrowed from the local owner for Drain to reuse; it is valid only while Run is active.
        frame_ = frame.get();
        while (true) {
            // Looked at once per packet, so a cancel takes effect before the next read and drops
            // what was decoded so far.
            if (cancel_ && cancel_->load()) return Error{"loading cancelled: " + path_};
            int e = av_read_frame(format_.get(), packet.get());
            if (e == AVERROR_EOF) break;
            if (e < 0) return Fail("cannot read audio file", e);
            if (packet->stream_index == stream_) {
                e = avcodec_send_packet(codec_.get(), packet.get());
                // A damaged packet in the middle is skipped; only a file with nothing decodable fails.
                if (e < 0 && e != AVERROR(EAGAIN) && e != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet.get());
                    return Fail("cannot decode audio file", e);
                }
                if (Status s = Drain(); !s.ok()) {
                    av_packet_unref(packet.get());
                    return Error{s.error()};
                }
            }
            // Needed for packets of other streams too, since each successful read hands over a new
            // reference.
            av_packet_unref(packet.get());
        }
        // A null packet tells the codec that no more input follows, so it releases the frames it
        // was holding back.
        avcodec_send_packet(codec_.get(), nullptr);
        if (Status s = Drain(); !s.ok()) return Error{s.error()};
        if (Status s = Convert(nullptr, 0); !s.ok()) return Error{s.error()};
        // Reached with nothing when every packet was skipped as damaged, for example.
        if (out_.stereo.empty()) return Error{"no audio decoded from " + path_};
        return std::move(out_);
    }

  private:
    Error Fail(const char* what, int code) {
        return Error{std::string(what) + ": " + path_ + ": " + AvError(code)};
    }

    Status OpenResampler() {
        // Zeroed first: the copy uninitialises its destination, which frees whatever a garbage
        // custom-order map pointer points at.
        AVChannelLayout inLayout{};
        // Some files give only a channel count. The default layout for that count is then assumed,
        // so 2 channels are taken as left and right.
        if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, codec_->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&inLayout, &codec_->ch_layout) < 0)
            return Error{"out of memory decoding " + path_};
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        int e = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, out_.frequency, &inLayout,
                                    codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
        // The resampler keeps its own copy of the layout. Releasing ours before the check covers
        // success and failure alike.
        av_channel_layout_uninit(&inLayout);
        if (e < 0 || !swr) return Fail("cannot convert audio file", e);
        swr_.reset(swr);
        if (int e2 = swr_init(swr_.get()); e2 < 0) return Fail("cannot convert audio file", e2);
        return Status::Ok();
    }

    Status Drain() {
        while (true) {
            int e = avcodec_receive_frame(codec_.get(), frame_);
            // Both are normal ends: EAGAIN means the codec wants another packet, EOF that it has
            // been flushed completely.
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return Status::Ok();
            if (e == AVERROR_INVALIDDATA) continue;
            if (e < 0) return Fail("cannot decode audio file", e);
            // extended_data rather than data, because planar audio with more than 8 channels has
            // more plane pointers than data can hold.
            Status s = Convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            // Released before the status is looked at, so the error path lets go of the frame as
            // well.
            av_frame_unref(frame_);
            if (!s.ok()) return s;
        }
    }

    // Appends the resampled frames of one decoded frame (nullptr: what the resampler still holds).
    Status Convert(const std::uint8_t** in, int inFrames) {
        // An upper bound that includes samples still held from earlier calls, not the exact number
        // to come.
        int room = swr_get_out_samples(swr_.get(), inFrames);
        if (room < 0) return Fail("cannot convert audio file", room);
        if (room == 0) return Status::Ok();
        std::size_t have = out_.stereo.size();
        out_.stereo.resize(have + static_cast<std::size_t>(room) * 2);
        // Taken after the resize, which may have moved the storage. Two values make one stereo
        // frame, hence the factors of 2.
        std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out_.stereo.data() + have);
        int got = swr_convert(swr_.get(), &dst, room, in, inFrames);
        if (got < 0) {
            out_.stereo.resize(have);
            return Fail("cannot convert audio file", got);
        }
        // Cuts the unused room off again: 2000 values with room for 600 frames grow to 3200, and
        // if 512 frames arrive, 3024 remain.
        out_.stereo.resize(have + static_cast<std::size_t>(got) * 2);
        // Checked after each append, so an endless or huge file stops soon after the cap instead
        // of filling memory; a length of exactly maxFrames_ still passes.
        if (static_cast<std::int64_t>(out_.stereo.size() / 2) > maxFrames_)
            return Error{"audio file is longer than 30 minutes: " + path_};
        return Status::Ok();
    }

    std::string path_;
    int targetRate_;
    const std::atomic<bool>* cancel_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<SwrContext, SwrFreer> swr_;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    std::int64_t maxFrames_ = std::numeric_limits<std::int64_t>::max();
    DecodedAudio out_;
};

}  // namespace

Result<DecodedAudio> AudioDecoder::DecodeFile(const std::string& path, int targetRate,
                                              const std::atomic<bool>* cancel) {
    // Refused before the file is opened. 0 is valid and means the file's own rate.
    if (targetRate < 0 || targetRate > 384000) return Error{"unsupported output rate for " + path};
    return Decoding(path, targetRate, cancel).Run();
}

}  // namespace korvex
