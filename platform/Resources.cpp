#include "platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace korvex {
namespace {

// An installed program finds its resources beside it, relative to its own file, so a prefix
// that is moved or unpacked somewhere else still works; a program run from the build tree
// has no such folder and uses the repository's.
std::string InstalledAssetDir() {
#ifdef KORVEX_INSTALLED_ASSET_DIR
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const std::filesystem::path dir = (exe.parent_path() / KORVEX_INSTALLED_ASSET_DIR).lexically_normal();
    if (std::filesystem::is_directory(dir, ec)) return dir.string();
#endif
    return {};
}

std::string& AssetRoot() {
    static std::string root = [] {
        if (const char* env = std::getenv("KORVEX_ASSET_DIR"); env && *env) return std::string(env);
        if (std::string installed = InstalledAssetDir(); !installed.empty()) return installed;
        return std::string(KORVEX_ASSET_DIR);
    }();
    return root;
}

}  // namespace

const std::string& Resources::AssetDir() {
    return AssetRoot();
}
void Resources::SetAssetDir(const std::string& dir) {
    AssetRoot() = dir;
}

std::optional<std::string> Resources::Find(std::string_view name,
                                           std::initializer_list<std::string_view> extensions) {
    // Resource names come from our own code, but keep them inside the asset folder anyway.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return std::nullopt;
    for (std::string_view ext : extensions) {
        std::string path = AssetRoot() + "/" + std::string(name) + std::string(ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

bool Resources::IsFileUrl(std::string_view url) {
    return url.starts_with("file://");
}

std::string Resources::FileUrlToPath(std::string_view url) {
    if (IsFileUrl(url)) url.remove_prefix(7);
    return std::string(url);
}

}  // namespace korvex
