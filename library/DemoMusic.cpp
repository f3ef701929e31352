/*
 * Loads a song's clip and plays a stretch of it in a loop with fades. The SetAudio calls only
 * record a request through Begin; Update then counts down the wait, starts the load, polls it and
 * hands the finished clip to PlayDemoMusic. From then on Update also runs the loop, as long as
 * isSetting and isDemoPlay are both true. A new request replaces the one in progress.
 */
#include "library/DemoMusic.h"

#include "core/ChartText.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SceneManager.h"

namespace korvex {

void DemoMusic::Start() {
    if (!asMusic) asMusic = gameObject().GetComponent<AudioSource>();
}

void DemoMusic::Begin(std::string url, float wait, std::string length, std::string seek, bool secret) {
    if (!asMusic) asMusic = gameObject().GetComponent<AudioSource>();
    running_ = true;
    // VoiceNow is cleared once a wait has run out, so later requests start without one.
    waitLeft_ = VoiceNow ? wait : 0.0f;
    url_ = std::move(url);
    length_ = std::move(length);
    seek_ = std::move(seek);
    secret_ = secret;
    requested_ = false;
    // Dropping the old handle keeps an earlier song's load from reaching the player.
    loading_.reset();
}

void DemoMusic::SetAudio(const std::string& url, float wait, const std::string& length,
                         const std::string& seek, bool secret) {
    Begin(url, wait, length, seek, secret);
}

void DemoMusic::SetAudioLumenfall(float wait) {
    Begin("Lumenfall/track", wait, "", "", false);
}

void DemoMusic::SetAudioSecret(float wait) {
    Begin("secret/track", wait, "", "", false);
}

void DemoMusic::OnDestroy() {
    // The decoded song is large: nothing keeps it once its player is gone.
    if (asMusic && acClip && asMusic->player().clip() == acClip) acClip.reset();
}

void DemoMusic::StopAndUnload() {
    running_ = false;
    acClip.reset();
    requested_ = false;
    loading_.reset();
    isSetting = false;
    if (asMusic) {
        asMusic->player().Stop();
        asMusic->player().SetClip(nullptr);
    }
}

// Starts silent so that Update can fade the music in. If seek or length is missing or unusable,
// the volume goes to 1 and isSetting to false, which leaves the player without fades or jumps.
// Seek is parsed first because the fallback length is what remains of the clip after it.
void DemoMusic::PlayDemoMusic(const std::string& length, const std::string& seek) {
    if (!asMusic) return;
    AudioPlayer& p = asMusic->player();
    isSetting = true;
    p.SetVolume(0);
    if (!ChartText::ParseFloat(ChartText::Trim(seek), DemoSeek) || DemoSeek < 0) {
        DemoSeek = 0;
        p.SetVolume(1);
        isSetting = false;
    }
    const double clipLength = p.clip() ? p.clip()->length() : 0.0;
    if (!ChartText::ParseFloat(ChartText::Trim(length), DemoLength) || DemoLength <= 0) {
        DemoLength = static_cast<float>(clipLength) - DemoSeek;
        p.SetVolume(1);
        isSetting = false;
    }
    p.SetTime(DemoSeek);
    DemoTime = 0;
    MusicOut = false;
}

void DemoMusic::SetDontDestroy(bool flg) {
    if (!flg) return;
    // Ends the fades and jumps in Update; a load still pending is carried through.
    isDemoPlay = false;
    if (asMusic) asMusic->player().SetLoop(false);
    Host::Current().scenes().DontDestroyOnLoad(&gameObject());
}

void DemoMusic::Update() {
    Host& host = Host::Current();
    const float dt = host.time().deltaTime;
    if (running_) {
        if (waitLeft_ > 0) {
            waitLeft_ -= dt;
        } else {
            VoiceNow = false;
            if (!requested_) {
                loading_ = host.audio().LoadClipAsync(url_);
                requested_ = true;
            }
            // A null handle counts as a failure, so running_ cannot stay set forever.
            const auto state = loading_ ? loading_->loadState() : AudioClip::LoadState::Failed;
            if (state == AudioClip::LoadState::Loaded || state == AudioClip::LoadState::Failed) {
                running_ = false;
                if (asMusic && state == AudioClip::LoadState::Loaded) {
                    asMusic->player().SetClip(loading_);
                    if (url_.rfind("file://", 0) == 0) acClip = loading_;
                    PlayDemoMusic(length_, seek_);
                    if (!secret_) asMusic->player().Play();
                }
                loading_.reset();
            }
        }
    }
    if (!isSetting || !isDemoPlay || !asMusic) return;
    AudioPlayer& p = asMusic->player();
    DemoTime += dt;
    // Volume changes by 1 per second. With DemoLength 10 at full volume, the fade out runs from 10
    // to about 11 seconds, then the player jumps back to DemoSeek and the fade in begins in the
    // same frame.
    if (DemoTime >= DemoLength) {
        MusicOut = true;
        if (p.volume() > 0) {
            p.SetVolume(p.volume() - dt);
        }
        if (p.volume() <= 0) {
            p.SetTime(DemoSeek);
            MusicOut = false;
            DemoTime = 0;
        }
    }
    if (!MusicOut && p.volume() < 1) p.SetVolume(p.volume() + dt);
}

}  // namespace korvex
