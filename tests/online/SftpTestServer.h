#pragma once
// A real SFTP server on loopback for one test: the paramiko server in sftp_test_server.py over a
// scratch folder, with password login and a host key made at test time. Started by the test,
// stopped (or killed, or frozen) by it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Sftp.h"

namespace korvex::test {

class SftpTestServer {
  public:
    struct Options {
        std::string root;     // the folder served as "/"
        std::string hostKey;  // generated when absent
        int port = 0;         // 0: a free one
        std::string user = "player";
        std::string password = "secret-pass";
        bool hostile = false;
        double slowSeconds = 0;  // per read of files whose server path holds "slow"
    };

    static constexpr const char* PYTHON = "/usr/bin/python3";

    // Empty when the server can run here; otherwise why not (the test then skips).
    static std::string Unavailable() {
        if (::access(PYTHON, X_OK) != 0) return std::string(PYTHON) + " is not installed";
        const int rc = std::system((std::string(PYTHON) + " -c 'import paramiko' 2>/dev/null").c_str());
        if (rc != 0) return "python3-paramiko is not installed (tools/setup.sh installs it)";
        return "";
    }

    explicit SftpTestServer(Options options) : options_(std::move(options)) {}
    ~SftpTestServer() { Stop(); }
    SftpTestServer(const SftpTestServer&) = delete;
    SftpTestServer& operator=(const SftpTestServer&) = delete;

    // Starts the server and waits until it listens; false (with `error`) when it did not.
    bool Start() {
        int out[2];
        if (::pipe(out) != 0) return Fail("pipe failed");
        const std::string script = std::string(KORVEX_TEST_DATA) + "/../online/sftp_test_server.py";
        std::vector<std::string> args = {
            PYTHON,       script,           "--root", options_.root,
            "--host-key", options_.hostKey, "--port", std::to_string(options_.port),
            "--user",     options_.user};
        if (options_.hostile) args.push_back("--hostile");
        if (options_.slowSeconds > 0) {
            args.push_back("--slow");
            args.push_back(std::to_string(options_.slowSeconds));
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server's own notes (a client that hung up, a stack trace) go beside its key.
            const int log = ::open((options_.hostKey + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) ::dup2(log, 2);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("SFTP_TEST_PASSWORD", options_.password.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(PYTHON, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return Fail("fork failed");
        }
        // The first line is "PORT <n>".
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 20000) <= 0) break;
            char buf[64];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        ::close(out[0]);
        if (line.rfind("PORT ", 0) != 0) {
            Stop();
            return Fail("the server did not start: " + line);
        }
        port_ = std::atoi(line.c_str() + 5);
        return port_ > 0;
    }

    void Stop() { End(SIGTERM); }
    // The server dies at once, in the middle of whatever it was doing.
    void Kill() { End(SIGKILL); }
    // The server stops answering but keeps its connections open.
    void Freeze() {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    void Thaw() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }

    int port() const { return port_; }
    const std::string& error() const { return error_; }

    SftpSettings Settings(const std::string& knownHosts) const {
        SftpSettings s;
        s.host = "127.0.0.1";
        s.port = port_;
        s.userName = options_.user;
        s.password = options_.password;
        s.knownHostsFile = knownHosts;
        s.connectTimeoutMs = 3000;
        s.transferTimeoutMs = 1500;
        return s;
    }

  private:
    void End(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, sig);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    bool Fail(std::string e) {
        error_ = std::move(e);
        return false;
    }

    Options options_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace korvex::test
