#pragma once
// Desktop credential storage. When a secret service answers on the D-Bus session bus, secrets go
// to it (libsecret, default collection, attribute "key"). Otherwise they go to a file readable
// only by the user (created 0600 in a 0700 folder), by default Files::ConfigFolder() +
// "/credentials", which is outside the data folder and separate from the stored preferences.
//
// The probe never starts a bus: without DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus it
// returns at once, and with a bus it gives up after about a second.
//
// A secret saved to the file while no service ran is still found after a service appears; the
// next Store moves it into the service.
#include <map>
#include <string>

#include "platform/Credentials.h"

namespace korvex {

class SecretCredentials final : public Credentials {
  public:
    enum class Backend { SecretService, File };

    static std::string DefaultFile();
    // True when a secret service answers on the session bus.
    static bool SecretServiceAnswers();
    // Drops the process's cached connection to the secret service (tests that stop their bus).
    static void Disconnect();

    // `probe` false skips D-Bus entirely and uses the file.
    explicit SecretCredentials(std::string file = DefaultFile(), bool probe = true);

    Status Store(std::string_view key, std::string_view secret) override;
    Result<std::optional<std::string>> Load(std::string_view key) override;
    Status Remove(std::string_view key) override;

    Backend backend() const { return backend_; }
    const std::string& file() const { return file_; }

  private:
    using Entries = std::map<std::string, std::string, std::less<>>;
    Result<Entries> ReadFile() const;
    Status WriteFile(const Entries& entries) const;
    Status FileStore(std::string_view key, std::string_view secret);
    Status FileRemove(std::string_view key);

    std::string file_;
    Backend backend_ = Backend::File;
};

}  // namespace korvex
