/*
 * Gives a test its own directory through RAII: mkdtemp creates it in the constructor, and the
 * destructor removes the tree.
 */
#pragma once
// A fresh folder under $TMPDIR for one test, deleted (without following links) afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Files.h"

namespace korvex {

class ScratchFolder {
  public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp; mkdtemp overwrites the six X's in place.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvex-test-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        // This check is non-fatal, so after a failure the test continues with an empty path.
        EXPECT_FALSE(path_.empty()) << "mkdtemp failed";
    }
    ~ScratchFolder() { (void)Files::DeleteTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace korvex
