// Songs added from outside: a folder or a zip lands in the library whole, and a hostile or damaged
// archive is refused with nothing written anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/Define.h"
#include "library/SongImport.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/headless/HeadlessHost.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Each test builds its sources on disk with Write and MakeZip, hands one to SongImport::Import
// with a private data folder, then compares the result, its text and the folder's whole tree with
// what is expected. The fixture keeps sources beside the data folder, not in it, so a listing of
// the data folder shows only what was stored there on purpose or by the import. Checking the full
// listing, not single files, is what catches a leftover temporary folder or a half-copied song.
// The last test goes through the host's drop handler instead of calling Import itself.
const std::string kChart = "&title=Imported Song\n&artist=Someone\n&lv_1=3\n&inote_1=(120){4}1,2,3,4,\nE\n";

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// fails when the file is missing.
std::string Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the function returns and
    // can be read back at once.
    std::ofstream(p, std::ios::binary) << text;
}

// One entry for MakeZip. The name goes into the archive as given, including "..", backslashes or a
// leading slash; a name ending in a slash, such as "Wrapped/", stands for a folder.
struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool link = false;  // stored as a symbolic link whose target is `data`
};

void MakeZip(const fs::path& path, const std::vector<ZipEntrySpec>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const ZipEntrySpec& e : entries) {
        // The last argument 0 leaves the buffer owned by the caller. libzip reads it only in
        // zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        ASSERT_NE(src, nullptr);
        const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
        if (e.link) {
            // The upper 16 bits of the external attributes hold the Unix mode: S_IFLNK | 0777 is
            // 0xA1FF, stored as 0xA1FF0000. Without it the entry would be an ordinary file
            // containing the target's path.
            ASSERT_EQ(zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                      0);
        }
    }
    // The archive is written to disk here; before this call the entries are only queued.
    ASSERT_EQ(zip_close(z), 0);
}

class SongImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        root_ = fs::temp_directory_path() / ("korvex-import-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and a reused process id would find its
        // files here.
        fs::remove_all(root_);
        data_ = root_ / "data";
        fs::create_directories(data_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every path below `dir`, relative to it.
    static std::vector<std::string> Tree(const fs::path& dir) {
        std::vector<std::string> out;
        // The directory iterator would throw on a missing folder; an empty list lets the
        // comparison report it instead.
        if (!fs::exists(dir)) return out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        // Directory iteration has no fixed order, so the list is sorted to compare with literal
        // vectors.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_, data_;
};

TEST_F(SongImportTest, AFolderOrAZipLandsWholeInTheImportedFolder) {
    const fs::path song = root_ / "drop" / "Night Drive";
    Write(song / "maidata.txt", kChart);
    Write(song / "track.ogg", std::string(100000, 'a'));
    Write(song / "extra" / "notes.txt", "x");

    // The trailing slash is deliberate: the last path component is then empty, yet the song must
    // still be named "Night Drive".
    auto folder = SongImport::Import(song.string() + "/", data_.string());
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder->name, "Night Drive");
    EXPECT_EQ(folder->libraryPath, "Imported/Night Drive");
    const fs::path placed = data_ / "score" / "Imported" / "Night Drive";
    EXPECT_EQ(folder->folder, placed.string());
    EXPECT_EQ(Bytes(placed / "maidata.txt"), kChart);
    EXPECT_EQ(Bytes(placed / "track.ogg"), Bytes(song / "track.ogg"));
    EXPECT_EQ(Bytes(placed / "extra" / "notes.txt"), "x");
    EXPECT_EQ(SongImport::Message(folder),
              "\"Night Drive\" was added to the library, in the folder \"Imported\".");

    // Zips: the chart inside one folder names the song after it; at the top, after the zip.
    MakeZip(root_ / "wrapped.zip",
            {{"Wrapped/", ""}, {"Wrapped/maidata.txt", kChart}, {"Wrapped/bg.png", "png"}});
    // With the chart at the top the song takes the zip's name without its extension. The
    // "__MACOSX" entry must not count as song content, which the exact tree below checks.
    MakeZip(root_ / "Flat Song.zip",
            {{"maidata.txt", kChart}, {"sub/track.ogg", "ogg"}, {"__MACOSX/._x", "junk"}});
    auto wrapped = SongImport::Import((root_ / "wrapped.zip").string(), data_.string());
    ASSERT_TRUE(wrapped) << wrapped.error();
    EXPECT_EQ(wrapped->name, "Wrapped");
    EXPECT_EQ(Bytes(data_ / "score/Imported/Wrapped/bg.png"), "png");
    auto flat = SongImport::Import((root_ / "Flat Song.zip").string(), data_.string());
    ASSERT_TRUE(flat) << flat.error();
    EXPECT_EQ(Tree(data_ / "score/Imported/Flat Song"),
              (std::vector<std::string>{"maidata.txt", "sub", "sub/track.ogg"}));
    // Nothing but the library in the data folder: the temporary folders are gone.
    EXPECT_EQ(Tree(data_).size(), Tree(data_ / "score").size() + 1);
}

// What an import cut off by a kill leaves (its temporary folder, with no running import holding
// it) goes at the start of the next import, however recent; the folder of an import still running
// (here one that holds its lock) stays.
TEST_F(SongImportTest, AnImportCutOffIsClearedAtTheNextAndARunningOneLeftAlone) {
    Write(data_ / ".import-old111" / "Half" / "track.ogg", "part");
    // Set after the files are written, because creating "Half" inside the folder updates its
    // modification time.
    fs::last_write_time(data_ / ".import-old111", fs::file_time_type::clock::now() - std::chrono::hours(3));
    Write(data_ / ".import-cut333" / "Half" / "bg.png", "part");  // killed a moment ago
    Write(data_ / ".import-new222" / "Other" / "maidata.txt", kChart);
    Result<FileLock> running =
        Files::LockFolder((data_ / ".import-new222").string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(running) << running.error();
    const fs::path song = root_ / "Song";
    Write(song / "maidata.txt", kChart);
    ASSERT_TRUE(SongImport::Import(song.string(), data_.string()));
    EXPECT_FALSE(fs::exists(data_ / ".import-old111"));
    EXPECT_FALSE(fs::exists(data_ / ".import-cut333"));
    EXPECT_TRUE(fs::exists(data_ / ".import-new222" / "Other" / "maidata.txt"));
    // Once it has ended, the next import clears it too.
    *running = FileLock();
    // A new name is needed: "Song" is in the library by now, and a second import of it would be
    // refused.
    Write(root_ / "Second" / "maidata.txt", kChart);
    ASSERT_TRUE(SongImport::Import((root_ / "Second").string(), data_.string()));
    EXPECT_FALSE(fs::exists(data_ / ".import-new222"));
}

TEST_F(SongImportTest, HostileOrDamagedArchivesAreRefusedWithNothingLeftBehind) {
    // A valid zip to truncate and to damage.
    std::string big;
    // The varied digits keep the track large even when compressed, so it fills most of the
    // archive. At most 20000 * 6 = 120000 bytes, it stays under the 200000 limit set below.
    for (int i = 0; i < 20000; ++i) big += std::to_string(i * 7919 % 10007) + ",";
    MakeZip(root_ / "good.zip", {{"maidata.txt", kChart}, {"track.ogg", big}});
    const std::string good = Bytes(root_ / "good.zip");
    // A zip's directory is at its end, so cutting off the second half leaves nothing to open it
    // by.
    Write(root_ / "truncated.zip", good.substr(0, good.size() / 2));
    std::string damaged = good;
    // The directory at the end is untouched, so this zip still opens and the fault appears only
    // when the track is unpacked.
    damaged[damaged.size() / 3] ^= 0x5a;  // inside the compressed track
    Write(root_ / "damaged.zip", damaged);
    Write(root_ / "notazip.zip", "hello, this is text");

    MakeZip(root_ / "slip.zip", {{"maidata.txt", kChart}, {"../../escaped.txt", "x"}});
    // The same escape written with backslashes, which POSIX paths treat as ordinary characters; it
    // must be refused all the same.
    MakeZip(root_ / "slip2.zip", {{"Song/maidata.txt", kChart}, {"Song/..\\..\\escaped.txt", "x"}});
    MakeZip(root_ / "absolute.zip", {{"maidata.txt", kChart}, {"/tmp/korvex-absolute-escaped.txt", "x"}});
    MakeZip(root_ / "link.zip", {{"maidata.txt", kChart}, {"track.ogg", "/etc/passwd", true}});
    MakeZip(root_ / "nochart.zip", {{"Song/track.ogg", "ogg"}, {"Song/bg.png", "png"}});
    // The chart may sit at the top or inside the one wrapping folder. Two folders with a chart
    // each fit neither form, so no song can be chosen.
    MakeZip(root_ / "deep.zip", {{"A/maidata.txt", kChart}, {"B/maidata.txt", kChart}});
    // A run of one letter compresses to very little: the zip file is far below the limit and only
    // its unpacked size exceeds it.
    MakeZip(root_ / "huge.zip", {{"maidata.txt", kChart}, {"track.ogg", std::string(300000, 'z')}});

    struct Case {
        const char* file;
        const char* reason;  // a part of the refusal's text
    } cases[] = {
        {"truncated.zip", "not a readable zip"},
        {"damaged.zip", "damaged"},
        {"notazip.zip", "not a readable zip"},
        {"slip.zip", "leaves its folder"},
        {"slip2.zip", "leaves its folder"},
        {"absolute.zip", "absolute path"},
        {"link.zip", "link"},
        {"nochart.zip", "no maidata.txt"},
        {"deep.zip", "no maidata.txt"},
        {"huge.zip", "more bytes"},
    };
    SongImport::Limits limits;
    limits.maxTotalBytes = 200000;  // "huge.zip" unpacks to more; the others fit
    for (const Case& c : cases) {
        auto r = SongImport::Import((root_ / c.file).string(), data_.string(), limits);
        ASSERT_FALSE(r) << c.file;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.file << ": " << r.error();
        EXPECT_EQ(SongImport::Message(r).rfind("The song could not be added to the library: ", 0), 0u);
        // The data folder is shared by all cases, so anything one refusal leaves would show here
        // under its file name. The two empty library folders are expected to remain.
        EXPECT_EQ(Tree(data_), (std::vector<std::string>{"score", "score/Imported"})) << c.file;
    }
    // "../../escaped.txt" leads here from a folder directly inside the data folder, and to the
    // system's temporary folder from the data folder itself. Targets inside the data folder are
    // covered by the tree check above.
    EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/korvex-absolute-escaped.txt"));

    // The good one goes in, so the refusals above were for their faults alone.
    ASSERT_TRUE(SongImport::Import((root_ / "good.zip").string(), data_.string(), limits));
}

TEST_F(SongImportTest, FoldersWithLinksOrWithoutAChartAreRefused) {
    const fs::path linked = root_ / "Linked";
    Write(linked / "maidata.txt", kChart);
    fs::create_symlink("/etc/passwd", linked / "track.ogg");
    const fs::path bare = root_ / "Bare";
    Write(bare / "track.ogg", "ogg");
    const fs::path aLink = root_ / "ChartLink";
    Write(root_ / "elsewhere.txt", kChart);
    fs::create_directories(aLink);
    // The chart itself is the link here, and its target is a valid chart, so only the link can be
    // the reason for the refusal.
    fs::create_symlink(root_ / "elsewhere.txt", aLink / "maidata.txt");

    // The last two are a path that does not exist and a plain file that is no zip, although its
    // text is a valid chart.
    for (const fs::path& p : {linked, bare, aLink, root_ / "missing", root_ / "elsewhere.txt"}) {
        auto r = SongImport::Import(p.string(), data_.string());
        EXPECT_FALSE(r) << p;
        EXPECT_EQ(Tree(data_), (std::vector<std::string>{"score", "score/Imported"})) << p;
    }
    // A folder that holds the data folder would copy itself.
    Write(root_ / "maidata.txt", kChart);
    // The chart just written makes root_ look like a song folder, so the refusal can only come
    // from data_ lying inside it.
    auto self = SongImport::Import(root_.string(), data_.string());
    ASSERT_FALSE(self);
    EXPECT_NE(self.error().find("data folder"), std::string::npos) << self.error();
}

TEST_F(SongImportTest, ASongOfTheSameNameIsKeptAndTheImportRefused) {
    const fs::path stored = data_ / "score" / "Imported" / "Same";
    // The stored text differs from kChart, so an overwrite or a merge would show in the
    // comparisons below.
    Write(stored / "maidata.txt", "&title=Stored\n");
    Write(stored / "track.ogg", "stored audio");
    MakeZip(root_ / "Same.zip", {{"maidata.txt", kChart}, {"track.ogg", "new audio"}});
    const fs::path folder = root_ / "Same";
    Write(folder / "maidata.txt", kChart);

    // Both sources resolve to the name "Same", one from the zip's file name and one from the
    // folder's, so both meet the stored song.
    for (const fs::path& p : {root_ / "Same.zip", folder}) {
        auto r = SongImport::Import(p.string(), data_.string());
        ASSERT_FALSE(r) << p;
        EXPECT_NE(r.error().find("already in the library"), std::string::npos) << r.error();
        EXPECT_EQ(Bytes(stored / "maidata.txt"), "&title=Stored\n");
        EXPECT_EQ(Bytes(stored / "track.ogg"), "stored audio");
        EXPECT_EQ(Tree(data_), (std::vector<std::string>{"score", "score/Imported", "score/Imported/Same",
                                                         "score/Imported/Same/maidata.txt",
                                                         "score/Imported/Same/track.ogg"}));
    }
}

TEST_F(SongImportTest, AFileDroppedOnTheHostIsImportedAndTheOutcomeShownInTheDialog) {
    HeadlessHost host;
    EXPECT_FALSE(host.DropFile("/nowhere")) << "no handler yet";
    const std::string saved = Define::FolderPath();
    // AcceptDrops is given no data folder, so the drop uses this process-wide setting; the old
    // value is put back at the end for later tests.
    Define::SetFolderPath(data_.string());
    SongImport::AcceptDrops(host);

    const fs::path song = root_ / "Dropped";
    Write(song / "maidata.txt", kChart);
    // No frame is run between the drop and the checks, so the import and its dialog must be
    // complete when DropFile returns.
    ASSERT_TRUE(host.DropFile(song.string()));
    ASSERT_TRUE(host.dialogs().isOpen());
    EXPECT_EQ(*host.dialogs().currentMessage(),
              "\"Dropped\" was added to the library, in the folder \"Imported\".");
    EXPECT_TRUE(fs::exists(data_ / "score/Imported/Dropped/maidata.txt"));
    Define::SetFolderPath(saved);
}

}  // namespace
}  // namespace korvex
