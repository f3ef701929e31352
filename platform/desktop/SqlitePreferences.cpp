/*
 * Keeps typed key-to-value preferences in one SQLite table. Open has TryOpen check the file and
 * set up the connection, has MoveAside rename a file judged corrupt before one more try, then lets
 * Prepare compile the three statements that later calls share. The setters go through Write and
 * the getters through Find, which leaves select_ on its row until the caller's Reset releases it.
 * A failed read yields the caller's default, while a write or delete leaves its outcome in
 * lastWrite_. List compiles a statement of its own, and PeekText uses a separate read-only
 * connection.
 */
#include "platform/desktop/SqlitePreferences.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/Files.h"

namespace korvex {
namespace {

// These numbers are stored in the kind column and repeated in kSchema's CHECK, so changing one
// would misread existing files. 0 must stay unused: Find takes it as "any kind".
enum Kind : int { kInt = 1, kFloat = 2, kText = 3 };

// The value column has no declared type, so SQLite applies no conversion and keeps the integer,
// real, text or NULL that Write bound. The getters rely on that when they test the column type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (1, 2, 3)),"
    " value"
    ") WITHOUT ROWID";

// Resets a statement when a call is done with it, whatever path it leaves by.
class Reset {
  public:
    // A statement left on a row keeps its read transaction open and refuses new bindings, so each
    // call that steps a shared statement declares a Reset first.
    explicit Reset(sqlite3_stmt* s) : s_(s) {}
    ~Reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    // A copy would reset the statement a second time, perhaps while another call is using it.
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

  private:
    sqlite3_stmt* s_;
};

// string_view::data() of an empty view may be null, which SQLite would store as NULL.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call. The
    // explicit size means the text needs no terminating zero.
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

// Corrupt makes Open move the file aside and start afresh; Failed leaves the file in place and
// becomes the returned error.
enum class OpenOutcome { Ok, Corrupt, Failed };

// db is set only when the outcome is Ok, and the receiver then has to close it; the failing paths
// have closed it already.
struct Opened {
    OpenOutcome outcome = OpenOutcome::Failed;
    sqlite3* db = nullptr;
    std::string message;
};

// Extended result codes keep the primary code in their low byte. For example 267
// (SQLITE_CORRUPT_VTAB) & 0xff is 11, which is SQLITE_CORRUPT.
bool IsCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Builds the failed result and closes db, so callers can return it directly. The message is copied
// first because sqlite3_errmsg points into the connection. A null db is accepted: the text then
// comes from rc, and closing null does nothing.
Opened Fail(sqlite3* db, int rc, std::string what, bool layoutStep = false) {
    Opened o;
    o.message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A layout step failing on a file SQLite could read means the file is not ours to use.
    o.outcome = IsCorruptCode(rc) || (layoutStep && (rc & 0xff) == SQLITE_ERROR) ? OpenOutcome::Corrupt
                                                                                 : OpenOutcome::Failed;
    sqlite3_close(db);
    return o;
}

Opened TryOpen(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a connection even when opening fails, and it still has to be
    // closed, which Fail does.
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot open");
    sqlite3_extended_result_codes(db, 1);
    // Another process of ours (a command-line transfer) may hold the lock for a moment.
    sqlite3_busy_timeout(db, 5000);

    // Everything up to the layout check only reads, so a file that turns out not to be ours is
    // moved aside exactly as it was. The first read is where "not a database" shows.
    sqlite3_stmt* check = nullptr;
    // A healthy database answers with the single row "ok"; otherwise the rows describe the damage,
    // and the first is enough for the message.
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot read");
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        // The column text is freed with the statement, so it is copied into verdict before the
        // finalize below.
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    }
    int stepRc = rc;
    sqlite3_finalize(check);
    if (stepRc != SQLITE_ROW && stepRc != SQLITE_DONE) return Fail(db, stepRc, "cannot read");
    // An answer without a row leaves verdict empty and also counts as corrupt.
    if (verdict != "ok") {
        Opened o;
        o.outcome = OpenOutcome::Corrupt;
        // Shortened and put on one line because Open prints this message to stderr.
        verdict = verdict.substr(0, 200);
        for (char& c : verdict)
            if (c == '\n') c = ' ';
        o.message = "integrity check failed: " + verdict;
        sqlite3_close(db);
        return o;
    }

    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                            &probe, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot read");
    rc = sqlite3_step(probe);
    // No row means a new or empty database, which gets its table below; that is not an error.
    bool haveTable = rc == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(db, rc, "cannot read");
    if (haveTable) {
        // A table of that name from something else would only fail later, on every call.
        rc = sqlite3_exec(db, "SELECT key, kind, value FROM prefs LIMIT 0", nullptr, nullptr, nullptr);
        // LIMIT 0 returns no rows, but compiling the query still resolves the column names. A
        // missing column gives SQLITE_ERROR, which the true argument turns into Corrupt; a busy
        // database stays Failed, so a mere lock never gets the file moved.
        if (rc != SQLITE_OK) return Fail(db, rc, "unexpected table layout", true);
    }

    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot configure");
    // Unlike the WAL mode, which is recorded in the file, synchronous belongs to the connection
    // and has to be set on each open.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot configure");
    if (!haveTable) {
        // Another process may have created the table since the probe; IF NOT EXISTS makes that
        // harmless.
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "cannot create table");
    }
    Opened o;
    o.outcome = OpenOutcome::Ok;
    o.db = db;
    return o;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the database and its WAL aside; returns the new name of the database.
Result<std::string> MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    // The time stamp has whole seconds, and rename would silently replace an existing file. A
    // second move within the same second therefore gets "-1", the next "-2".
    for (int n = 1; Files::Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0)
        return Error{"cannot move " + path + " aside: " + std::strerror(errno)};
    // The WAL belongs to the old file; left in place it would be replayed into the new one.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::string side = path + suffix;
        // SQLite finds a WAL by the database's name plus the suffix, so the side file takes the
        // new name too and stays paired with the moved database.
        if (Files::Exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    // The -shm file is only an index that SQLite rebuilds from the WAL, so it is not worth
    // keeping.
    std::remove((path + "-shm").c_str());
    return target;
}

}  // namespace

