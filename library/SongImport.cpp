#include "library/SongImport.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Define.h"
#include "core/Messages.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Host.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Compared exactly, so a chart written with other capitals does not count as one in a zip.
constexpr const char* kChart = "maidata.txt";
// Shared by the early check in Staging::Name and the final one in MoveIntoPlace, so the player
// reads the same reason whichever of them refuses.
constexpr const char* kTaken = "a song of that name is already in the library";
// Archivers on one desktop add this folder of file-system metadata; it is no part of the song.
constexpr std::string_view kArchiverMetadata = "__MACOSX";

// Owns one descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same number twice, and the second close could hit a file opened since. A
// negative value means that nothing is held, so the result of a failed open can be wrapped
// directly and tested with get().
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failed close (a full disk) is seen.
    bool Close() {
        const int fd = fd_;
        // Given up before the close, so the destructor does not close the number again even when
        // this close fails.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string SystemError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// A name from outside, fit to be shown in a one-line message.
std::string Shown(std::string_view name) {
    std::string out;
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would
    // otherwise be negative, compare below 0x20 and turn into question marks.
    for (char c : name.substr(0, 120)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (name.size() > 120) out += "...";
    return "\"" + out + "\"";
}

// The parts of a path inside an archive, or an error if it would leave the folder it is unpacked
// into. Backslashes count as separators too: some archivers write them, and "..\x" must not slip by.
Result<std::vector<std::string>> EntryParts(std::string_view name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty()) return Error{"the archive has an entry without a name"};
    // Runs after the backslashes were turned, so "\x" is caught as well as "/x". The colon test
    // catches drive paths such as "C:\x" and "C:x".
    if (path.front() == '/' || (path.size() >= 2 && path[1] == ':'))
        return Error{"the archive has an entry with an absolute path (" + Shown(name) + ")"};
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound is <= so that the piece after a final slash is visited too; it is empty and gets
    // dropped. "a/./b/" gives {"a", "b"}, while "a/../b" is refused at its second piece, even
    // though it would end up inside the folder.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..")
            return Error{"the archive has an entry that leaves its folder (" + Shown(name) + ")"};
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    // Reached by names such as "./", which are not empty but have no usable part. Callers may
    // therefore rely on front() and back() of the result.
    if (parts.empty()) return Error{"the archive has an entry without a name (" + Shown(name) + ")"};
    return parts;
}

// The name becomes a single folder directly under the library, so separators are refused. The test
// for a leading dot also covers "." and "..", which would point at the library itself or its
// parent.
bool UsableSongName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// The song folder being put together in a temporary folder, within the limits.
class Staging {
  public:
    Staging(fs::path folder, fs::path library, const SongImport::Limits& limits)
        : folder_(std::move(folder)), library_(std::move(library)), limits_(limits) {}

    // The song's name once it is known: a name already taken is refused before anything is
    // unpacked (the move into place checks again).
    Status Name(const std::string& name) const {
        if (!UsableSongName(name))
            return Error{"its name " + Shown(name) + " cannot be a song folder's name"};
        std::error_code ec;
        // symlink_status does not follow links, so even a link that points nowhere counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(library_ / name, ec))) return Error{kTaken};
        return {};
    }

    Status AddFolder(const std::vector<std::string>& parts) {
        if (Status s = CheckDepth(parts); !s) return s;
        std::error_code ec;
        // A folder that exists already is no error here. Archives may therefore list a folder
        // twice, after its files or not at all, and AddFile can call this for each file's parent.
        fs::create_directories(PathOf(parts), ec);
        if (ec) return Error{"cannot create a folder: " + ec.message()};
        return {};
    }

    // Writes one file from `read`, which fills the buffer and returns the bytes read, 0 at the end,
    // or an error.
    Status AddFile(const std::vector<std::string>& parts,
                   const std::function<Result<std::size_t>(char*, std::size_t)>& read) {
        if (Status s = CheckDepth(parts); !s) return s;
        // Counts before comparing: with a limit of 4096 the 4096th file passes and the next is
        // refused. Folders do not count here.
        if (++files_ > limits_.maxFiles) return Error{"it holds more files than a song can have"};
        // Needs at least one part. Both callers put the song's name first, so this holds.
        std::vector<std::string> parent(parts.begin(), parts.end() - 1);
        if (!parent.empty())
            if (Status s = AddFolder(parent); !s) return s;
        const fs::path path = PathOf(parts);
        // Never over an existing file: an archive that names one file twice is refused.
        FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.get() < 0) {
            // On a file system that ignores case, two names that differ only in case end up here
            // as well.
            if (errno == EEXIST) return Error{"the archive names a file twice (" + Shown(parts.back()) + ")"};
            return Error{"cannot write " + Shown(parts.back()) + ": " + SystemError(errno)};
        }
        std::vector<char> buffer(1 << 16);
        for (;;) {
            Result<std::size_t> n = read(buffer.data(), buffer.size());
            if (!n) return Error{n.error()};
            if (*n == 0) break;
            // Counts the bytes really delivered, over all files of the import, and does so before
            // writing them. A block that crosses the limit never reaches the disk, whatever size
            // the archive declared.
            bytes_ += *n;
            if (bytes_ > limits_.maxTotalBytes) return Error{"it unpacks to more bytes than a song can have"};
            std::size_t done = 0;
            // write may take only part of a block, so the rest is offered again from where it
            // stopped. An interrupted call is repeated without moving on.
            while (done < *n) {
                const ssize_t w = ::write(fd.get(), buffer.data() + done, *n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) return Error{"cannot write " + Shown(parts.back()) + ": " + SystemError(errno)};
                done += static_cast<std::size_t>(w);
            }
        }
        // Some write errors only show at the sync or the close, so both must succeed before the
        // file counts as written. Syncing now also puts the contents on disk before the song is
        // renamed into the library.
        if (::fsync(fd.get()) != 0 || !fd.Close())
            return Error{"cannot write " + Shown(parts.back()) + ": " + SystemError(errno)};
        return {};
    }

  private:
    Status CheckDepth(const std::vector<std::string>& parts) const {
        // The song's name and the file's own name both count: "Song/img/bg.png" has a depth of 3.
        if (static_cast<int>(parts.size()) > limits_.maxDepth) return Error{"its folders nest too deep"};
        return {};
    }
    fs::path PathOf(const std::vector<std::string>& parts) const {
        fs::path p = folder_;
        for (const std::string& part : parts) p /= part;
        return p;
    }

    fs::path folder_;
    fs::path library_;
    SongImport::Limits limits_;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
};

