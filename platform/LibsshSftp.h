#pragma once
// The SFTP client on libssh. Host keys are remembered in a known-hosts file of our own (OpenSSH's
// format); the user's ~/.ssh configuration and known hosts are not read, so what this game
// trusts is what it has seen itself.
//
// Background downloads run on one worker thread that keeps a second connection, made with the
// same settings on the first background download and kept until Disconnect. Stopping a transfer
// shuts its socket down, so a worker stuck waiting on a silent server ends at once.
#include <memory>
#include <string>

#include "platform/Sftp.h"
#include "platform/SshConnection.h"

namespace korvex {

class LibsshSftp final : public SftpClient {
  public:
    // Files::ConfigFolder() + "/known_hosts".
    static std::string DefaultKnownHostsFile();

    LibsshSftp();
    ~LibsshSftp() override;
    LibsshSftp(const LibsshSftp&) = delete;
    LibsshSftp& operator=(const LibsshSftp&) = delete;

    Status Connect(const SftpSettings& settings) override;
    void Disconnect() override;
    bool isConnected() const override;

    Result<std::vector<SftpEntry>> ListDirectory(const std::string& path) override;
    Result<bool> Exists(const std::string& path) override;
    Status DownloadFile(const std::string& remotePath, const std::string& localPath,
                        std::uint64_t maxBytes = 0) override;
    std::shared_ptr<SftpTransfer> BeginDownload(const std::string& remotePath, const std::string& localPath,
                                                Completion onComplete) override;
    Status ChangeDirectory(const std::string& path) override;
    Status UploadFile(const std::string& localPath, const std::string& remoteName) override;

    SftpFailure lastFailure() const override { return last_; }

    class Worker;

  private:
    std::string Resolve(const std::string& path) const;
    // Closes a connection that broke; true when one is open.
    bool Live();
    // Records the failure; drops the connection when it is broken.
    Status Failed(SftpFailure kind, std::string message);

    std::unique_ptr<SshConnection> conn_;
    std::shared_ptr<Worker> worker_;
    SftpSettings settings_;
    std::string cwd_;
    SftpFailure last_ = SftpFailure::None;
    bool broken_ = false;
};

}  // namespace korvex