std::string SqlitePreferences::DefaultPath() {
    return Files::ConfigFolder() + "/preferences.db";
}

Result<std::unique_ptr<SqlitePreferences>> SqlitePreferences::Open(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A bare file name has no folder to create, and a slash at position 0 means the root.
    // "/a/b.db" creates "/a".
    if (slash != std::string::npos && slash > 0) {
        if (Status s = Files::CreateFolders(path.substr(0, slash), 0700); !s)
            return Error{"stored preferences: " + s.error()};
    }

    std::string movedAside;
    Opened o = TryOpen(path);
    if (o.outcome == OpenOutcome::Corrupt) {
        Result<std::string> moved = MoveAside(path);
        if (!moved)
            return Error{"stored preferences " + path + " are damaged (" + o.message + "); " + moved.error()};
        movedAside = *moved;
        std::fprintf(stderr,
                     "korvex: stored preferences %s were damaged (%s); moved them to %s and started with "
                     "empty preferences\n",
                     path.c_str(), o.message.c_str(), movedAside.c_str());
        // Tried once more only: if the fresh file fails as well, the line below returns the error
        // instead of moving files in a loop.
        o = TryOpen(path);
    }
    if (o.outcome != OpenOutcome::Ok) return Error{"stored preferences " + path + ": " + o.message};

    // The constructor is private, so make_unique cannot reach it. From here the object owns the
    // connection, and an error from Prepare closes it through the destructor.
    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(o.db, path));
    prefs->movedAside_ = std::move(movedAside);
    if (Status s = prefs->Prepare(); !s) return Error{"stored preferences " + path + ": " + s.error()};
    // The database holds player data only, but keep it private like the rest of the folder.
    ::chmod(path.c_str(), 0600);
    return prefs;
}

