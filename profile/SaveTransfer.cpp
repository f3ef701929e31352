/*
 * Moves the player's options and profile between the stored preferences and a file. Saving goes
 * from the preferences to a SAVEDATA, on to NRBF bytes and then to an atomic write. Loading runs
 * the other way with more checks: a bounded read, parsing, Conform, a snapshot of the stored
 * values, the store itself and a read-back that decides whether the snapshot is restored. Failures
 * come back as an Outcome whose ok is false, with a dialog text and a detail.
 */
#include "profile/SaveTransfer.h"

#include <sys/stat.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Define.h"
#include "core/Messages.h"
#include "platform/Files.h"

namespace korvex {

namespace {

using TYPE = SAVEDATA::TYPE;

// Leaves ok at its default of false and data empty, so callers need only test ok.
SaveTransfer::Outcome Failed(Msg message, std::string detail) {
    SaveTransfer::Outcome o;
    o.message = Tr(message);
    o.detail = std::move(detail);
    return o;
}

// At most `limit` + 1 bytes of a regular file, so that an oversized one is seen without reading
// all of it.
Result<std::string> ReadBounded(const std::string& path, size_t limit) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Error{path + ": " + std::strerror(errno)};
    // Opening a FIFO would wait for a writer, and a directory may open but cannot be read, so both
    // are refused before fopen.
    if (!S_ISREG(st.st_mode)) return Error{path + ": not a file"};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Error{path + ": " + std::strerror(errno)};
    // With a limit of 65536, a file of 70000 bytes yields 65537, which is enough for Parse to
    // refuse it by size.
    std::string bytes(limit + 1, '\0');
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    // Must be asked before fclose ends the stream; a short count alone does not tell a read error
    // from the end of the file.
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return Error{path + ": cannot be read"};
    bytes.resize(n);
    return bytes;
}

// A sound library linked into the program switches on flush-to-zero and denormals-are-zero when
// it loads; while the values are copied they stay exact, subnormal floats too.
class ExactFloats {
  public:
#if defined(__SSE__)
    ExactFloats() : saved_(_mm_getcsr()) {
        // Clears bit 15 (0x8000, flush-to-zero) and bit 6 (0x0040, denormals-are-zero) and leaves
        // the rounding mode and exception masks alone.
        _mm_setcsr(saved_ & ~0x8040u);
    }
    ~ExactFloats() {
        _mm_setcsr(saved_);
    }

