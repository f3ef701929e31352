// The layer rule of ARCHITECTURE.md, checked on the source tree: a file includes headers of its own
// folder and of the layers below it, never of a layer above it nor of a sibling on the same level.
// Every folder that holds game code must be ranked here, so a new folder cannot slip past the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifndef KORVEX_SOURCE_DIR
#define KORVEX_SOURCE_DIR ""
#endif

// Bottom first. Folders of one level may not include each other (the window host and the
// headless host); a sub-folder is matched before its parent.
struct Layer {
    const char* folder;
    int level;
};
const std::vector<Layer> kLayers = {
    {"core", 0},           {"platform", 1},     {"platform/desktop", 2},
    {"platform/media", 3}, {"platform/sdl", 4}, {"platform/headless", 4},
    {"state", 5},          {"input", 6},        {"ui", 7},
    {"notes", 8},          {"scoring", 9},      {"judging", 10},
    {"profile", 11},       {"gameplay", 12},    {"options", 13},
    {"online", 14},        {"library", 15},     {"course", 16},
    {"results", 17},       {"modeselect", 18},  {"shell", 19},
    {"app", 20},
};

// The layer of a path below the source root ("notes/MoveTap.h"), or null for a path in no layer.
const Layer* LayerOf(const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : kLayers) {
        std::string prefix = std::string(layer.folder) + "/";
        if (path.compare(0, prefix.size(), prefix) == 0 &&
            (!best || std::string(layer.folder).size() > std::string(best->folder).size()))
            best = &layer;
    }
    return best;
}

// The file named by a line `#include "..."` (spaces allowed around the hash).
bool QuotedInclude(const std::string& line, std::string& target) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return false;
    std::size_t end = line.find('"', i + 1);
    if (end == std::string::npos) return false;
    target = line.substr(i + 1, end - i - 1);
    return true;
}

struct Finding {
    std::string where;  // file:line
    std::string what;
};

// Every include under `root` that breaks the rule, and every source file in an unranked folder.
std::vector<Finding> CheckTree(const fs::path& root, int* includesSeen = nullptr) {
    std::vector<Finding> findings;
    static const std::vector<std::string> skipped = {"tests", "bench", "tools", "build", "assets"};
    int seen = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_directory()) {
            std::string top = rel.substr(0, rel.find('/'));
            if (top.empty() || top[0] == '.' || top.rfind("build", 0) == 0 ||
                std::find(skipped.begin(), skipped.end(), top) != skipped.end())
                it.disable_recursion_pending();
            continue;
        }
        std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const Layer* own = LayerOf(rel);
        if (!own) {
            findings.push_back({rel, "is in a folder with no layer"});
            continue;
        }
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::string target;
            if (!QuotedInclude(line, target)) continue;
            const Layer* theirs = LayerOf(target);
            if (!theirs) continue;  // a header beside the file, or a library's
            ++seen;
            if (theirs == own) continue;
            if (theirs->level < own->level) continue;
            std::ostringstream what;
            what << "includes " << target << " (" << theirs->folder << ", level " << theirs->level
                 << ") from " << own->folder << " (level " << own->level << ")";
            findings.push_back({rel + ":" + std::to_string(number), what.str()});
        }
    }
    if (includesSeen) *includesSeen = seen;
    return findings;
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& f : findings) text += "  " + f.where + " " + f.what + "\n";
    return text;
}

TEST(LayerRuleTest, NoIncludeRunsUp) {
    fs::path root = KORVEX_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(root / "core")) << "no source tree at " << root;
    int seen = 0;
    std::vector<Finding> findings = CheckTree(root, &seen);
    EXPECT_GT(seen, 1000) << "the check found too few includes to be reading the tree";
    EXPECT_TRUE(findings.empty()) << findings.size() << " includes break the layer rule:\n"
                                  << Describe(findings);
    std::printf("layer rule: %d includes between layers checked, %zu upward\n", seen, findings.size());
}

// The check itself: a planted tree with one include of each kind.
TEST(LayerRuleTest, FindsPlantedIncludes) {
    fs::path root = fs::temp_directory_path() /
                    ("korvex-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&root)));
    fs::remove_all(root);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("core/A.h", "#pragma once\n#include <vector>\n#include \"core/B.h\"\n");
    write("notes/Tap.h", "#include \"state/PlayState.h\"\n#include \"platform/Component.h\"\n");
    write("notes/Tap.cpp", "#include \"notes/Tap.h\"\n  #  include \"gameplay/CreateNotes.h\"\n");
    write("platform/headless/H.cpp", "#include \"platform/media/M.h\"\n#include \"platform/sdl/Window.h\"\n");
    write("scoring/Rules.h", "#include \"judging/NoteManager.h\"\n");
    write("stray/X.cpp", "int x;\n");
    write("tests/core/T.cpp", "#include \"app/Korvex.h\"\n");  // tests may include anything

    std::vector<Finding> findings = CheckTree(root);
    std::vector<std::string> where;
    for (const Finding& f : findings) where.push_back(f.where);
    std::sort(where.begin(), where.end());
    EXPECT_EQ(where, (std::vector<std::string>{"notes/Tap.cpp:2", "platform/headless/H.cpp:2",
                                               "scoring/Rules.h:1", "stray/X.cpp"}))
        << Describe(findings);
    fs::remove_all(root);
}

}  // namespace
