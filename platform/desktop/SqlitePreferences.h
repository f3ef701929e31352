#pragma once
// Stored preferences in an SQLite file: one table from key to a typed value (integer, float or
// text). Every write is its own committed transaction, flushed to disk (WAL with
// synchronous=FULL) before the call returns, so a crash or a kill right after a Set keeps it.
//
// A key read with another type than it was last written with gives the caller's default, as a
// missing key does. A file that is not a database, fails SQLite's quick check, or does not have
// our table layout is renamed to "<path>.corrupt-<YYYYMMDD-HHMMSS>" (a message goes to stderr)
// and an empty database takes its place; other open failures (permissions, a full disk) leave the
// file alone and are returned.
//
// One thread at a time, like the rest of the frame loop.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Preferences.h"
#include "platform/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace korvex {

class SqlitePreferences final : public Preferences {
  public:
    // Files::ConfigFolder() + "/preferences.db".
    static std::string DefaultPath();

    // Opens or creates the database, creating its folder (mode 0700) when missing.
    static Result<std::unique_ptr<SqlitePreferences>> Open(const std::string& path = DefaultPath());

    // One text value read without opening the file for writing: nothing is created, moved aside
    // or locked for long. None when the file, the key or a text under it is missing, or the file
    // cannot be read.
    static std::optional<std::string> PeekText(const std::string& path, std::string_view key);

    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // A failed write (disk full, file removed) keeps the old value, is reported on stderr with
    // the key (values are never printed) and shows in LastWriteStatus().
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    // One stored key with its value as stored: integer, float or text.
    struct Entry {
        std::string key;
        std::variant<long long, float, std::string> value;
    };
    // Every stored key, sorted by key.
    Result<std::vector<Entry>> List() const;

    const std::string& path() const { return path_; }
    // Where a corrupt file was moved by Open, or "" when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // The outcome of the last Set or DeleteKey.
    const Status& LastWriteStatus() const { return lastWrite_; }

  private:
    SqlitePreferences(sqlite3* db, std::string path);
    Status Prepare();
    void Write(std::string_view key, int kind, const void* value);
    // Runs the lookup; true with the statement on its row when the key exists with `kind`.
    bool Find(std::string_view key, int kind) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string movedAside_;
    Status lastWrite_;
};

}  // namespace korvex
