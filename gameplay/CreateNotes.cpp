#include "gameplay/CreateNotes.h"

namespace korvex {

void CreateNotes::Reset() {
    nowTime = 0.0f;
    HiSpeed = 1.0f;
    MusicLoaded = false;
    JudgeStart = false;
    isPause = false;
}

}  // namespace korvex