  private:
    unsigned saved_;
#endif
};

// One stored value whatever its type, so that it can be put back as it was.
struct Stored {
    enum class Kind { ABSENT, INT, FLOAT, TEXT, UNKNOWN } kind = Kind::ABSENT;
    int i = 0;
    float f = 0;
    std::string s;
};

// A NaN may be stored without its payload.
bool SameFloat(float a, float b) {
    // Comparing the bits tells 0.0 from -0.0, which == would call equal.
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y || (std::isnan(a) && std::isnan(b));
}

// The interface reads a value of another type as the default, so two different defaults tell
// the stored type.
Stored Snapshot(const Preferences& prefs, std::string_view key) {
    Stored v;
    if (!prefs.HasKey(key)) return v;
    // A stored 7 reads as 7 both times, so it is an INT. A stored float 2.5 reads as 0 and then 1,
    // which differ, so the next branch tries it as a float.
    if ((v.i = prefs.GetInt(key, 0)) == prefs.GetInt(key, 1)) {
        v.kind = Stored::Kind::INT;
    } else if (SameFloat(v.f = prefs.GetFloat(key, 0.0f), prefs.GetFloat(key, 1.0f))) {
        v.kind = Stored::Kind::FLOAT;
    } else if ((v.s = prefs.GetString(key, "")) == prefs.GetString(key, "-")) {
        v.kind = Stored::Kind::TEXT;
    } else {
        v.kind = Stored::Kind::UNKNOWN;
    }
    return v;
}

void Restore(Preferences& prefs, std::string_view key, const Stored& v) {
    switch (v.kind) {
        // The key did not exist before the load, so putting it back means removing what the load
        // created.
        case Stored::Kind::ABSENT:
            prefs.DeleteKey(key);
            break;
        case Stored::Kind::INT:
            prefs.SetInt(key, v.i);
            break;
        case Stored::Kind::FLOAT:
            prefs.SetFloat(key, v.f);
            break;
        case Stored::Kind::TEXT:
            prefs.SetString(key, v.s);
            break;
        case Stored::Kind::UNKNOWN:
            break;
    }
}

// Whether the stored preferences now hold exactly the record.
bool Holds(const Preferences& prefs, const SAVEDATA& d) {
    for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) {
        switch (m.type) {
            case TYPE::FLOAT:
                if (!prefs.HasKey(m.key) || !SameFloat(prefs.GetFloat(m.key, 0.0f), d.*m.floatField) ||
                    !SameFloat(prefs.GetFloat(m.key, 1.0f), d.*m.floatField))
                    return false;
                break;
            case TYPE::INT:
                // Reading with two defaults exposes a missing key even when the record holds a
                // default: for a record value of 0, the first read gives 0 and matches, but the
                // second gives 1 and fails.
                if (prefs.GetInt(m.key, 0) != d.*m.intField || prefs.GetInt(m.key, 1) != d.*m.intField)
                    return false;
                break;
            case TYPE::TEXT: {
                const auto& text = d.*m.textField;
                // A null text is stored by removing its key, so here a key that exists is the
                // mismatch.
                if (!text) {
                    if (prefs.HasKey(m.key)) return false;
                } else if (prefs.GetString(m.key, "") != *text || prefs.GetString(m.key, "-") != *text) {
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

}  // namespace

std::string SaveTransfer::DefaultPath() {
    return Define::FolderPath() + "/player/profile.sv";
}

Result<SAVEDATA> SaveTransfer::Parse(std::string_view bytes) {
    // The extra byte that ReadBounded lets through is caught here, and callers that pass their own
    // bytes get the same limit.
    if (bytes.size() > MAX_FILE_BYTES)
        return Error{"the file is too large (more than " + std::to_string(MAX_FILE_BYTES) + " bytes)"};
    Nrbf::Limits limits;
    limits.maxInputBytes = MAX_FILE_BYTES;
    auto doc = Nrbf::Read(bytes, limits);
    if (!doc) return Error{doc.error()};
    return SAVEDATA::FromDocument(*doc);
}

SaveTransfer::Outcome SaveTransfer::TransferData_Save(const Preferences& prefs, const std::string& path) {
    // Has to be a named object: a temporary would put the old floating-point mode back at the end
    // of this line.
    [[maybe_unused]] const ExactFloats exact;
    Outcome o;
    o.data = SAVEDATA::FromPreferences(prefs);
    auto bytes = Nrbf::Write(o.data.ToDocument());
    if (!bytes) return Failed(MSG_SAVE_FAILED, bytes.error());
    // "a/player/profile.sv" needs the folder "a/player". A bare "profile.sv" has no slash, and
    // "/profile.sv" has it at 0, so neither has a folder to create.
    if (const size_t slash = path.find_last_of('/'); slash != std::string::npos && slash > 0) {
        if (Status s = Files::CreateFolders(path.substr(0, slash)); !s)
            return Failed(MSG_SAVE_FAILED, s.error());
    }
    if (Status s = Files::WriteTextAtomic(path, *bytes); !s) return Failed(MSG_SAVE_FAILED, s.error());
    o.ok = true;
    o.message = Tr(MSG_SAVED);
    return o;
}

SaveTransfer::Outcome SaveTransfer::TransferData_Load(Preferences& prefs, const std::string& path) {
    auto bytes = ReadBounded(path, MAX_FILE_BYTES);
    if (!bytes) return Failed(MSG_LOAD_FAILED, bytes.error());
    auto data = Parse(*bytes);
    if (!data) return Failed(MSG_LOAD_FAILED, path + ": " + data.error());

    [[maybe_unused]] const ExactFloats exact;
    // Runs before the store, so the values written and the values Holds compares with are the
    // replaced ones.
    std::vector<SAVEDATA::Replacement> replaced = data->Conform();
    std::vector<Stored> before;
    // Taken in MEMBERS order before anything is written, so that before[i] belongs to MEMBERS[i]
    // when values are put back.
    for (const SAVEDATA::Member& m : SAVEDATA::MEMBERS) before.push_back(Snapshot(prefs, m.key));
    data->ToPreferences(prefs);
    // ToPreferences returns no status, so reading the values back is how a failed store is
    // noticed.
    if (!Holds(prefs, *data)) {
        for (size_t i = 0; i < before.size(); ++i) Restore(prefs, SAVEDATA::MEMBERS[i].key, before[i]);
        return Failed(MSG_LOAD_FAILED, "the stored preferences could not be written");
    }
    Outcome o;
    o.ok = true;
    o.message = Tr(MSG_LOADED);
    if (!replaced.empty()) {
        o.message += "\n" + Tr(MSG_REPLACED) + "\n";
        for (size_t i = 0; i < replaced.size(); ++i)
            o.message += (i ? ", " : "") + std::string(replaced[i].key);
    }
    o.data = std::move(*data);
    o.replaced = std::move(replaced);
    return o;
}

}  // namespace korvex
