/*
 * Ties the shared output device to clip loading and player creation. Clips are decoded at the
 * device's rate, either on the calling thread or on a worker thread kept in a list of loaders.
 * Update joins the workers whose clips have left the Loading state and lets the device release
 * finished sounds. The workers never touch the list, which has no lock, so loading, updating and
 * destruction belong on one thread.
 */
#include "platform/sdl/SdlAudioSystem.h"

#include <SDL.h>

#include <string>
#include <system_error>

#include "platform/media/AudioDecoder.h"
#include "platform/sdl/SdlAudioPlayer.h"
#include "platform/sdl/SinkLatency.h"

namespace korvex {

SdlAudioSystem::SdlAudioSystem(std::shared_ptr<SdlAudioDevice> device) : device_(std::move(device)) {}

Result<std::unique_ptr<SdlAudioSystem>> SdlAudioSystem::Create(int rate, int bufferFrames) {
    Result<std::shared_ptr<SdlAudioDevice>> device = SdlAudioDevice::Open(rate, bufferFrames);
    if (!device) return Error{device.error()};
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<SdlAudioSystem>(new SdlAudioSystem(std::move(*device)));
}

// The workers hold a pointer to cancel_, so they must be joined before the members go. Setting the
// flag first tells decodes in progress that they are no longer wanted.
SdlAudioSystem::~SdlAudioSystem() {
    cancel_ = true;
    for (Loader& l : loaders_) l.thread.join();
}

Result<std::shared_ptr<AudioClip>> SdlAudioSystem::LoadClip(std::string_view url) {
    Result<std::string> path = ResolvePath(url);
    if (!path) return Error{path.error()};
    Result<DecodedAudio> audio = AudioDecoder::DecodeFile(*path, device_->rate());
    if (!audio) return Error{audio.error()};
    return AudioClip::FromPcm(ClipName(*path), audio->frequency, audio->sourceChannels,
                              std::move(audio->stereo));
}

// Always returns a clip, never an error: a bad path or a failed decode shows as a failed clip.
std::shared_ptr<AudioClip> SdlAudioSystem::LoadClipAsync(std::string_view url) {
    Result<std::string> path = ResolvePath(url);
    auto clip =
        std::make_shared<AudioClip>(ClipName(path ? *path : std::string(url)), AudioClip::LoadState::Loading);
    if (!path) {
        clip->Fail(path.error());
        return clip;
    }
    int rate = device_->rate();
    // The worker shares ownership of the clip, so the caller may drop it during the decode. The
    // path and rate are copied, leaving cancel_ as the only part of this object it uses.
    auto work = [clip, file = *path, rate, cancel = &cancel_] {
        Result<DecodedAudio> audio = AudioDecoder::DecodeFile(file, rate, cancel);
        if (audio)
            clip->Finish(audio->frequency, audio->sourceChannels, std::move(audio->stereo));
        else
            clip->Fail(audio.error());
    };
    try {
        loaders_.push_back({clip, std::thread(work)});
    } catch (const std::system_error&) {
        // The caller waits for the decode here and gets a clip that is already finished or failed,
        // with no loader to join.
        work();  // no thread to be had: decode here rather than not at all
    }
    return clip;
}

std::optional<double> SdlAudioSystem::OutputLatency() {
    // SDL's audio drivers that go through a sound server of that kind; the others (a card of its
    // own, the disk and dummy drivers of tests) report nothing.
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL returns null when no audio driver is initialised; the empty name then matches neither
    // server.
    const std::string name = driver ? driver : "";
    if (name != "pulseaudio" && name != "pipewire") return std::nullopt;
    return SinkLatency::Query();
}

std::unique_ptr<AudioPlayer> SdlAudioSystem::CreatePlayer() {
    return std::make_unique<SdlAudioPlayer>(device_);
}

bool SdlAudioSystem::SetMixerParameter(std::string_view name, float value) {
    if (!CheckParameter(name, value)) return false;
    device_->SetMusicShift(value);
    return true;
}

bool SdlAudioSystem::GetMixerParameter(std::string_view name, float& value) const {
    if (name != MUSIC_PITCH_PARAM) return false;
    value = device_->musicShift();
    return true;
}

// Finish or Fail is the last step of a worker, so once the state has left Loading the join has
// next to nothing to wait for. Clips still loading are skipped, which keeps a frame from stalling
// on a decode.
void SdlAudioSystem::JoinFinishedLoaders() {
    for (auto it = loaders_.begin(); it != loaders_.end();) {
        if (it->clip->loadState() == AudioClip::LoadState::Loading) {
            ++it;
            continue;
        }
        it->thread.join();
        it = loaders_.erase(it);
    }
}

void SdlAudioSystem::Update(double) {
    JoinFinishedLoaders();
    device_->ReleaseFinished();
}

}  // namespace korvex
