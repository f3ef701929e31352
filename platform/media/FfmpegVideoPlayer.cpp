#include "platform/media/FfmpegVideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Resources.h"

namespace korvex {
namespace {

// Positions built from summed frame times drift by rounding; a picture due within this is shown.
constexpr double kEpsilon = 1e-6;
// Beyond this distance ahead, seeking to a key frame is cheaper than decoding every picture.
constexpr double kDecodeAheadLimit = 2.0;
// Refuse pictures past 8K: a hostile file must not make us allocate gigabytes per frame.
constexpr std::int64_t kMaxPixels = 7680LL * 4320LL;
// Containers a background movie comes in. Playlist and concat formats are left out on purpose:
// they open further files named inside the file.
constexpr const char* kFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,flv,ogg,asf,h264,hevc,m4v";

std::string AvReason(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

void QuietLibraryLog() {
    // The library reports every damaged packet on stderr; we report failures ourselves.
    static const bool once = [] {
        if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)once;
}

bool IsFullRangeFormat(int format) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::unique_ptr<VideoPlayer> CreateVideoPlayer() {
    return std::make_unique<FfmpegVideoPlayer>();
}

FfmpegVideoPlayer::FfmpegVideoPlayer() {
    QuietLibraryLog();
}

FfmpegVideoPlayer::~FfmpegVideoPlayer() {
    Close();
}

void FfmpegVideoPlayer::Close() {
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_frame_free(&next_);
    av_frame_free(&shown_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    prepared_ = playing_ = ended_ = hasShown_ = hasNext_ = flushing_ = false;
    stream_ = -1;
    length_ = 0;
    width_ = height_ = 0;
    if (!image_.empty()) ++serial_;  // the renderer must drop the old movie's texture
    image_ = {};
}

Status FfmpegVideoPlayer::Fail(std::string message) {
    Close();
    error_ = message;
    return Error{std::move(message)};
}

void FfmpegVideoPlayer::SetUrl(std::string url) {
    if (url == url_ && prepared_) return;
    Close();
    url_ = std::move(url);
    error_.clear();
    position_ = 0;
}

Status FfmpegVideoPlayer::Prepare() {
    if (prepared_) return Status::Ok();
    const double wanted = position_;
    Close();
    error_.clear();
    const std::string path = Resources::FileUrlToPath(url_);
    if (path.empty()) return Fail("movie: no file named");

    // "file:" keeps a name such as "http://..." or "concat:..." a file name, and the whitelists keep
    // the demuxer from opening anything else.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    const int opened = avformat_open_input(&format_, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return Fail("movie cannot be opened: " + path + ": " + AvReason(opened));

    if (int r = avformat_find_stream_info(format_, nullptr); r < 0) {
        return Fail("movie cannot be read: " + path + ": " + AvReason(r));
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return Fail("movie has no playable video stream: " + path);
    const AVStream* st = format_->streams[stream_];

    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0) {
        return Fail("movie decoder cannot be set up: " + path);
    }
    codec_->pkt_timebase = st->time_base;
    codec_->thread_count = 0;  // as many as the machine has
    if (int r = avcodec_open2(codec_, decoder, nullptr); r < 0) {
        return Fail("movie decoder cannot be opened: " + path + ": " + AvReason(r));
    }
    packet_ = av_packet_alloc();
    shown_ = av_frame_alloc();
    next_ = av_frame_alloc();
    if (!packet_ || !shown_ || !next_) return Fail("out of memory opening " + path);

    timeBase_ = av_q2d(st->time_base);
    if (!(timeBase_ > 0)) return Fail("movie has no time base: " + path);
    startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    frameDuration_ = (rate.num > 0 && rate.den > 0) ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        length_ = static_cast<double>(st->duration) * timeBase_;
    } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
        length_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
    }

    if (FillNext() != Next::kFrame) return Fail("movie has no picture that can be decoded: " + path);
    av_frame_move_ref(shown_, next_);
    shownStart_ = nextStart_;
    shownEnd_ = nextEnd_;
    hasNext_ = false;
    hasShown_ = true;
    if (!ConvertShown()) return Fail(error_.empty() ? "movie picture cannot be converted: " + path : error_);
    prepared_ = true;
    position_ = 0;
    if (wanted > 0) {
        if (Status s = SetTime(wanted); !s) return s;
    }
    return Status::Ok();
}

FfmpegVideoPlayer::Next FfmpegVideoPlayer::FillNext() {
    if (hasNext_) return Next::kFrame;
    if (ended_) return Next::kEnd;
    for (;;) {
        const int got = avcodec_receive_frame(codec_, next_);
        if (got == 0) {
            const std::int64_t ts =
                next_->best_effort_timestamp != AV_NOPTS_VALUE ? next_->best_effort_timestamp : next_->pts;
            nextStart_ = ts != AV_NOPTS_VALUE
                             ? (static_cast<double>(ts) - static_cast<double>(startPts_)) * timeBase_
                             : lastStart_ + frameDuration_;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
            const std::int64_t duration = next_->duration;
#else
            const std::int64_t duration = next_->pkt_duration;
#endif
            nextEnd_ =
                nextStart_ + (duration > 0 ? static_cast<double>(duration) * timeBase_ : frameDuration_);
            lastStart_ = nextStart_;
            hasNext_ = true;
            return Next::kFrame;
        }
        if (got != AVERROR(EAGAIN) || flushing_) {
            // Drained, or the decoder cannot go on: either way there is nothing after this.
            ended_ = true;
            return Next::kEnd;
        }
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            // End of file or a read error: hand the decoder what it still holds.
            flushing_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) {
            // A damaged packet is dropped; the pictures after it may still decode.
            avcodec_send_packet(codec_, packet_);
        }
        av_packet_unref(packet_);
    }
}

bool FfmpegVideoPlayer::ConvertShown() {
    const int w = shown_->width;
    const int h = shown_->height;
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) {
        error_ = "movie picture size " + std::to_string(w) + "x" + std::to_string(h) + " is not supported";
        return false;
    }
    const auto format = static_cast<AVPixelFormat>(shown_->format);
    SwsContext* ctx = sws_getCachedContext(sws_, w, h, format, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
    if (!ctx) {
        error_ = "movie picture format " +
                 std::string(av_get_pix_fmt_name(format) ? av_get_pix_fmt_name(format) : "?") +
                 " cannot be converted";
        return false;
    }
    const int colorspace = shown_->colorspace != AVCOL_SPC_UNSPECIFIED ? shown_->colorspace
                           : h >= 720                                  ? SWS_CS_ITU709
                                                                       : SWS_CS_DEFAULT;
    const int fullRange = (shown_->color_range == AVCOL_RANGE_JPEG || IsFullRangeFormat(format)) ? 1 : 0;
    if (ctx != sws_ || colorspace != swsColorspace_ || fullRange != swsFullRange_) {
        // Fails harmlessly for RGB sources, which have no matrix.
        sws_setColorspaceDetails(ctx, sws_getCoefficients(colorspace), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        swsColorspace_ = colorspace;
        swsFullRange_ = fullRange;
    }
    sws_ = ctx;

    image_.width = w;
    image_.height = h;
    // The converter writes whole vectors: the last row may run past its end (by less than a row),
    // so the picture is converted with room after it, which is then dropped (the capacity stays).
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    image_.rgba.resize(bytes + static_cast<size_t>(w) * 4 + 256);
    std::uint8_t* dst[4] = {image_.rgba.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(sws_, shown_->data, shown_->linesize, 0, h, dst, dstStride);
    image_.rgba.resize(bytes);
    width_ = w;
    height_ = h;
    ++serial_;
    return true;
}

void FfmpegVideoPlayer::AdvanceTo(double t) {
    bool changed = false;
    while (FillNext() == Next::kFrame && nextStart_ <= t + kEpsilon) {
        // Pictures passed over are never converted; only the last one due is.
        av_frame_unref(shown_);
        av_frame_move_ref(shown_, next_);
        shownStart_ = nextStart_;
        shownEnd_ = nextEnd_;
        hasNext_ = false;
        changed = true;
    }
    if (changed) ConvertShown();
}

Status FfmpegVideoPlayer::SeekTo(double t) {
    // A key frame found by its decode time can still show after t (reordered pictures); step back
    // further until the first picture is not late, ending at the very start.
    const double backoff[] = {0.0, 1.0, 5.0, -1.0};
    for (double back : backoff) {
        const bool fromStart = back < 0 || t - back <= 0;
        int r;
        if (fromStart) {
            r = avformat_seek_file(format_, stream_, std::numeric_limits<std::int64_t>::min(), startPts_,
                                   startPts_, 0);
            if (r < 0) r = av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        } else {
            // In doubles and clamped: timestamps from the file may be anywhere in the 64-bit range.
            const double ticks = static_cast<double>(startPts_) + std::floor((t - back) / timeBase_);
            const auto ts = static_cast<std::int64_t>(std::clamp(ticks, -9.0e18, 9.0e18));
            r = av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD);
        }
        if (r < 0) {
            if (fromStart) {
                error_ = "movie cannot seek: " + url_ + ": " + AvReason(r);
                return Error{error_};
            }
            continue;
        }
        avcodec_flush_buffers(codec_);
        av_frame_unref(next_);
        hasNext_ = ended_ = flushing_ = false;
        lastStart_ = -frameDuration_;
        const Next first = FillNext();
        if (first == Next::kFrame && (nextStart_ <= t + kEpsilon || fromStart)) {
            // The first picture after the seek is shown even if t lies before it (t before the
            // movie's first timestamp).
            av_frame_unref(shown_);
            av_frame_move_ref(shown_, next_);
            shownStart_ = nextStart_;
            shownEnd_ = nextEnd_;
            hasNext_ = false;
            ConvertShown();
            AdvanceTo(t);
            return Status::Ok();
        }
        if (fromStart) break;
    }
    error_ = "movie cannot seek: " + url_ + ": no picture at " + std::to_string(t) + " s";
    return Error{error_};
}

Status FfmpegVideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return Error{"movie position must be a number"};
    seconds = std::max(0.0, seconds);
    if (length_ > 0) seconds = std::min(seconds, length_);
    position_ = seconds;
    if (!prepared_) return Status::Ok();

    const bool atShown = seconds >= shownStart_ - kEpsilon;
    if (atShown && hasNext_ && seconds < nextStart_ - kEpsilon) return Status::Ok();
    if (atShown && ended_ && !hasNext_) return Status::Ok();
    if (atShown && seconds - shownStart_ <= kDecodeAheadLimit) {
        AdvanceTo(seconds);
        return Status::Ok();
    }
    return SeekTo(seconds);
}

void FfmpegVideoPlayer::SetPlaybackSpeed(float speed) {
    if (std::isnan(speed)) return;
    speed_ = std::max(0.0f, speed);
}

bool FfmpegVideoPlayer::AtEnd() const {
    return prepared_ && ended_ && !hasNext_ && position_ >= shownEnd_ - kEpsilon;
}

void FfmpegVideoPlayer::Play() {
    if (!prepared_ || AtEnd()) return;
    playing_ = true;
}

void FfmpegVideoPlayer::Update(double dt) {
    if (!prepared_ || !playing_) return;
    if (!std::isfinite(dt) || dt <= 0) return;
    position_ += dt * speed_;
    if (!ended_) {
        if (position_ - shownStart_ > kDecodeAheadLimit) {
            // A long stall of the host: seeking bounds the work to one group of pictures.
            if (!SeekTo(position_)) AdvanceTo(position_);
        } else {
            AdvanceTo(position_);
        }
    }
    if (AtEnd()) {
        position_ = shownEnd_;
        if (length_ <= 0) length_ = shownEnd_;
        playing_ = false;
    }
}

}  // namespace korvex