struct ZipCloser {
    // Closes the archive without writing anything back, which suits one opened only for reading.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    // Drops the result of the close, so it serves only the early returns. The normal path in
    // StageZip releases the handle and checks the close itself.
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

struct ZipEntry {
    // The entry's number in the archive. It can differ from the position in the vector, because
    // metadata entries are left out there.
    zip_uint64_t index;
    // The whole path as the archive has it; the outer folder is taken off only when unpacking.
    std::vector<std::string> parts;
    bool folder;
};

// The song's name and files in a zip: the chart at the top, or in the one folder the zip holds.
Result<std::string> StageZip(const std::string& source, Staging& staging, const SongImport::Limits& limits) {
    int err = 0;
    // ZIP_CHECKCONS asks for stricter consistency checks on opening, so some damaged archives are
    // refused before any entry is looked at.
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(source.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!zip) {
        // Without an open archive there is no handle to ask for the error, so its text is built
        // from the code that zip_open left in err.
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return Error{"it is not a readable zip archive (" + why + ")"};
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || static_cast<zip_uint64_t>(count) > limits.maxFiles)
        return Error{"it holds more files than a song can have"};

    // The first pass looks at every entry and writes nothing, so a bad last entry is found before
    // the first file is unpacked.
    std::vector<ZipEntry> entries;
    std::uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The valid bits tell which fields libzip filled in. The size and encryption fields below
        // are likewise read only when their bit is set.
        if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return Error{"the archive is damaged (" + std::string(zip_strerror(zip.get())) + ")"};
        const std::string name = st.name;
        auto parts = EntryParts(name);
        if (!parts) return Error{parts.error()};
        // Skipped only after its path was checked. Leaving these entries out here also keeps them
        // from counting as a second top folder, which would break the one-folder rule below.
        if (parts->front() == kArchiverMetadata) continue;
        // back() is fine on this name, because EntryParts has already refused an empty one.
        bool folder = name.back() == '/' || name.back() == '\\';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip.get(), i, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // For entries made on Unix the upper 16 bits hold the file mode. Attributes of
            // 0xA1FF0000 give 0xA1FF, whose type bits are 0xA000, a symbolic link. A type of 0
            // means none was recorded, and the name alone then decides between file and folder.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) return Error{"the archive holds a link (" + Shown(name) + ")"};
            if (type == S_IFDIR) folder = true;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return Error{"the archive holds a special file (" + Shown(name) + ")"};
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return Error{"the archive is encrypted"};
        // The declared sizes allow an early refusal, but they are only what the archive says, so
        // AddFile counts the real bytes again.
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        if (declared > limits.maxTotalBytes) return Error{"it unpacks to more bytes than a song can have"};
        entries.push_back({i, std::move(*parts), folder});
    }

