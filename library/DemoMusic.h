#pragma once
// The preview of the song being browsed, on the screen's music player: from the chart's preview
// start for its preview length, fading in and out and looping. The same player carries the loaded
// song into the game screen (SetDontDestroy), where it becomes the game's music.
//
// The clip is decoded off the frame loop (AudioSystem::LoadClipAsync); the frame step only polls
// it, so browsing never waits for a decoder.
#include <memory>
#include <string>

#include "platform/Component.h"

namespace korvex {

class AudioClip;
class AudioSource;

class DemoMusic : public Component {
  public:
    DemoMusic() = default;
    DemoMusic(const DemoMusic&) = default;

    bool isDemoPlay = true;
    AudioSource* asMusic = nullptr;
    static inline std::shared_ptr<AudioClip> acClip;
    float DemoTime = 0;
    float DemoLength = 0;
    float DemoSeek = 0;
    bool MusicOut = false;
    bool isSetting = false;
    bool VoiceNow = true;
    // A load is in progress; the browser refuses to start a game meanwhile.
    bool IsRunning() const { return running_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Loads `url` after `wait` seconds (first load of a screen visit only), then plays it as a
    // preview; `secret` loads without playing.
    void SetAudio(const std::string& url, float wait, const std::string& length, const std::string& seek,
                  bool secret);
    void SetAudioLumenfall(float wait);
    void SetAudioSecret(float wait);
    void PlayDemoMusic(const std::string& length, const std::string& seek);
    // With true: stop looping and keep the player's object alive across the screen change.
    void SetDontDestroy(bool flg);
    // Stops and drops the clip (a song change, leaving the song list); a pending load is forgotten.
    void StopAndUnload();
    // The missing-file case: no preview, nothing running.
    void ClearRunning() { running_ = false; }

  private:
    void Begin(std::string url, float wait, std::string length, std::string seek, bool secret);
    bool running_ = false;
    float waitLeft_ = 0;
    std::string url_, length_, seek_;
    bool secret_ = false;
    bool requested_ = false;
    std::shared_ptr<AudioClip> loading_;
};

}  // namespace korvex
