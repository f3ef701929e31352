/*
 * Encodes RGBA pictures and interleaved stereo sound into an MP4 file on a worker thread. Open
 * validates the settings, sets up FFmpeg and starts the worker; AddFrame and AddSound put items
 * into one queue, which the worker takes in order, converts, encodes and muxes. The queue, its
 * counters and the failure text are shared under a mutex, while the FFmpeg objects belong to the
 * worker until it is joined. Finish joins it, flushes both encoders and renames the temporary file
 * to its final path; Abort discards the work instead.
 */
#include "platform/media/VideoEncoder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <variant>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace korvex {
namespace {

// Turns an FFmpeg error code, a negative number, into readable text.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Frames the drawing thread may be ahead of the encoder.
constexpr std::size_t kQueuedFrames = 6;

}  // namespace

struct VideoEncoder::Impl {
    VideoEncoderSettings settings;
    std::string tempPath;
    // Set after a successful rename or by Abort. Once true, Abort does nothing, so the destructor
    // leaves a completed video alone.
    bool finished = false;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    // Counted in units of the encoder's time base, 1/fps: at 30 fps, picture 45 is shown at 1.5
    // seconds.
    std::int64_t videoPts = 0;
    // Counted in samples per channel, so after 48000 samples at 48 kHz the next frame starts at
    // one second.
    std::int64_t audioPts = 0;
    std::vector<std::uint8_t> source;  // the picture being converted, with room after it
    std::vector<float> pendingSound;   // interleaved stereo not yet a whole encoder frame
    bool headerWritten = false;

    // The worker and its queue.
    using Item = std::variant<Image, std::vector<float>>;
    // Guards queue, queuedFrames, closing and failure.
    std::mutex mutex;
    // One condition for both directions: the worker waits on it for items, and Push waits on it
    // for room. Hence notify_all throughout, as notify_one might wake the wrong side.
    std::condition_variable changed;
    std::deque<Item> queue;
    std::size_t queuedFrames = 0;
    bool closing = false;
    std::string failure;  // set once by the worker
    // Pictures the video encoder has accepted; it may still be holding some of them back. Atomic
    // because framesWritten reads it without the mutex.
    std::atomic<int> written{0};
    std::thread worker;

    ~Impl() { Close(); }

