#include "platform/Host.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Pictures.h"
#include "platform/Video.h"

namespace korvex {

namespace {
Host* current = nullptr;
}

Host::Host() : previous_(current) {
    current = this;
}

Host::~Host() {
    engine_.Shutdown();
    if (current == this) current = previous_;
}

Host& Host::Current() {
    if (current == nullptr) {
        std::fprintf(stderr, "korvex: no host is running\n");
        std::abort();
    }
    return *current;
}

bool Host::HasCurrent() {
    return current != nullptr;
}

std::string Host::operatingSystem() const {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

Result<Image> Host::LoadPicture(std::string_view url) {
    return korvex::LoadPicture(url);
}

std::unique_ptr<VideoPlayer> Host::CreateVideoPlayer() {
    return korvex::CreateVideoPlayer();
}

bool Host::HasUserAuthorizedPermission(std::string_view) const {
    return true;
}

void Host::RequestUserPermission(std::string_view) {}

}  // namespace korvex
