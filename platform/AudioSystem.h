#pragma once
// The audio service of a host: loads clips, makes players, holds the mixer parameter.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/Result.h"

namespace korvex {

class AudioSystem {
  public:
    // The music group's pitch shift: 1 none, MIN_SHIFT..MAX_SHIFT. It leaves the speed alone, so
    // pitch p on a player with this at 1 / p keeps the original pitch at p times the speed.
    static constexpr std::string_view MUSIC_PITCH_PARAM = "MyExposedParam";
    static constexpr float MIN_SHIFT = 0.25f;
    static constexpr float MAX_SHIFT = 4.0f;

    virtual ~AudioSystem() = default;

    // Decodes a whole file now. `url` is a "file://" URL, a plain path, or the name of a packaged
    // resource without extension ("Lumenfall/track"). Missing or undecodable files give an error.
    virtual Result<std::shared_ptr<AudioClip>> LoadClip(std::string_view url) = 0;
    // The same in the background: the clip comes back Loading and turns Loaded or Failed later
    // (polled each frame); a file that does not exist comes back Failed at once.
    virtual std::shared_ptr<AudioClip> LoadClipAsync(std::string_view url) = 0;

    // LoadClip for the game's own sounds: a clip that cannot be loaded is reported on stderr and
    // the sound is simply not heard (nullptr).
    std::shared_ptr<AudioClip> LoadClipOrReport(std::string_view url);

    virtual std::unique_ptr<AudioPlayer> CreatePlayer() = 0;

    // Known name: MUSIC_PITCH_PARAM. False for an unknown name or a value that is not a number;
    // the value is clamped to its range.
    virtual bool SetMixerParameter(std::string_view name, float value) = 0;
    virtual bool GetMixerParameter(std::string_view name, float& value) const = 0;

    // Once per frame with the real (unscaled) frame time.
    virtual void Update(double unscaledDt) = 0;

    // Seconds from a sample leaving the mixer to its being heard, as the output reports it; none
    // when it reports nothing. Players' positions (AudioPlayer::time) leave it out: they say what
    // the mixer has handed on.
    virtual std::optional<double> OutputLatency() { return std::nullopt; }

    // The file an audio URL names: "file://" URLs and plain paths as they are, resource names by
    // their packaged file (".ogg", ".mp3" or ".wav"); an error when there is no such file.
    static Result<std::string> ResolvePath(std::string_view url);
    // The clip name for a file: its name without folder and extension.
    static std::string ClipName(std::string_view path);

  protected:
    // The rule of SetMixerParameter for every host: false for an unknown name or NaN, else the
    // value clamped into its range.
    static bool CheckParameter(std::string_view name, float& value);
};

}  // namespace korvex
