/*
 * Tracks the current host in one file-local pointer and supplies a host's default behaviour. The
 * constructor saves the host that was current and the destructor puts it back, so hosts nest last
 * in, first out. Pictures and movie players come from the MediaServices function pointers, while
 * the capture, scripting and replay calls refuse unless a derived host overrides them.
 */
#include "platform/Host.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "platform/LibsshSftp.h"
#include "platform/Video.h"

namespace korvex {

namespace {
Host* current = nullptr;
}

Host::Host() : Host(MediaServices{}) {}

Host::Host(MediaServices media) : previous_(current), media_(media) {
    current = this;
}

Host::~Host() {
    // Runs before the pointer is restored, so Current() still answers during the engine's
    // shutdown.
    engine_.Shutdown();
    // A host that is no longer the current one leaves the pointer alone.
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
    if (!media_.loadPicture) return Error{"no picture loader for " + std::string(url)};
    return media_.loadPicture(url);
}

std::unique_ptr<VideoPlayer> Host::CreateVideoPlayer() {
    return media_.createVideoPlayer ? media_.createVideoPlayer() : nullptr;
}

std::unique_ptr<SftpClient> Host::CreateSftpClient() {
    return std::make_unique<LibsshSftp>();
}

Result<Image> Host::CaptureFrame() {
    return Error{"this host does not record frames"};
}

Status Host::StartSoundCapture(int) {
    return Error{"this host does not record its sound"};
}

std::vector<float> Host::TakeCapturedSound() {
    return {};
}

bool Host::ScriptTouch(double, TouchAction, int, Vector2, double) {
    return false;
}

bool Host::SetReplayFeed(ReplayFeed) {
    return false;
}

bool Host::HasUserAuthorizedPermission(std::string_view) const {
    return true;
}

void Host::RequestUserPermission(std::string_view) {}

bool Host::DropFile(const std::string& path) {
    if (!fileDrop_) return false;
    fileDrop_(path);
    return true;
}

}  // namespace korvex
