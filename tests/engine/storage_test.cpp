/*
 * Tests file access and the settings store against a real temporary directory that is made and
 * removed around each test. The Files tests cover path joining, whole-file reads, replacement
 * through a temporary file and the check for a usable directory. The Settings tests build on that:
 * they open a file, change values, flush, and then read the result back through a second Settings
 * object. Failures are provoked with real obstacles, such as read-only directories or a directory
 * standing where a file should go.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/storage/files.h"
#include "engine/storage/settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StorageTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and holds the final path afterwards.
        std::string pattern = (fs::temp_directory_path() / "gleamplate-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // A test may have made the directory read-only.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text can be read back at once.
    void writeText(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
    std::string readText(const std::string& name) const {
        const auto bytes = Files::readAll(path(name));
        // The placeholder keeps a failed read apart from an empty file in a comparison.
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(unreadable)";
    }
    // A set makes the result independent of the order in which the directory is listed.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    // Opens `s` on `name`, swallowing the line it logs for a missing or damaged file; returns what was logged.
    std::string openQuietly(Settings& s, const std::string& name) const {
        testing::internal::CaptureStderr();
        s.open(path(name));
        return testing::internal::GetCapturedStderr();
    }

    fs::path dir_;
};

TEST_F(StorageTest, FilesJoinsPathsAndFindsAssets) {
    Files f;
    // The root is given with a trailing slash and the writable directory below without one. The
    // first must not end up with two, and the second gains one.
    f.setAssetRoot(dir_.string() + "/");
    EXPECT_EQ(f.assetPath("pan.png"), dir_.string() + "/pan.png");
    f.setWritableDir(dir_.string());
    EXPECT_EQ(f.writableDir(), dir_.string() + "/");

    writeText("pan.png", "x");
    fs::create_directory(dir_ / "sprites");
    EXPECT_TRUE(f.assetExists("pan.png"));
    EXPECT_FALSE(f.assetExists("pot.png"));
    // A directory by that name exists, but it does not count as an asset.
    EXPECT_FALSE(f.assetExists("sprites"));
}

TEST_F(StorageTest, ReadAllReadsRegularFilesOnly) {
    // The zero bytes, the newline and 0xff would expose a read that treats the content as text or
    // stops at a terminator.
    const std::vector<std::uint8_t> bytes{0, 1, 0xff, '\n', 0};
    ASSERT_TRUE(Files::writeAtomically(path("blob"), bytes));
    EXPECT_EQ(Files::readAll(path("blob")), bytes);
    EXPECT_EQ(Files::readAll(path("none")), std::nullopt);
    EXPECT_EQ(Files::readAll(dir_.string()), std::nullopt);
}

TEST_F(StorageTest, WriteAtomicallyReplacesAndLeavesNoTemporary) {
    writeText("save.json", "old");
    // A temporary left over from a crash must not get in the way.
    writeText("save.json.tmp", "stale");
    const std::string text = "new";
    // The braces form the byte range from a pointer and a length; 3 is the length of "new",
    // without a terminator.
    ASSERT_TRUE(Files::writeAtomically(path("save.json"), {reinterpret_cast<const std::uint8_t*>(text.data()), 3}));
    EXPECT_EQ(readText("save.json"), "new");
    // One entry left means that the stale temporary is gone as well as the one used by this write.
    EXPECT_EQ(entries(), std::set<std::string>{"save.json"});
}

TEST_F(StorageTest, WriteAtomicallyKeepsTheOldFileOnFailure) {
    struct Case {
        const char* name;
        bool needsNonRoot;
        std::function<void(const fs::path& dir)> setup;
    };
    const Case cases[] = {
        {"read-only directory", true,
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }},
        {"temporary blocked by a directory", false,
         [](const fs::path& dir) { fs::create_directories(dir / "save.json.tmp" / "inner"); }},
    };
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;  // root writes into read-only directories
        // Renews the directory for the case, because the previous one may have left it read-only
        // or with a blocked temporary. gtest calls the pair once per test, so the loop has to call
        // it itself.
        TearDown();
        SetUp();
        writeText("save.json", "old");
        c.setup(dir_);
        EXPECT_FALSE(Files::writeAtomically(path("save.json"), bytes));
        EXPECT_EQ(readText("save.json"), "old");
    }

    // The rename is the last step to fail; what it leaves behind is cleaned up.
    TearDown();
    SetUp();
    // A regular file cannot be renamed over a directory. The temporary is written without trouble
    // and the failure comes only at the rename.
    fs::create_directory(dir_ / "save.json");
    EXPECT_FALSE(Files::writeAtomically(path("save.json"), bytes));
    EXPECT_TRUE(fs::is_directory(dir_ / "save.json"));
    EXPECT_EQ(entries(), std::set<std::string>{"save.json"});
}

TEST_F(StorageTest, UsableDirectoryExistsOrIsCreatedAndIsWritable) {
    writeText("file", "x");
    EXPECT_TRUE(Files::isUsableDirectory(dir_.string()));
    EXPECT_TRUE(Files::isUsableDirectory(path("a/b")));
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
    // A refusal leaves the reason in errno, for the message that names the folder.
    struct Refused {
        std::string path;
        int reason;
        bool needsNonRoot;  // root writes into read-only directories
    };
    fs::create_directory(dir_ / "read-only");
    // The directory stays empty, so TearDown can delete it although it restores rights on the
    // outer directory alone.
    fs::permissions(dir_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const Refused refused[] = {
        {path("file"), ENOTDIR, false},    {path("file/sub"), ENOTDIR, false},  {"", ENOENT, false},
        {path("read-only"), EACCES, true}, {path("read-only/c"), EACCES, true},
    };
    for (const Refused& r : refused) {
        if (r.needsNonRoot && geteuid() == 0) continue;
        // Cleared so that a reason left over from the previous path cannot satisfy the comparison
        // below.
        errno = 0;
        EXPECT_FALSE(Files::isUsableDirectory(r.path)) << r.path;
        EXPECT_EQ(errno, r.reason) << r.path << ": " << std::strerror(errno);
    }
}

TEST_F(StorageTest, SettingsRoundTripThroughAFile) {
    // Multi-byte letters, quotes, a newline, a backslash and braces would break the file if they
    // were written without proper escaping.
    const std::string name = "Zoë \"the chef\"\n\\ {}";
    {
        Settings s;
        openQuietly(s, "settings.json");
        s.setBool("music", true);
        s.setBool("sound", false);
        s.setInt("level", -42);
        s.setInt("stars", INT_MAX);
        s.setString("name", name);
        // The same key is set again with another type. The later value replaces the earlier one,
        // so getInt("changed") reads 0 after reloading.
        s.setInt("changed", 1);
        s.setString("changed", "now a string");
        s.flush();
    }
    Settings s;
    // An intact file logs nothing when it is opened.
    EXPECT_EQ(openQuietly(s, "settings.json"), "");
    EXPECT_TRUE(s.getBool("music"));
    EXPECT_EQ(s.getInt("level"), -42);
    EXPECT_EQ(s.getInt("stars"), INT_MAX);
    EXPECT_EQ(s.getString("name"), name);
    EXPECT_EQ(s.getString("changed"), "now a string");
    EXPECT_EQ(s.getInt("changed"), 0);
    // Absent keys and keys of another type read as the type's empty value.
    EXPECT_FALSE(s.getBool("absent"));
    EXPECT_EQ(s.getInt("absent"), 0);
    EXPECT_EQ(s.getString("absent"), "");
    // The key exists but holds the integer -42, which is not converted to a bool.
    EXPECT_FALSE(s.getBool("level"));
    EXPECT_EQ(s.getString("music"), "");
    EXPECT_FALSE(s.isDirty());
}

TEST_F(StorageTest, DamagedSettingsReadAsEmptyAndAreReplacedByTheNextSave) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"truncated", R"({"level": 3, "music": true, "name": "ab)"},
        {"array", R"([{"level": 3}])"},
        {"trailing garbage", R"({"level": 3} x)"},
        {"empty", ""},
        {"wrong member types", R"({"music": "yes", "level": 2.5, "name": 7, "big": 4294967296, "kept": true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText("settings.json", c.content);
        Settings s;
        const std::string logged = openQuietly(s, "settings.json");
        EXPECT_FALSE(s.getBool("music"));
        EXPECT_EQ(s.getInt("level"), 0);
        EXPECT_EQ(s.getInt("big"), 0);
        EXPECT_EQ(s.getString("name"), "");
        // In this case the file is valid JSON and only some members do not fit. The 2.5 is no
        // integer and 4294967296 is 2^32, too large for a 32-bit int, so both read as 0, while
        // "kept" survives. In the other cases the whole content is dropped.
        const bool typesOnly = std::string(c.name) == "wrong member types";
        EXPECT_EQ(s.getBool("kept"), typesOnly);
        // Content that cannot be used as a whole is reported with exactly one line; members of an
        // unexpected type are passed over silently.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), typesOnly ? 0 : 1) << logged;

        s.setInt("level", 5);
        s.flush();
        Settings again;
        EXPECT_EQ(openQuietly(again, "settings.json"), "");
        EXPECT_EQ(again.getInt("level"), 5);
        // Saving writes the values held in memory, so "kept" comes through where it had been
        // loaded.
        EXPECT_EQ(again.getBool("kept"), typesOnly);
    }
}

TEST_F(StorageTest, SettingsWriteOnlyWhenChanged) {
    Settings s;
    openQuietly(s, "settings.json");
    EXPECT_FALSE(s.isDirty());
    s.flushIfDirty();
    // Flushing with nothing changed must not even create the file.
    EXPECT_EQ(entries(), std::set<std::string>{});

    s.setInt("level", 3);
    s.setBool("music", true);
    EXPECT_TRUE(s.isDirty());
    s.flushIfDirty();
    EXPECT_FALSE(s.isDirty());
    EXPECT_EQ(entries(), std::set<std::string>{"settings.json"});

    // A marker shows whether the file is written again.
    writeText("settings.json", "marker");
    s.flushIfDirty();
    // Setting a value equal to the stored one does not mark the settings dirty, and then even the
    // plain flush leaves the file alone.
    s.setInt("level", 3);
    s.setBool("music", true);
    EXPECT_FALSE(s.isDirty());
    s.flush();
    EXPECT_EQ(readText("settings.json"), "marker");

    s.setInt("level", 4);
    s.flushIfDirty();
    Settings again;
    openQuietly(again, "settings.json");
    EXPECT_EQ(again.getInt("level"), 4);
    // The file held just the marker before this save, so "music" can only have come from memory: a
    // save writes all values, not the changed ones alone.
    EXPECT_TRUE(again.getBool("music"));
    EXPECT_EQ(entries(), std::set<std::string>{"settings.json"});
}

TEST_F(StorageTest, FailedSaveStaysDirtyAndSucceedsLater) {
    Settings s;
    openQuietly(s, "settings.json");
    // A non-empty directory in the place of the temporary makes the save fail until it is removed
    // below.
    fs::create_directories(dir_ / "settings.json.tmp" / "inner");
    s.setInt("level", 9);
    testing::internal::CaptureStderr();
    s.flushIfDirty();
    s.flushIfDirty();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.isDirty());
    // Two attempts failed but one line was logged, so a caller that retries often does not flood
    // the log.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;

    fs::remove_all(dir_ / "settings.json.tmp");
    s.flushIfDirty();
    EXPECT_FALSE(s.isDirty());
    Settings again;
    openQuietly(again, "settings.json");
    EXPECT_EQ(again.getInt("level"), 9);
}

}  // namespace
}  // namespace engine
