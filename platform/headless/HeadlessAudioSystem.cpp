/*
 * Turns urls into decoded clips and hands out players that share one mixer. LoadClip decodes on
 * the spot and returns errors, while LoadClipAsync only queues. Update settles the queued clips
 * before it moves the mixer, so playback advances after they are ready.
 */
#include "platform/headless/HeadlessAudioSystem.h"

#include "platform/headless/HeadlessAudioPlayer.h"
#include "platform/media/AudioDecoder.h"

namespace korvex {

HeadlessAudioSystem::HeadlessAudioSystem(int rate)
    : rate_(rate), mixer_(std::make_shared<HeadlessAudioMixer>()) {}

Result<std::shared_ptr<AudioClip>> HeadlessAudioSystem::LoadClip(std::string_view url) {
    Result<std::string> path = ResolvePath(url);
    if (!path) return Error{path.error()};
    Result<DecodedAudio> audio = AudioDecoder::DecodeFile(*path, rate_);
    if (!audio) return Error{audio.error()};
    return AudioClip::FromPcm(ClipName(*path), audio->frequency, audio->sourceChannels,
                              std::move(audio->stereo));
}

std::shared_ptr<AudioClip> HeadlessAudioSystem::LoadClipAsync(std::string_view url) {
    Result<std::string> path = ResolvePath(url);
    if (!path) {
        // The caller gets a clip even when the url does not resolve, already failed, so there is
        // no null to check for.
        auto failed = std::make_shared<AudioClip>(ClipName(url), AudioClip::LoadState::Loading);
        failed->Fail(path.error());
        return failed;
    }
    auto clip = std::make_shared<AudioClip>(ClipName(*path), AudioClip::LoadState::Loading);
    pending_.push_back({clip, *path});
    return clip;
}

std::unique_ptr<AudioPlayer> HeadlessAudioSystem::CreatePlayer() {
    return std::make_unique<HeadlessAudioPlayer>(mixer_);
}

bool HeadlessAudioSystem::SetMixerParameter(std::string_view name, float value) {
    if (!CheckParameter(name, value)) return false;
    mixer_->SetMusicShift(value);
    return true;
}

bool HeadlessAudioSystem::GetMixerParameter(std::string_view name, float& value) const {
    // Other names leave value untouched.
    if (name != MUSIC_PITCH_PARAM) return false;
    value = mixer_->musicShift();
    return true;
}

void HeadlessAudioSystem::Update(double unscaledDt) {
    std::vector<PendingLoad> loads;
    // Emptying pending_ first means each load is tried once, failed or not, and one queued during
    // this loop waits for the next Update.
    loads.swap(pending_);
    for (PendingLoad& load : loads) {
        Result<DecodedAudio> audio = AudioDecoder::DecodeFile(load.path, rate_);
        if (audio)
            load.clip->Finish(audio->frequency, audio->sourceChannels, std::move(audio->stereo));
        else
            load.clip->Fail(audio.error());
    }
    mixer_->Advance(unscaledDt);
}

}  // namespace korvex
