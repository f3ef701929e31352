/*
 * Ties one audio player to a scene object, so that its sound ends when the object is destroyed.
 */
#include "platform/AudioSource.h"

#include "platform/AudioSystem.h"
#include "platform/Host.h"

namespace korvex {

AudioSource::AudioSource() : player_(Host::Current().audio().CreatePlayer()) {}

AudioSource::AudioSource(std::unique_ptr<AudioPlayer> player) : player_(std::move(player)) {}

// The player is uniquely owned, so the copy needs its own. Position, playing state and running
// one-shots are not carried over.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), player_(Host::Current().audio().CreatePlayer()) {
    const AudioPlayer& from = *other.player_;
    player_->SetClip(from.clip());
    player_->SetLoop(from.loop());
    player_->SetVolume(from.volume());
    player_->SetPitch(from.pitch());
    player_->SetMusicGroup(from.musicGroup());
}

AudioSource::~AudioSource() = default;

void AudioSource::OnDestroy() {
    player_->Stop();
}

}  // namespace korvex
