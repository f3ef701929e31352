#include "scoring/FileRecordStorage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/TextFile.h"
#include "platform/Files.h"

namespace korvex {

RecordStorage::ReadState FileRecordStorage::ReadText(const std::string& path, std::string& text,
                                                     std::string& error) {
    // lstat: a link that leads nowhere is not missing; something is there, and it is left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return ReadState::MISSING;
    // Only a regular file (or a link to one) within the size limit; anything else is there but
    // unreadable, and left alone.
    switch (TextFile::Read(path, TextFile::RECORD_LIMIT, text, error)) {
        case TextFile::State::OK:
            return ReadState::OK;
        case TextFile::State::MISSING:
            error = "cannot read " + path + ": " + std::strerror(ENOENT);
            return ReadState::FAILED;
        case TextFile::State::REFUSED:
            break;
    }
    return ReadState::FAILED;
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

std::unique_ptr<RecordStorage::Hold> FileRecordStorage::HoldRecord(const std::string& path,
                                                                   std::string& error) {
    struct LockHold : Hold {
        explicit LockHold(FileLock l) : lock(std::move(l)) {}
        FileLock lock;
    };
    const size_t slash = path.find_last_of('/');
    Result<FileLock> lock =
        Files::LockFolder(slash == std::string::npos ? "." : path.substr(0, slash), LOCK_WAIT);
    if (!lock) {
        error = lock.error();
        return nullptr;
    }
    return std::make_unique<LockHold>(std::move(*lock));
}

}  // namespace korvex