SqlitePreferences::SqlitePreferences(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqlitePreferences::~SqlitePreferences() {
    // Statements go before the connection, since sqlite3_close refuses to close while any remain.
    // Finalizing null does nothing, so an object whose Prepare stopped halfway is handled too.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

// Needs the prefs table to exist, because compiling a statement resolves its table and columns.
// TryOpen sees to that.
Status SqlitePreferences::Prepare() {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&upsert_,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&select_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& s : statements) {
        // The persistent flag tells SQLite that these statements are kept for long and reused many
        // times.
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK)
            return Error{std::string("cannot prepare statement: ") + sqlite3_errmsg(db_)};
    }
    return Status::Ok();
}

// value must point to the type that kind names: int for kInt, float for kFloat, and string_view
// for anything else. A wrong pairing compiles but reads the wrong memory.
void SqlitePreferences::Write(std::string_view key, int kind, const void* value) {
    Reset reset(upsert_);
    BindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, kind);
    switch (kind) {
        case kInt:
            sqlite3_bind_int64(upsert_, 3, *static_cast<const int*>(value));
            break;
        case kFloat: {
            float f = *static_cast<const float*>(value);
            // SQLite turns NaN into NULL; the float kind reads NULL back as NaN.
            if (std::isnan(f))
                sqlite3_bind_null(upsert_, 3);
            else
                sqlite3_bind_double(upsert_, 3, f);
            break;
        }
        default:
            BindText(upsert_, 3, *static_cast<const std::string_view*>(value));
            break;
    }
    // No transaction is open, so this step commits by itself, and SQLITE_DONE means the commit
    // went through.
    int rc = sqlite3_step(upsert_);
    if (rc == SQLITE_DONE) {
        lastWrite_ = Status::Ok();
        return;
    }
    // The message is built before Reset runs at the end of the scope, while the connection still
    // holds this step's error.
    lastWrite_ = Error{"cannot store preference \"" + std::string(key) + "\": " + sqlite3_errmsg(db_)};
    std::fprintf(stderr, "korvex: %s\n", lastWrite_.error().c_str());
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
    Write(key, kInt, &value);
}
void SqlitePreferences::SetFloat(std::string_view key, float value) {
    Write(key, kFloat, &value);
}
void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    Write(key, kText, &value);
}

