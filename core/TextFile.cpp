#include "core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvex {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string Size(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                               : std::to_string(bytes) + " bytes";
}

}  // namespace

TextFile::State TextFile::Read(const std::string& path, std::size_t limit, std::string& text,
                               std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "cannot read " + path + ": " + why;
        return State::REFUSED;
    };
    // Looked at before it is opened: opening a device can act on it, a FIFO without a writer
    // would wait for one.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return State::MISSING;
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return refuse(KindOf(st.st_mode) + ", not a file");
    // O_NONBLOCK: should a FIFO have been swapped in since, the open returns at once and the
    // check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? State::MISSING : refuse(std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(KindOf(st.st_mode) + ", not a file");
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return refuse("larger than " + Size(limit) + " (" + std::to_string(st.st_size) + " bytes)");
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::strerror(errno));
        }
        // A file still growing is cut off at the limit rather than followed.
        if (out.size() + static_cast<std::size_t>(n) > limit) return refuse("larger than " + Size(limit));
        out.append(buf, static_cast<std::size_t>(n));
    }
    text = std::move(out);
    return State::OK;
}

}  // namespace korvex
