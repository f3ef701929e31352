#pragma once
// The server settings of the online list: name, address, port and user name in the stored
// preferences (all text), the password in the credential storage only. The connection test
// connects and disconnects at once; only a test that succeeded stores anything.
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "platform/Result.h"
#include "platform/Sftp.h"

namespace korvex {

class Credentials;
class Preferences;

struct SftpServerSettings {
    static constexpr Msg CONNECT_FAILED = Msg::SFTP_CONNECT_FAILED;
    // The credential key of the password (never a stored preference).
    static constexpr const char* PASSWORD_KEY = "Sftp_Password";
    static constexpr std::string_view Sftp_ServerName = "Sftp_ServerName";
    static constexpr std::string_view Sftp_Address = "Sftp_Address";
    static constexpr std::string_view Sftp_Port = "Sftp_Port";
    static constexpr std::string_view Sftp_UserName = "Sftp_UserName";

    std::string ServerName;           // Sftp_ServerName: names the mirror folder
    std::string Address = "0.0.0.0";  // Sftp_Address
    std::string Port = "22";          // Sftp_Port, decimal text
    std::string UserName;             // Sftp_UserName

    // The stored settings; absent keys read as their defaults.
    static SftpServerSettings Load(const Preferences& prefs);
    // Writes the defaults of absent keys, as the mode-select screen does when it starts.
    static void WriteDefaults(Preferences& prefs);
    void Store(Preferences& prefs) const;

    // The client's settings: the port read as an integer. The error is the dialog's message.
    Result<SftpSettings> ClientSettings(std::string password, std::string knownHostsFile) const;
    // The password from the credential storage with the client's settings.
    Result<SftpSettings> ClientSettings(Credentials& credentials, std::string knownHostsFile) const;

    // The connection test of the online list. On success the settings and the password are
    // stored; on failure nothing is, and the error is the dialog's message ("接続に失敗しました。"
    // and the reason on the next line).
    static Status ConnectionTest(SftpClient& client, const SftpServerSettings& settings,
                                 const std::string& password, const std::string& knownHostsFile,
                                 Preferences& prefs, Credentials& credentials);
    // The test in its two halves, so that the connection can run off the frame thread: connect and
    // leave (touches nothing stored), then store what worked (on the thread that owns the stores).
    static Status TryConnection(SftpClient& client, const SftpServerSettings& settings,
                                const std::string& password, const std::string& knownHostsFile);
    static Status StoreTested(const SftpServerSettings& settings, const std::string& password,
                              Preferences& prefs, Credentials& credentials);
};

}  // namespace korvex
