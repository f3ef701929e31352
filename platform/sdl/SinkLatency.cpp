/*
 * Asks the PulseAudio server for the latency of the default sink by running a private main loop on
 * the calling thread until the answer, a failure or the deadline. The callback writes into an
 * Answer on the query's own stack, so the operation must be finished or cancelled before the query
 * returns. Without KORVEX_HAVE_PULSE the query gives no value at once.
 */
#include "platform/sdl/SinkLatency.h"

#ifdef KORVEX_HAVE_PULSE
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#endif

namespace korvex {

#ifdef KORVEX_HAVE_PULSE
namespace {

struct Answer {
    bool done = false;
    std::optional<double> seconds;
};

// Runs once with the sink and again with a non-zero eol that closes the list. A negative eol means
// an error: it ends the wait too, with no seconds set.
void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* answer = static_cast<Answer*>(data);
    if (eol != 0) {
        answer->done = true;
        return;
    }
    if (!info) return;
    // What is queued now, or what the sink is set to when it idles with nothing queued.
    const pa_usec_t usec = std::max(info->latency, info->configured_latency);
    // Microseconds to seconds: 25000 gives 0.025. A zero leaves the answer empty.
    if (usec > 0) answer->seconds = static_cast<double>(usec) / 1e6;
}

}  // namespace

std::optional<double> SinkLatency::Query(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return std::nullopt;
    Answer answer;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Korvex");
    // Never start a server just to ask it.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<double>(timeoutSeconds));
        pa_operation* asked = nullptr;
        while (!answer.done) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            if (pa_mainloop_prepare(loop, static_cast<int>(left)) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                break;
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && !asked)
                asked = pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", &OnSink, &answer);
        }
        if (asked) {
            // Cancelled so that the callback cannot run later with a pointer to the local answer.
            if (!answer.done) pa_operation_cancel(asked);
            pa_operation_unref(asked);
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return answer.done ? answer.seconds : std::nullopt;
}

#else

std::optional<double> SinkLatency::Query(double) {
    return std::nullopt;
}

#endif

}  // namespace korvex
