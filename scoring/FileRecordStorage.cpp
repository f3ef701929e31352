#include "scoring/FileRecordStorage.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/Files.h"

namespace korvex {

RecordStorage::ReadState FileRecordStorage::ReadText(const std::string& path, std::string& text,
                                                     std::string& error) {
    // lstat: a link that leads nowhere is not missing; something is there, and it is left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return ReadState::MISSING;
    Result<std::string> read = Files::ReadText(path);
    if (!read) {
        error = read.error();
        return ReadState::FAILED;
    }
    text = std::move(*read);
    return ReadState::OK;
}

bool FileRecordStorage::ReplaceText(const std::string& path, std::string_view text, std::string& error) {
    if (Status s = Files::WriteTextAtomic(path, text); !s) {
        error = s.error();
        return false;
    }
    return true;
}

bool FileRecordStorage::CreateText(const std::string& path, std::string_view text, std::string& error) {
    if (Status s = Files::CreateText(path, text); !s) {
        // Another writer got there first: its file stands, and is what the next read sees.
        if (Files::Exists(path)) return true;
        error = s.error();
        return false;
    }
    return true;
}

bool FileRecordStorage::CreateFolders(const std::string& path, std::string& error) {
    if (Status s = Files::CreateFolders(path); !s) {
        error = s.error();
        return false;
    }
    return true;
}

}  // namespace korvex
