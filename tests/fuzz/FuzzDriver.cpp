// A main for fuzz targets built without libFuzzer: runs every file named on the command line,
// and every regular file under every folder named, once through LLVMFuzzerTestOneInput.
// Exit code 0 when all ran, 2 when an argument could not be read.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path, double& slowest, std::string& slowestName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > slowest) {
        slowest = seconds;
        slowestName = path.string();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    int runs = 0;
    bool ok = true;
    double slowest = 0;
    std::string slowestName;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(arg, ec)) {
                if (e.is_regular_file()) files.push_back(e.path());
            }
            if (ec) {
                std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), ec.message().c_str());
                ok = false;
            }
            std::sort(files.begin(), files.end());  // a stable order, so a failure can be found again
            for (const auto& f : files) {
                ok = RunFile(f, slowest, slowestName) && ok;
                ++runs;
            }
        } else {
            ok = RunFile(arg, slowest, slowestName) && ok;
            ++runs;
        }
    }
    std::printf("ran %d inputs; slowest %.3f s (%s)\n", runs, slowest, slowestName.c_str());
    return ok ? 0 : 2;
}
