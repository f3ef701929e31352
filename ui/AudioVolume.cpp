/*
 * Looks up the object's AudioSource on each call and passes the volume on unchanged; without one,
 * nothing happens.
 */
#include "ui/AudioVolume.h"

#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace korvex {

void AudioVolume::SetVolume(float volume) {
    if (auto* source = gameObject().GetComponent<AudioSource>()) source->player().SetVolume(volume);
}

}  // namespace korvex
