/*
 * Moves the server settings between the preferences, the credential storage and the SFTP client.
 * Load and Store handle the four text values, and ClientSettings turns them into what the client
 * needs, with a password that is passed in or read from the credentials. TryConnection only
 * connects and disconnects, and StoreTested saves the result, so callers must run them in that
 * order; ConnectionTest does both in one call. Errors come back as text ready for a dialog.
 */
#include "online/SftpServerSettings.h"

#include <climits>
#include <utility>

#include "core/ChartText.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "platform/Credentials.h"
#include "platform/Preferences.h"

namespace korvex {
namespace {

// Puts the general failure line above the reason. Apply it once per error, or the first line
// appears twice.
std::string Failed(const std::string& reason) {
    return Tr(SftpServerSettings::CONNECT_FAILED) + "\n" + reason;
}

}  // namespace

SftpServerSettings SftpServerSettings::Load(const Preferences& prefs) {
    SftpServerSettings s;
    s.ServerName = prefs.GetString(Sftp_ServerName, s.ServerName);
    s.Address = prefs.GetString(Sftp_Address, s.Address);
    // The port is text; an older `korvex prefs set` stored a port of digits as an integer, which
    // is read as the same port rather than as the default.
    const std::string absent(1, '\0');
    // A lone NUL as the fallback tells a missing text value apart from a stored empty one, which
    // is kept as it is.
    s.Port = prefs.GetString(Sftp_Port, absent);
    if (s.Port == absent) {
        // INT_MIN marks a missing integer in the same way. A port stored as the integer 2222
        // becomes "2222"; with neither form present the default "22" is used.
        const int port = prefs.GetInt(Sftp_Port, INT_MIN);
        s.Port = port != INT_MIN ? std::to_string(port) : SftpServerSettings{}.Port;
    }
    s.UserName = prefs.GetString(Sftp_UserName, s.UserName);
    return s;
}

// Each key is checked by itself, so a partly filled set keeps its values and gains only what is
// absent.
void SftpServerSettings::WriteDefaults(Preferences& prefs) {
    const SftpServerSettings d;
    if (!prefs.HasKey(Sftp_ServerName)) prefs.SetString(Sftp_ServerName, d.ServerName);
    if (!prefs.HasKey(Sftp_Address)) prefs.SetString(Sftp_Address, d.Address);
    if (!prefs.HasKey(Sftp_Port)) prefs.SetString(Sftp_Port, d.Port);
    if (!prefs.HasKey(Sftp_UserName)) prefs.SetString(Sftp_UserName, d.UserName);
}

// Writes the four text values only; saving the password is left to StoreTested.
void SftpServerSettings::Store(Preferences& prefs) const {
    prefs.SetString(Sftp_ServerName, ServerName);
    prefs.SetString(Sftp_Address, Address);
    prefs.SetString(Sftp_Port, Port);
    prefs.SetString(Sftp_UserName, UserName);
}

Result<SftpSettings> SftpServerSettings::ClientSettings(std::string password,
                                                        std::string knownHostsFile) const {
    int port = 0;
    if (!ChartText::ParseInt(Port, port)) return Error{Failed(Tr(Msg::SFTP_PORT_NOT_NUMBER))};
    SftpSettings s;
    // Spaces around a typed address are dropped for the connection only; the stored text keeps
    // them.
    s.host = std::string(ChartText::Trim(Address));
    s.port = port;
    s.userName = UserName;
    s.password = std::move(password);
    s.knownHostsFile = std::move(knownHostsFile);
    return s;
}

Result<SftpSettings> SftpServerSettings::ClientSettings(Credentials& credentials,
                                                        std::string knownHostsFile) const {
    // Two cases differ here: a storage that cannot be read is an error, while a readable one
    // without a password goes on with an empty password.
    auto password = credentials.Load(PASSWORD_KEY);
    if (!password) return Error{Failed(Tr(Msg::SFTP_PASSWORD_UNREADABLE))};
    return ClientSettings(password->value_or(""), std::move(knownHostsFile));
}

Status SftpServerSettings::ConnectionTest(SftpClient& client, const SftpServerSettings& settings,
                                          const std::string& password, const std::string& knownHostsFile,
                                          Preferences& prefs, Credentials& credentials) {
    if (Status tried = TryConnection(client, settings, password, knownHostsFile); !tried) return tried;
    return StoreTested(settings, password, prefs, credentials);
}

Status SftpServerSettings::TryConnection(SftpClient& client, const SftpServerSettings& settings,
                                         const std::string& password, const std::string& knownHostsFile) {
    // The name becomes a folder of the data folder.
    if (!Readmaidata::IsFileName(settings.ServerName)) return Error{Failed(Tr(Msg::SFTP_BAD_SERVER_NAME))};
    auto clientSettings = settings.ClientSettings(password, knownHostsFile);
    // This error already carries the general line from Failed, so it is passed on unwrapped,
    // unlike the client's own error below.
    if (!clientSettings) return Error{clientSettings.error()};
    Status connected = client.Connect(*clientSettings);
    // Runs after a failed Connect too, so no path leaves the client connected. The outcome is
    // already held in its own Status and is checked afterwards.
    client.Disconnect();
    if (!connected) return Error{Failed(connected.error())};
    return Status::Ok();
}

Status SftpServerSettings::StoreTested(const SftpServerSettings& settings, const std::string& password,
                                       Preferences& prefs, Credentials& credentials) {
    // The password goes first because it can fail: on an error the preferences have not been
    // touched, so new settings are never paired with an old password.
    if (Status stored = credentials.Store(PASSWORD_KEY, password); !stored)
        return Error{Failed(Tr(Msg::SFTP_PASSWORD_NOT_STORED))};
    settings.Store(prefs);
    return Status::Ok();
}

}  // namespace korvex
