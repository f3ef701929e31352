#pragma once
// What the sound server says of its output: the latency of the default sink, as a PulseAudio
// server (or PipeWire's, which answers the same way) reports it. SDL plays through such a server
// on most Linux desktops but does not pass the figure on.
#include <optional>

namespace korvex {

class SinkLatency {
  public:
    // Seconds; none when no server answers within `timeoutSeconds` (no server, another sound
    // system, a build without the server's client library) or its sink reports nothing.
    static std::optional<double> Query(double timeoutSeconds = 0.3);
};

}  // namespace korvex