    auto isChartAt = [](const ZipEntry& e, std::size_t depth) {
        // Depth 0 matches {"maidata.txt"} and depth 1 matches {"Song", "maidata.txt"}.
        return !e.folder && e.parts.size() == depth + 1 && e.parts.back() == kChart;
    };
    std::size_t strip = 0;
    std::string name;
    bool top = false;
    // A chart at the top wins over one inside a folder, since the folder case is only tried when
    // this finds nothing.
    for (const ZipEntry& e : entries) top = top || isChartAt(e, 0);
    if (top) {
        // "/tmp/My Song.zip" gives "My Song". strip stays 0, because the entries have no outer
        // folder to remove.
        name = fs::path(source).stem().string();
    } else if (!entries.empty()) {
        // Every entry inside one folder that holds the chart.
        const std::string& first = entries.front().parts.front();
        bool one = true, chart = false;
        // Both must hold: all entries share the first part, and the chart lies directly in that
        // folder. A loose "readme.txt" beside the folder has a different first part and makes the
        // zip unusable.
        for (const ZipEntry& e : entries) {
            one = one && e.parts.front() == first;
            chart = chart || (e.parts.front() == first && isChartAt(e, 1));
        }
        if (one && chart) {
            strip = 1;
            name = first;
        }
    }
    // Still empty when neither layout fits, which includes an archive with no entries left after
    // the metadata was skipped.
    if (name.empty())
        return Error{"there is no maidata.txt in it (at the top, or in the one folder it holds)"};
    if (Status s = staging.Name(name); !s) return Error{s.error()};

    const std::vector<std::string> root = {name};
    if (Status s = staging.AddFolder(root); !s) return Error{s.error()};
    for (const ZipEntry& e : entries) {
        std::vector<std::string> parts = root;
        // Swaps the archive's outer folder, if there is one, for the song's name. With strip 0 and
        // the name "Foo", {"bg.png"} becomes {"Foo", "bg.png"}; with strip 1, {"Bar", "img",
        // "bg.png"} loses "Bar" and gets it back from root.
        parts.insert(parts.end(), e.parts.begin() + static_cast<std::ptrdiff_t>(strip), e.parts.end());
        if (parts.size() == 1) continue;  // the song folder's own entry
        if (e.folder) {
            if (Status s = staging.AddFolder(parts); !s) return Error{s.error()};
            continue;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip.get(), e.index, 0));
        if (!file)
            return Error{"cannot unpack " + Shown(e.parts.back()) + " (" + zip_strerror(zip.get()) + ")"};
        // Fits zip_fread to what AddFile expects: a negative count becomes an error and 0 passes
        // through as the end of the file.
        Status s = staging.AddFile(parts, [&](char* buf, std::size_t size) -> Result<std::size_t> {
            const zip_int64_t n = zip_fread(file.get(), buf, size);
            if (n < 0)
                return Error{"the archive is damaged at " + Shown(e.parts.back()) + " (" +
                             zip_error_strerror(zip_file_get_error(file.get())) + ")"};
            return static_cast<std::size_t>(n);
        });
        if (!s) return Error{s.error()};
        // Closing checks what the last read may not have: the entry's checksum.
        if (zip_fclose(file.release()) != 0)
            return Error{"the archive is damaged at " + Shown(e.parts.back())};
    }
    return name;
}

