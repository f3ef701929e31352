#pragma once

namespace korvex {

// "korvex render": plays one chart headless (auto play) and writes the game screen and its sound
// as an MP4 file. argv starts after "render". Exit codes: 0 written, 1 the play or the encoding
// failed, 2 usage or file error, 130 interrupted (nothing written under the asked name).
int RunRenderCommand(int argc, char** argv);

}  // namespace korvex
