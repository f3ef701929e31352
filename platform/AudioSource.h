#pragma once
// A scene object's audio player, so components find players by the object's tag ("NotesSE",
// "PlayMusic"). The player comes from the host's AudioSystem when the component is made. A copy
// (Instantiate) gets a new player with the same clip and settings, stopped.
#include <memory>

#include "platform/AudioPlayer.h"
#include "platform/Component.h"

namespace korvex {

class AudioSource : public Component {
  public:
    // A player from Host::Current().audio().
    AudioSource();
    explicit AudioSource(std::unique_ptr<AudioPlayer> player);
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioPlayer& player() const { return *player_; }
    AudioPlayer* operator->() const { return player_.get(); }

    // Stops the sound when the object is destroyed.
    void OnDestroy() override;

  private:
    std::unique_ptr<AudioPlayer> player_;
};

}  // namespace korvex