// A folder copied as it is; links and special files are refused rather than followed.
Result<std::string> StageFolder(const fs::path& source, Staging& staging) {
    std::string name = source.filename().string();
    if (Status s = staging.Name(name); !s) return Error{s.error()};
    std::error_code ec;
    // The type is taken without following links, so a chart that is itself a link is refused here.
    if (fs::symlink_status(source / kChart, ec).type() != fs::file_type::regular)
        return Error{"there is no maidata.txt in it"};

    const std::vector<std::string> root = {name};
    if (Status s = staging.AddFolder(root); !s) return Error{s.error()};
    // Without the option to follow directory links, the walk does not leave the source folder
    // through one.
    fs::recursive_directory_iterator it(source, fs::directory_options::none, ec), end;
    if (ec) return Error{"cannot read it: " + ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) return Error{"cannot read it: " + ec.message()};
        // For the source "/a/Song", the entry "/a/Song/img/bg.png" becomes "img/bg.png", and its
        // parts become {"Song", "img", "bg.png"}.
        const fs::path rel = it->path().lexically_relative(source);
        std::vector<std::string> parts = root;
        for (const fs::path& p : rel) parts.push_back(p.string());
        const fs::file_type type = it->symlink_status(ec).type();
        if (type == fs::file_type::symlink) return Error{"it holds a link (" + Shown(rel.string()) + ")"};
        if (type == fs::file_type::directory) {
            if (Status s = staging.AddFolder(parts); !s) return Error{s.error()};
            continue;
        }
        if (type != fs::file_type::regular)
            return Error{"it holds a special file (" + Shown(rel.string()) + ")"};
        // O_NOFOLLOW makes the open fail if the file was replaced by a link after its type was
        // checked.
        FileDescriptor in(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (in.get() < 0) return Error{"cannot read " + Shown(rel.string()) + ": " + SystemError(errno)};
        Status s = staging.AddFile(parts, [&](char* buf, std::size_t size) -> Result<std::size_t> {
            for (;;) {
                // An interrupted read must be repeated; passing it on as an error would refuse the
                // whole import.
                const ssize_t n = ::read(in.get(), buf, size);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return Error{"cannot read " + Shown(rel.string()) + ": " + SystemError(errno)};
                return static_cast<std::size_t>(n);
            }
        });
        if (!s) return Error{s.error()};
    }
    return name;
}

// Temporary folders of imports that were cut off (the program killed or the machine stopped
// midway) are cleared at the start of the next import, however recent. A running import holds
// its folder's lock (Files::LockFolder) from its creation to its removal, and the system lets
// go of it when the program ends, however it ends: a folder whose lock can be taken belongs to
// no running import. It is deleted under that lock.
void ClearAbandonedImports(const fs::path& data) {
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(".import-") || it->symlink_status(ec).type() != fs::file_type::directory)
            continue;
        if (Result<FileLock> unused = Files::LockFolder(it->path().string(), std::chrono::milliseconds(0)))
            (void)Files::DeleteTree(it->path().string());
    }
}

