#include "app/HostFactory.h"

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/desktop/SecretCredentials.h"
#include "platform/desktop/SqlitePreferences.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlAudioSystem.h"
#include "platform/sdl/SdlHost.h"

namespace korvex {

Result<std::unique_ptr<Host>> CreateHost(const HostChoice& choice) {
    // The decoders' notes on harmless stream details are not the player's business.
    av_log_set_level(AV_LOG_ERROR);
    if (choice.headless) {
        return std::unique_ptr<Host>(new HeadlessHost(choice.width, choice.height, choice.frameTime));
    }
    SdlHostServices services;
    auto prefs = SqlitePreferences::Open(choice.preferencesFile.empty() ? SqlitePreferences::DefaultPath()
                                                                        : choice.preferencesFile);
    if (!prefs) return Error{"cannot open the stored preferences: " + prefs.error()};
    services.preferences = std::move(*prefs);
    if (choice.wrapPreferences)
        services.preferences = choice.wrapPreferences(std::move(services.preferences));
    services.credentials = std::make_unique<SecretCredentials>(
        choice.credentialsFile.empty() ? SecretCredentials::DefaultFile() : choice.credentialsFile);
    auto audio = SdlAudioSystem::Create();
    if (audio) {
        services.audio = std::move(*audio);
    } else {
        // A machine without a sound card still plays, in silence, on the same clock.
        std::fprintf(stderr, "korvex: no audio output (%s); playing in silence\n", audio.error().c_str());
        services.audio = std::make_unique<HeadlessAudioSystem>();
    }
    SdlHostOptions options;
    options.width = choice.width;
    options.height = choice.height;
    options.hidden = choice.hiddenWindow;
    auto host = SdlHost::Create(options, std::move(services));
    if (!host) return Error{host.error()};
    return std::unique_ptr<Host>(std::move(*host));
}

}  // namespace korvex
