#include "platform/Resources.h"

#include <cstdlib>
#include <filesystem>

namespace korvex {
namespace {

std::string& AssetRoot() {
    static std::string root = [] {
        if (const char* env = std::getenv("KORVEX_ASSET_DIR"); env && *env) return std::string(env);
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
