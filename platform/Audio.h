#pragma once
// The audio interfaces in one include: clips, players and the host's audio system.
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSystem.h"