    // Stops the worker and frees the FFmpeg objects. The join comes first because the worker uses
    // those objects. Pointers are cleared as they are freed, so a second call, such as the
    // destructor's after Finish, finds nothing left to do.
    void Close() {
        if (worker.joinable()) {
            {
                std::lock_guard lock(mutex);
                closing = true;
                // Discards waiting items so that the worker stops after the one in hand; Drain, by
                // contrast, lets it work through them.
                queue.clear();
            }
            changed.notify_all();
            worker.join();
        }
        // An open output file is not released by avformat_free_context, so it is closed
        // separately. pb is null when setup failed before avio_open or when Finish has already
        // closed the file.
        if (format && !(format->oformat->flags & AVFMT_NOFILE) && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
    }

    // Sets up the muxer, encoders, converter and output file, then writes the header. An error
    // return leaves whatever was already allocated in the members, and Open calls Close to free
    // it.
    Status OpenAll() {
        const VideoEncoderSettings& s = settings;
        // The format is named outright because the temporary name ends in ".part-" and a process
        // id, from which FFmpeg could not guess MP4.
        int rc = avformat_alloc_output_context2(&format, nullptr, "mp4", tempPath.c_str());
        if (rc < 0 || !format) return Error{"cannot make an MP4 file: " + AvError(rc)};

        const AVCodec* vcodec = avcodec_find_encoder_by_name(s.videoCodec.c_str());
        // The lookup by name also finds sound encoders, hence the check of the type.
        if (!vcodec || vcodec->type != AVMEDIA_TYPE_VIDEO)
            return Error{"unknown video encoder \"" + s.videoCodec + "\""};
        videoStream = avformat_new_stream(format, nullptr);
        video = avcodec_alloc_context3(vcodec);
        if (!videoStream || !video) return Error{"out of memory for the video encoder"};
        video->width = s.width;
        video->height = s.height;
        video->time_base = AVRational{1, s.fps};
        video->framerate = AVRational{s.fps, 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // BT.709, limited range, said in the stream so that every player converts it back alike.
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        video->color_range = AVCOL_RANGE_MPEG;
        // Keyframes at most two seconds apart, 60 pictures at 30 fps, which bounds how far a
        // player must decode after seeking.
        video->gop_size = s.fps * 2;
        // MP4 keeps the codec headers once in the container rather than in the stream. The flag
        // has to be set before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // These are libx264's private options; other encoders run with their own defaults and
        // ignore the preset and crf settings.
        if (std::strcmp(vcodec->name, "libx264") == 0) {
            av_opt_set(video->priv_data, "preset", s.preset.c_str(), 0);
            av_opt_set_int(video->priv_data, "crf", s.crf, 0);
        }
        if ((rc = avcodec_open2(video, vcodec, nullptr)) < 0)
            return Error{"cannot open the video encoder " + s.videoCodec + ": " + AvError(rc)};
        // A request only: avformat_write_header may choose another time base, which is why Encode
        // rescales each packet.
        videoStream->time_base = video->time_base;
        if ((rc = avcodec_parameters_from_context(videoStream->codecpar, video)) < 0)
            return Error{"video stream: " + AvError(rc)};

        // With a rate of 0 there is no sound track and audio stays null, which WriteSound,
        // AddSound and Finish test for.
        if (s.sampleRate > 0) {
            const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!acodec) return Error{"no AAC encoder in this FFmpeg"};
            audioStream = avformat_new_stream(format, nullptr);
            audio = avcodec_alloc_context3(acodec);
            if (!audioStream || !audio) return Error{"out of memory for the sound encoder"};
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = s.sampleRate;
            audio->bit_rate = 192000;
            audio->time_base = AVRational{1, s.sampleRate};
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if ((rc = av_channel_layout_copy(&audio->ch_layout, &stereo)) < 0)
                return Error{"sound layout: " + AvError(rc)};
            if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if ((rc = avcodec_open2(audio, acodec, nullptr)) < 0)
                return Error{"cannot open the AAC encoder: " + AvError(rc)};
            audioStream->time_base = audio->time_base;
            if ((rc = avcodec_parameters_from_context(audioStream->codecpar, audio)) < 0)
                return Error{"sound stream: " + AvError(rc)};
            sound = av_frame_alloc();
            if (!sound) return Error{"out of memory for the sound encoder"};
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = s.sampleRate;
            if ((rc = av_channel_layout_copy(&sound->ch_layout, &stereo)) < 0)
                return Error{"sound layout: " + AvError(rc)};
        }

        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (!picture || !packet) return Error{"out of memory for the encoder"};
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = s.width;
        picture->height = s.height;
        // Needs the format and size set above to know how much to allocate.
        if ((rc = av_frame_get_buffer(picture, 0)) < 0) return Error{"picture buffer: " + AvError(rc)};
        // Source and target have the same size, so this converts colour and subsamples chroma
        // without scaling the picture.
        scaler =
            sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (!scaler) return Error{"cannot convert pictures to yuv420p"};
        // Makes the conversion match the BT.709 limited range tags set on the encoder; swscale's
        // default coefficients are BT.601 and would shift the colours. The last three values are
        // neutral brightness, contrast and saturation, where 1 << 16 is 1.0 in fixed point.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_ITU709), 0,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

        if ((rc = avio_open(&format->pb, tempPath.c_str(), AVIO_FLAG_WRITE)) < 0)
            return Error{"cannot write " + tempPath + ": " + AvError(rc)};
        AVDictionary* options = nullptr;
        // Moves the index to the front of the file when the trailer is written, so that playback
        // can start before the whole file has been downloaded.
        av_dict_set(&options, "movflags", "+faststart", 0);
        rc = avformat_write_header(format, &options);
        // Frees the entries the muxer did not consume, also when writing the header failed.
        av_dict_free(&options);
        if (rc < 0) return Error{"cannot write the MP4 header: " + AvError(rc)};
        headerWritten = true;
        return {};
    }

    // Sends one frame (or the flush, null) and writes every packet that comes out.
    Status Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0 && rc != AVERROR_EOF) return Error{"encoding failed: " + AvError(rc)};
        // One frame may yield no packet, since encoders look ahead, or several. Reading until
        // EAGAIN also makes room for the next send; after a flush the loop ends with EOF.
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
            if (rc < 0) return Error{"encoding failed: " + AvError(rc)};
            // From codec to stream units: if the muxer chose 1/15360 for a 30 fps video, timestamp
            // 45 becomes 23040.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Holds packets back as needed so that sound and pictures land in the file in
            // timestamp order.
            rc = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (rc < 0) return Error{"cannot write the file: " + AvError(rc)};
        }
    }

    Status WritePicture(const Image& image) {
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame a new buffer in that case instead of overwriting pixels in use.
        int rc = av_frame_make_writable(picture);
        if (rc < 0) return Error{"picture buffer: " + AvError(rc)};
        // The converter reads whole vectors, past a row's end on the last one: it reads a copy with
        // room after it.
        const std::size_t bytes = image.rgba.size();
        source.resize(bytes + static_cast<std::size_t>(image.width) * 4 + 256);
        std::memcpy(source.data(), image.rgba.data(), bytes);
        const std::uint8_t* src[1] = {source.data()};
        const int stride[1] = {image.width * 4};
        sws_scale(scaler, src, stride, 0, image.height, picture->data, picture->linesize);
        picture->pts = videoPts++;
        Status s = Encode(video, videoStream, picture);
        if (s) written.fetch_add(1);
        return s;
    }

    // Whole encoder frames of the pending sound; with `last`, the rest too.
    Status WriteSound(bool last) {
        if (!audio) return {};
        // AAC normally takes 1024 samples per channel; the fallback is for an encoder that reports
        // no fixed size.
        const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
        std::size_t at = 0;
        // With a size of 1024, a frame takes 2048 floats. From 5000 pending floats two frames are
        // made and 904 floats stay for the next call; with `last` they become a short frame of 452
        // samples.
        while (pendingSound.size() - at >= 2 * static_cast<std::size_t>(size) ||
               (last && pendingSound.size() > at)) {
            const int n = static_cast<int>(std::min<std::size_t>(size, (pendingSound.size() - at) / 2));
            // A single float left over is half a stereo sample; without this exit the loop would
            // never end.
            if (n <= 0) break;
            // Lets go of the previous buffer, which the encoder may still be reading. It also
            // resets the frame's fields, so format, rate and layout are set again before a new
            // buffer is allocated.
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = audio->sample_rate;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            int rc = av_channel_layout_copy(&sound->ch_layout, &stereo);
            sound->nb_samples = n;
            if (rc < 0 || (rc = av_frame_get_buffer(sound, 0)) < 0)
                return Error{"sound buffer: " + AvError(rc)};
            auto* left = reinterpret_cast<float*>(sound->data[0]);
            auto* right = reinterpret_cast<float*>(sound->data[1]);
            for (int i = 0; i < n; ++i) {
                // Splits interleaved left and right into the two planes the encoder expects,
                // limiting each sample to full scale.
                left[i] = std::clamp(pendingSound[at + 2 * i], -1.0f, 1.0f);
                right[i] = std::clamp(pendingSound[at + 2 * i + 1], -1.0f, 1.0f);
            }
            at += 2 * static_cast<std::size_t>(n);
            sound->pts = audioPts;
            audioPts += n;
            if (Status s = Encode(audio, audioStream, sound); !s) return s;
        }
        // Removes the used samples in one step after the loop, rather than shifting the rest once
        // per frame.
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + static_cast<std::ptrdiff_t>(at));
        return {};
    }

    // The worker's loop. Encoding happens outside the lock, so the drawing thread can queue more
    // in the meantime. It ends when closing is set and the queue is empty, or at the first error.
    void Run() {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) return;  // closing
                item = std::move(queue.front());
                queue.pop_front();
                // Counted down when the picture is taken, not when it is encoded, so one more than
                // kQueuedFrames can be in memory.
                if (std::holds_alternative<Image>(item)) --queuedFrames;
            }
            changed.notify_all();
            Status s;
            if (auto* image = std::get_if<Image>(&item)) {
                s = WritePicture(*image);
            } else {
                auto& more = std::get<std::vector<float>>(item);
                pendingSound.insert(pendingSound.end(), more.begin(), more.end());
                s = WriteSound(false);
            }
            // Records the error for later Push and Drain calls, and wakes a Push that is waiting
            // for room which this thread will no longer make.
            if (!s) {
                std::lock_guard lock(mutex);
                failure = s.error();
                queue.clear();
                queuedFrames = 0;
                changed.notify_all();
                return;
            }
        }
    }

    // Blocks a picture while kQueuedFrames are waiting, which holds the drawing thread to the
    // encoder's pace. Sound does not wait and is not counted. An error from the worker surfaces
    // here, on a later call than the one that queued the failing item.
    Status Push(Item item, bool frame) {
        std::unique_lock lock(mutex);
        if (frame) changed.wait(lock, [&] { return !failure.empty() || queuedFrames < kQueuedFrames; });
        if (!failure.empty()) return Error{failure};
        if (frame) ++queuedFrames;
        queue.push_back(std::move(item));
        lock.unlock();
        changed.notify_all();
        return {};
    }

    // Lets the worker encode what is queued, then joins it. After that the calling thread may use
    // the encoders and the muxer itself, as Finish does.
    Status Drain() {
        {
            std::unique_lock lock(mutex);
            closing = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
        // The worker leaves on `closing` only with an empty queue; what is left was never taken.
        std::lock_guard lock(mutex);
        if (!failure.empty()) return Error{failure};
        return {};
    }
};

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Result<std::unique_ptr<VideoEncoder>> VideoEncoder::Open(const VideoEncoderSettings& settings) {
    namespace fs = std::filesystem;
    const VideoEncoderSettings& s = settings;
    // Even sizes are needed because yuv420p stores chroma at half the width and half the height.
    if (s.width < 16 || s.height < 16 || s.width > 8192 || s.height > 8192 || s.width % 2 || s.height % 2)
        return Error{"the video size must be even, 16 to 8192 pixels each way (asked " +
                     std::to_string(s.width) + "x" + std::to_string(s.height) + ")"};
    if (s.fps < 1 || s.fps > 240) return Error{"the frame rate must be 1 to 240"};
    if (s.sampleRate != 0 && (s.sampleRate < 8000 || s.sampleRate > 96000))
        return Error{"the sound rate must be 8000 to 96000"};
    if (s.path.empty()) return Error{"no output file given"};
    const fs::path out(s.path);
    std::error_code ec;
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return Error{"no such folder: " + folder.string()};
    if (fs::is_directory(out, ec)) return Error{s.path + " is a folder"};
    if (::access(folder.c_str(), W_OK) != 0) return Error{"cannot write into " + folder.string()};

    // The encoders' statistics are not the player's business; their errors still reach us as codes.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    auto impl = std::make_unique<Impl>();
    impl->settings = s;
    // For "out/clip.mp4" in process 4242 this is "out/.clip.mp4.part-4242". Being in the same
    // folder, it can be renamed into place without copying, and the process id keeps two processes
    // from sharing one file.
    impl->tempPath =
        (folder / ("." + out.filename().string() + ".part-" + std::to_string(::getpid()))).string();
    if (Status opened = impl->OpenAll(); !opened) {
        impl->Close();
        fs::remove(impl->tempPath, ec);
        return Error{opened.error()};
    }
    // The thread keeps a plain pointer: the Impl stays at its heap address when the unique_ptr
    // moves into the VideoEncoder. It starts after OpenAll, so it sees complete members.
    Impl* raw = impl.get();
    raw->worker = std::thread([raw] { raw->Run(); });
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

VideoEncoder::~VideoEncoder() {
    Abort();
}

Status VideoEncoder::AddFrame(Image frame) {
    // The converter is built for one size and reads rows by width, so both the dimensions and the
    // byte count have to match.
    if (frame.width != impl_->settings.width || frame.height != impl_->settings.height ||
        frame.rgba.size() != static_cast<std::size_t>(frame.width) * frame.height * 4)
        return Error{"a frame of " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                     " for a video of " + std::to_string(impl_->settings.width) + "x" +
                     std::to_string(impl_->settings.height)};
    return impl_->Push(std::move(frame), true);
}

Status VideoEncoder::AddSound(std::vector<float> stereo) {
    // Sound for a video without a sound track is dropped and counts as success.
    if (!impl_->audio || stereo.empty()) return {};
    return impl_->Push(std::move(stereo), false);
}

// The order matters: the worker is joined first, then the remaining sound is encoded, both
// encoders are flushed with a null frame, and the trailer follows the last packet. Each step runs
// only if the ones before it succeeded.
Status VideoEncoder::Finish() {
    Impl& m = *impl_;
    if (m.finished) return {};
    Status s = m.Drain();
    if (s) s = m.WriteSound(true);
    if (s) s = m.Encode(m.video, m.videoStream, nullptr);
    if (s && m.audio) s = m.Encode(m.audio, m.audioStream, nullptr);
    if (s) {
        const int rc = av_write_trailer(m.format);
        if (rc < 0) s = Error{"cannot finish the MP4 file: " + AvError(rc)};
    }
    // Closing writes out the last buffered bytes, so a full disk may show only here. Close ignores
    // that result, hence the check before the rename.
    if (s && m.format->pb) {
        const int rc = avio_closep(&m.format->pb);
        if (rc < 0) s = Error{"cannot finish the MP4 file: " + AvError(rc)};
    }
    if (!s) {
        Abort();
        return s;
    }
    std::error_code ec;
    // The final path appears only now, with a complete file; an existing file there is replaced.
    std::filesystem::rename(m.tempPath, m.settings.path, ec);
    if (ec) {
        Abort();
        return Error{"cannot put the video at " + m.settings.path + ": " + ec.message()};
    }
    m.finished = true;
    m.Close();
    return {};
}

// Close joins the worker and closes the file before the temporary file is removed.
void VideoEncoder::Abort() {
    if (!impl_ || impl_->finished) return;
    impl_->Close();
    std::error_code ec;
    std::filesystem::remove(impl_->tempPath, ec);
    impl_->finished = true;
}

const std::string& VideoEncoder::temporaryPath() const {
    return impl_->tempPath;
}

int VideoEncoder::framesWritten() const {
    return impl_->written.load();
}

}  // namespace korvex
