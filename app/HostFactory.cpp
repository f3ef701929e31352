#include "app/HostFactory.h"

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "library/SongImport.h"
#include "platform/desktop/SecretCredentials.h"
#include "platform/desktop/SqlitePreferences.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlAudioSystem.h"
#include "platform/sdl/SdlHost.h"

namespace korvex {
namespace {

// The test host on the desktop's stored preferences and credential storage (the online mode's
// password is where the online list stored it). The storage is opened on first use: its probe of
// the session bus costs a play that never asks for a secret nothing.
class StoredPreferencesHeadlessHost final : public HeadlessHost {
  public:
    StoredPreferencesHeadlessHost(const HostChoice& choice, std::unique_ptr<Preferences> prefs)
        : HeadlessHost(choice.width, choice.height, choice.frameTime),
          prefs_(std::move(prefs)),
          credentialsFile_(choice.credentialsFile.empty() ? SecretCredentials::DefaultFile()
                                                          : choice.credentialsFile) {}
    Preferences& preferences() override { return *prefs_; }
    Credentials& credentials() override {
        if (!credentials_) credentials_ = std::make_unique<SecretCredentials>(credentialsFile_);
        return *credentials_;
    }

  private:
    std::unique_ptr<Preferences> prefs_;
    std::string credentialsFile_;
    std::unique_ptr<SecretCredentials> credentials_;
};

Result<std::unique_ptr<Preferences>> StoredPreferences(const HostChoice& choice) {
    auto prefs = SqlitePreferences::Open(choice.preferencesFile.empty() ? SqlitePreferences::DefaultPath()
                                                                        : choice.preferencesFile);
    if (!prefs) return Error{"cannot open the stored preferences: " + prefs.error()};
    std::unique_ptr<Preferences> out = std::move(*prefs);
    if (choice.wrapPreferences) out = choice.wrapPreferences(std::move(out));
    return out;
}

}  // namespace

Result<std::unique_ptr<Host>> CreateHost(const HostChoice& choice) {
    // The decoders' notes on harmless stream details are not the player's business.
    av_log_set_level(AV_LOG_ERROR);
    if (choice.headless && !choice.storedPreferences) {
        return std::unique_ptr<Host>(new HeadlessHost(choice.width, choice.height, choice.frameTime));
    }
    auto prefs = StoredPreferences(choice);
    if (!prefs) return Error{prefs.error()};
    if (choice.headless)
        return std::unique_ptr<Host>(new StoredPreferencesHeadlessHost(choice, std::move(*prefs)));
    SdlHostServices services;
    services.preferences = std::move(*prefs);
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
    SongImport::AcceptDrops(**host);  // songs dropped onto the window join the library
    return std::unique_ptr<Host>(std::move(*host));
}

}  // namespace korvex
