// The song-list sync over SFTP on loopback: a server of 50, 200 and 800 songs (four folders of
// songs, each with a chart, a ranking and an audio file that the sync leaves alone) mirrored into
// an empty folder, as each visit of the online song browser does. Reports the time per sync, per
// song, and the 800 / 200 ratio (about 4 when the sync grows linearly). The server is the
// tests' paramiko server, so most of the time is the server's.
//   bench_sftp_mirror [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "online/SftpMirror.h"
#include "platform/Files.h"
#include "platform/LibsshSftp.h"
#include "scoring/RankingFile.h"
#include "tests/online/SftpTestServer.h"

namespace {

using korvex::Files;

std::string Scratch() {
    static std::string dir = [] {
        std::string pattern = "/tmp/korvex-bench-sftp-XXXXXX";
        return std::string(::mkdtemp(pattern.data()) ? pattern : "");
    }();
    return dir;
}

// A chart of a few kilobytes, as real ones are.
std::string Chart(int n) {
    std::string text =
        "&title=Song " + std::to_string(n) + "\r\n&artist=Bench\r\n&wholebpm=150\r\n&inote_5=(150)";
    for (int i = 0; i < 600; ++i) text += std::to_string(i % 8 + 1) + ",";
    return text + "E\r\n";
}

struct Server {
    std::unique_ptr<korvex::test::SftpTestServer> process;
    korvex::LibsshSftp client;
};

// One server per size, started on first use and kept for the repetitions; main stops them.
std::map<int, std::unique_ptr<Server>>& Servers() {
    static std::map<int, std::unique_ptr<Server>> servers;
    return servers;
}

Server* ServerFor(int songs) {
    auto& s = Servers()[songs];
    if (s) return s.get();
    const std::string root = Scratch() + "/server" + std::to_string(songs);
    for (int i = 0; i < songs; ++i) {
        const std::string song = root + "/Pack" + std::to_string(i % 4) + "/Song" + std::to_string(i);
        if (!Files::CreateFolders(song) || !Files::WriteText(song + "/maidata.txt", Chart(i)) ||
            !Files::WriteText(song + "/ranking.txt", korvex::RankingFile::BlankText()) ||
            !Files::WriteText(song + "/track.mp3", std::string(4096, 'a')))
            return nullptr;
    }
    s = std::make_unique<Server>();
    korvex::test::SftpTestServer::Options o;
    o.root = root;
    o.hostKey = Scratch() + "/host_key";
    s->process = std::make_unique<korvex::test::SftpTestServer>(o);
    if (!s->process->Start()) return nullptr;
    korvex::SftpSettings settings = s->process->Settings(Scratch() + "/known_hosts");
    settings.transferTimeoutMs = 30000;
    if (!s->client.Connect(settings)) return nullptr;
    return s.get();
}

void BM_MirrorSync(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    if (!korvex::test::SftpTestServer::Unavailable().empty()) {
        state.SkipWithError(
            "the SFTP test server cannot run here (tools/setup.sh installs python3-paramiko)");
        return;
    }
    Server* server = ServerFor(songs);
    if (!server) {
        state.SkipWithError("the server did not start");
        return;
    }
    const std::string mirrorRoot = Scratch() + "/mirror/server";
    int files = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)Files::DeleteTree(Scratch() + "/mirror");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        korvex::SftpMirror mirror(server->client, mirrorRoot, nullptr);
        if (korvex::Status s = mirror.Sync(); !s) {
            state.SkipWithError(s.error().c_str());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        files = mirror.files();
    }
    state.counters["songs"] = songs;
    state.counters["files"] = files;
    state.counters["ms_per_song"] = 1000.0 * seconds / static_cast<double>(state.iterations()) / songs;
}
BENCHMARK(BM_MirrorSync)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Connecting and logging in, which each visit and each ranking upload pays once.
void BM_Connect(benchmark::State& state) {
    Server* server = korvex::test::SftpTestServer::Unavailable().empty() ? ServerFor(50) : nullptr;
    if (!server) {
        state.SkipWithError("the SFTP test server cannot run here");
        return;
    }
    const korvex::SftpSettings settings = server->process->Settings(Scratch() + "/known_hosts");
    for (auto _ : state) {
        korvex::LibsshSftp client;
        if (!client.Connect(settings)) {
            state.SkipWithError("connect failed");
            return;
        }
    }
}
BENCHMARK(BM_Connect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before the libraries' own teardown at exit.
    Servers().clear();
    (void)Files::DeleteTree(Scratch());
    return 0;
}
