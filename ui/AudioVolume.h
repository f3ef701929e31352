#pragma once
// Sets the volume of the audio player on the same object.
#include "platform/Component.h"

namespace korvex {

class AudioVolume : public Component {
  public:
    // 0..1; screens pass the stored volume step times 0.2.
    void SetVolume(float volume);
};

}  // namespace korvex
