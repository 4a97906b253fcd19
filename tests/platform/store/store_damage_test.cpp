// A database file that cannot serve is moved aside intact and replaced by an empty store; a healthy
// file that is merely busy or empty is never touched.
#include "platform/store/store.h"

#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using store_test::TempDir;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// A healthy store of several pages, closed (so checkpointed into the main file).
void MakeHealthyStore(const fs::path& file) {
    KeyValueStore store = KeyValueStore::Open(file.parent_path());
    for (int i = 0; i < 300; ++i)
        store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
}

// Damaged entries beside the main file, matching "store.db.damaged-*".
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("store.db.damaged-", 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

struct Logged {
    std::vector<std::string> lines;
    platform::StoreLog Sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

const DamageCase DamageCases[] = {
    {"garbage bytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(8192)); }},
    {"plain text", [](const fs::path& file) { WriteBytes(file, "{\"levelNumber\":4}\n"); }},
    {"cut inside the header",
     [](const fs::path& file) {
         MakeHealthyStore(file);
         fs::resize_file(file, 50);
     }},
    {"cut at a page boundary",
     [](const fs::path& file) {
         MakeHealthyStore(file);
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096);
     }},
    {"scribbled pages",
     [](const fs::path& file) {
         MakeHealthyStore(file);
         std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(4096 + 100);
         io << RandomBytes(6000);
     }},
    {"someone else's table",
     [](const fs::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE kv (a INTEGER); INSERT INTO kv VALUES (1)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     }},
};

TEST(KeyValueStoreDamage, DamagedFileIsLoggedOnceMovedAsideIntactAndReplaced) {
    for (const DamageCase& damage : DamageCases) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const fs::path file = dir.Path() / KeyValueStore::FileName;
        damage.make(file);
        // A stale journal beside a damaged file must go with it, not be replayed into the new one.
        WriteBytes(fs::path(file.string() + "-wal"), RandomBytes(4096));
        const std::string original = ReadBytes(file);

        Logged log;
        {
            KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.GetString("key1"), "");
            EXPECT_TRUE(store.SetString("level", "5"));
        }
        const auto aside = MovedAside(dir.Path());
        ASSERT_GE(aside.size(), 1u); // SQLite may have removed the journal already, else it went too
        EXPECT_EQ(ReadBytes(aside[0]), original);

        KeyValueStore reopened = KeyValueStore::Open(dir.Path(), log.Sink());
        EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
        EXPECT_EQ(reopened.GetString("level"), "5");
    }
}

TEST(KeyValueStoreDamage, DirectoryInPlaceOfTheFileIsMovedAsideWithItsContents) {
    TempDir dir;
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    fs::create_directory(file);
    WriteBytes(file / "inside", "kept");
    Logged log;
    KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetString("k", "v"));
    const auto aside = MovedAside(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(KeyValueStoreDamage, DamageTwiceInOneSecondKeepsBothCopies) {
    TempDir dir;
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    for (const char* text : {"first", "second"}) {
        WriteBytes(file, text);
        KeyValueStore::Open(dir.Path(), [](std::string_view) {});
    }
    std::vector<std::string> contents;
    for (const auto& path : MovedAside(dir.Path()))
        contents.push_back(ReadBytes(path));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// Runs `body` in a child process that cannot bypass file permissions (root drops to "nobody").
// Returns the child's exit status: 0 when every check in `body` held.
int RunUnprivileged(const fs::path& dir, const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (chown(entry.path().c_str(), 65534, 65534) != 0) return 100;
        if (chown(dir.c_str(), 65534, 65534) != 0) return 101;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(102);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(KeyValueStoreDamage, UnreadableFileIsMovedAsideAndReplaced) {
    TempDir dir;
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    MakeHealthyStore(file);
    const std::string original = ReadBytes(file);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const int status = RunUnprivileged(dir.Path(), [&] {
        int lines = 0;
        KeyValueStore store = KeyValueStore::Open(dir.Path(), [&](std::string_view) { ++lines; });
        if (lines != 1) return 1;
        if (!store.IsPersistent() || !store.SetString("k", "v")) return 2;
        return 0;
    });
    ASSERT_EQ(status, 0);
    const auto aside = MovedAside(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);
    EXPECT_EQ(KeyValueStore::Open(dir.Path()).GetString("k"), "v");
}

TEST(KeyValueStoreDamage, UnwritableFolderLeavesTheFileAloneAndFallsBackToMemory) {
    TempDir dir;
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    WriteBytes(file, "garbage that cannot be moved");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int status = RunUnprivileged(dir.Path(), [&] {
        int lines = 0;
        KeyValueStore store = KeyValueStore::Open(dir.Path(), [&](std::string_view) { ++lines; });
        if (lines != 1) return 1;
        if (store.IsPersistent() || store.SetString("k", "v") || store.GetString("k") != "v") return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(file), "garbage that cannot be moved");
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

TEST(KeyValueStoreDamage, EmptyFileIsAnEmptyStoreNotDamage) {
    TempDir dir;
    WriteBytes(dir.Path() / KeyValueStore::FileName, "");
    Logged log;
    KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// Another program holding the database exclusively is a passing condition: moving the file aside
// would throw away the player's progress.
TEST(KeyValueStoreDamage, LockedFileIsNotTreatedAsDamage) {
    TempDir dir;
    const fs::path file = dir.Path() / KeyValueStore::FileName;
    KeyValueStore::Open(dir.Path()).SetString("level", "4");

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET text = text",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Logged log;
    {
        KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.SetString("level", "5"));
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_TRUE(MovedAside(dir.Path()).empty());
    EXPECT_EQ(KeyValueStore::Open(dir.Path()).GetString("level"), "4");
}

// A write that cannot get the lock reports failure, changes nothing and is not mistaken for damage.
TEST(KeyValueStoreDamage, WriteBlockedByAnotherWriterFailsAndKeepsTheOldTexts) {
    TempDir dir;
    Logged log;
    KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
    ASSERT_TRUE(store.SetString("level", "4"));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.FilePath().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const KeyValueStore::KeyText batch[] = {{"level", "5"}, {"sound", "S"}};
    EXPECT_FALSE(store.SetStrings(batch));
    EXPECT_EQ(store.GetString("level"), "4"); // readers are not blocked in WAL mode
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(log.lines.size(), 1u);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_TRUE(store.SetStrings(batch));
    EXPECT_EQ(store.GetString("level"), "5");
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

} // namespace
