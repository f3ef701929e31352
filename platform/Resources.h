#pragma once
// Resources packaged with the game (built-in charts, audio, pictures) and "file://" URLs.
//
// A resource is named without its extension, as the game code names it ("Lumenfall/track",
// "Lumenfall/maidata"); it lives under the asset folder with one of the extensions the caller
// accepts. A URL "file:///abs/path" names a file on disk; a plain path is taken as a file too.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

class Resources {
  public:
    // The folder that holds the packaged resources: KORVEX_ASSET_DIR in the environment if set;
    // else, for an installed program, share/korvex/assets of its prefix (found from the
    // program's own path); else the repository's assets/.
    static const std::string& AssetDir();
    static void SetAssetDir(const std::string& dir);

    // The file of a packaged resource, trying the extensions in order; nothing if absent.
    static std::optional<std::string> Find(std::string_view name,
                                           std::initializer_list<std::string_view> extensions);

    // True for "file://..." URLs.
    static bool IsFileUrl(std::string_view url);
    // "file:///a/b" -> "/a/b"; anything else is returned unchanged.
    static std::string FileUrlToPath(std::string_view url);
};

}  // namespace korvex