// The caller must hold a Reset on select_, both to free the row afterwards and to leave the
// statement ready for the next key. On a match, column 1 holds the value.
bool SqlitePreferences::Find(std::string_view key, int kind) const {
    BindText(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return kind == 0 || sqlite3_column_int(select_, 0) == kind;
    // SQLITE_DONE just means that the key is missing and stays silent. The precision in the format
    // is needed because a string_view may lack a terminating zero.
    if (rc != SQLITE_DONE)
        std::fprintf(stderr, "korvex: cannot read preference \"%.*s\": %s\n", static_cast<int>(key.size()),
                     key.data(), sqlite3_errmsg(db_));
    return false;
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) const {
    Reset reset(select_);
    if (!Find(key, kInt) || sqlite3_column_type(select_, 1) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 v = sqlite3_column_int64(select_, 1);
    // SQLite integers have 64 bits. A stored 3000000000 gives the default instead of a wrapped
    // int.
    if (v < INT_MIN || v > INT_MAX) return defaultValue;
    return static_cast<int>(v);
}

float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
    Reset reset(select_);
    if (!Find(key, kFloat)) return defaultValue;
    int type = sqlite3_column_type(select_, 1);
    if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    // An integer under the float kind is accepted, since SQLite converts it to a double without
    // trouble.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return defaultValue;
    double d = sqlite3_column_double(select_, 1);
    // Out of float range only if the file was edited by hand; the cast would be undefined.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return defaultValue;
    return static_cast<float>(d);
}

std::string SqlitePreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    Reset reset(select_);
    if (!Find(key, kText) || sqlite3_column_type(select_, 1) != SQLITE_TEXT) return std::string(defaultValue);
    const unsigned char* text = sqlite3_column_text(select_, 1);
    // Taken after the text call, so that it counts the bytes of that same UTF-8 text. Using the
    // length keeps zero bytes inside the string.
    int bytes = sqlite3_column_bytes(select_, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

std::optional<std::string> SqlitePreferences::PeekText(const std::string& path, std::string_view key) {
    if (!Files::Exists(path)) return std::nullopt;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The handle exists even after a failed open and would leak without this.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 1000);
    std::optional<std::string> value;
    sqlite3_stmt* s = nullptr;
    // Each condition needs the one before it, and whichever fails leaves value empty. The
    // statement may then still be null, which the finalize below accepts.
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1, &s, nullptr) ==
            SQLITE_OK &&
        BindText(s, 1, key) == SQLITE_OK && sqlite3_bind_int(s, 2, kText) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        value.emplace(text ? reinterpret_cast<const char*>(text) : "",
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

bool SqlitePreferences::HasKey(std::string_view key) const {
    Reset reset(select_);
    // Kind 0 accepts any type, so a stored NaN, whose value is NULL, still counts as present.
    return Find(key, 0);
}

// The order is SQLite's byte order, so "Z" sorts before "a".
Result<std::vector<SqlitePreferences::Entry>> SqlitePreferences::List() const {
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &list, nullptr) !=
        SQLITE_OK)
        return Error{std::string("cannot list the stored preferences: ") + sqlite3_errmsg(db_)};
    std::vector<Entry> entries;
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        Entry e;
        const unsigned char* key = sqlite3_column_text(list, 0);
        e.key.assign(key ? reinterpret_cast<const char*>(key) : "",
                     static_cast<size_t>(sqlite3_column_bytes(list, 0)));
        switch (sqlite3_column_int(list, 1)) {
            case kInt:
                // Not limited to int: a 3000000000 in the file is listed as it is, although GetInt
                // would give the default.
                e.value = static_cast<long long>(sqlite3_column_int64(list, 2));
                break;
            case kFloat: {
                // Beyond a float's range only in a file edited by hand: shown as infinite (the cast
                // would be undefined), where GetFloat gives the caller's default.
                const double d = sqlite3_column_double(list, 2);
                const float inf = std::numeric_limits<float>::infinity();
                if (sqlite3_column_type(list, 2) == SQLITE_NULL)
                    e.value = std::numeric_limits<float>::quiet_NaN();
                else if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
                    e.value = d > 0 ? inf : -inf;
                else
                    e.value = static_cast<float>(d);
                break;
            }
            default: {
                const unsigned char* text = sqlite3_column_text(list, 2);
                e.value = std::string(text ? reinterpret_cast<const char*>(text) : "",
                                      static_cast<size_t>(sqlite3_column_bytes(list, 2)));
                break;
            }
        }
        entries.push_back(std::move(e));
    }
    // Copied before the finalize, because later calls on the connection may overwrite the message.
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(list);
    // An error partway drops the rows already read, so a caller never takes a partial list for the
    // whole.
    if (rc != SQLITE_DONE) return Error{"cannot list the stored preferences: " + message};
    return entries;
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    Reset reset(delete_);
    BindText(delete_, 1, key);
    int rc = sqlite3_step(delete_);
    // Deleting a key that does not exist also ends in SQLITE_DONE and counts as success.
    if (rc == SQLITE_DONE) {
        lastWrite_ = Status::Ok();
        return;
    }
    lastWrite_ = Error{"cannot delete preference \"" + std::string(key) + "\": " + sqlite3_errmsg(db_)};
    std::fprintf(stderr, "korvex: %s\n", lastWrite_.error().c_str());
}

}  // namespace korvex
