#pragma once
// The record files on the real file system: whole-file reads, and replacement through a
// temporary file beside the target that is flushed, renamed over it and whose folder is flushed
// (Files::WriteTextAtomic). A new song's blank file is only created, without the flushes
// (Files::CreateText): there is nothing in it to lose. A record is held by an advisory lock on its
// folder (Files::LockFolder): every song has a save folder of its own.
#include <chrono>

#include "core/RecordStorage.h"

namespace korvex {

class FileRecordStorage final : public RecordStorage {
  public:
    ReadState ReadText(const std::string& path, std::string& text, std::string& error) override;
    bool ReplaceText(const std::string& path, std::string_view text, std::string& error) override;
    bool CreateText(const std::string& path, std::string_view text, std::string& error) override;
    bool CreateFolders(const std::string& path, std::string& error) override;
    std::unique_ptr<Hold> HoldRecord(const std::string& path, std::string& error) override;

    // How long a save waits for another save of the same record to finish.
    static constexpr std::chrono::milliseconds LOCK_WAIT{5000};
};

}  // namespace korvex