// Syncing the folder makes the new entry from the rename last through a power cut. Errors are
// ignored, as the song is already in place by then.
void SyncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Moves the finished song into place, never over a song that is there.
Status MoveIntoPlace(const fs::path& staged, const fs::path& target) {
    // The test for an existing target and the move are one step in the kernel, so a song that
    // appears after Staging::Name looked is still not replaced.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace rename: a plain rename only ever replaces an
        // empty folder, and the check before it keeps even that from happening.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec)))
            err = EEXIST;
        else if (::rename(staged.c_str(), target.c_str()) == 0)
            return {};
        else
            err = errno;
    }
    // ENOTEMPTY can come from the plain rename, when a filled folder of that name appeared just
    // after the check.
    if (err == EEXIST || err == ENOTEMPTY) return Error{kTaken};
    return Error{"cannot move it into the library: " + SystemError(err)};
}

}  // namespace

Result<SongImport::Imported> SongImport::Import(const std::string& source, const std::string& dataFolder,
                                                const Limits& limits) {
    std::error_code ec;
    if (source.empty()) return Error{"no file was given"};
    fs::path from = fs::absolute(source, ec).lexically_normal();
    if (!from.has_filename()) from = from.parent_path();
    const fs::file_status status = fs::status(from, ec);
    if (!fs::exists(status)) return Error{Shown(source) + " does not exist"};
    const bool folder = fs::is_directory(status);
    if (!folder && !fs::is_regular_file(status))
        return Error{Shown(source) + " is neither a folder nor a zip"};

    const fs::path data = fs::absolute(dataFolder, ec).lexically_normal();
    if (folder) {
        // A folder that holds the library would copy itself while it is being copied.
        const fs::path a = fs::weakly_canonical(from, ec), b = fs::weakly_canonical(data, ec);
        auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (!a.empty() && mismatch.first == a.end()) return Error{"the data folder is inside it"};
    }

    const fs::path library = data / "score" / FOLDER;
    if (Status s = Files::CreateFolders(library.string()); !s)
        return Error{"cannot create the library folder: " + s.error()};
    ClearAbandonedImports(data);
    // The temporary folder, locked for as long as this import runs. Another import's clearing
    // may take a new folder's lock first and delete it; then another name is taken.
    std::string temp;
    FileLock running;
    for (int attempt = 0; attempt < 10 && !running.held(); ++attempt) {
        temp = (data / ".import-XXXXXX").string();
        if (::mkdtemp(temp.data()) == nullptr)
            return Error{"cannot create a temporary folder: " + SystemError(errno)};
        if (Result<FileLock> lock = Files::LockFolder(temp, std::chrono::milliseconds(0));
            lock && Files::IsFolder(temp))
            running = std::move(*lock);
    }
    if (!running.held()) return Error{"cannot create a temporary folder: it is taken away as it is made"};

    Staging staging{fs::path(temp), library, limits};
    Result<std::string> name = folder ? StageFolder(from, staging) : StageZip(from.string(), staging, limits);
    Result<Imported> out = Error{""};
    if (!name) {
        out = Error{name.error()};
    } else if (fs::symlink_status(fs::path(temp) / *name / kChart, ec).type() != fs::file_type::regular) {
        out = Error{"there is no maidata.txt in it"};
    } else if (Status moved = MoveIntoPlace(fs::path(temp) / *name, library / *name); !moved) {
        out = Error{moved.error()};
    } else {
        SyncFolder(library);
        out = Imported{*name, std::string(FOLDER) + "/" + *name, (library / *name).string()};
    }
    // Whatever is left of the temporary folder goes: all of it after a refusal.
    (void)Files::DeleteTree(temp);
    return out;
}

std::string SongImport::Message(const Result<Imported>& outcome) {
    if (outcome) return Tr(Msg::IMPORT_ADDED, {outcome->name, FOLDER});
    return Tr(Msg::IMPORT_FAILED, {outcome.error()});
}

void SongImport::AcceptDrops(Host& host) {
    host.SetFileDropHandler([&host](const std::string& path) {
        const Result<Imported> outcome = Import(path, Define::FolderPath());
        host.dialogs().ShowOk(Message(outcome), Tr(Msg::DIALOG_OK), nullptr);
    });
}

}  // namespace korvex
