// Conditions that stop a save without damaging anything: a read-only file or folder, a file that
// cannot be read, a full disk, a database locked by someone else, a second copy of the game on the
// same folder, a journal lost or damaged after a kill. None of them moves the file aside or loses what
// was saved; each is said once when the store opens, and saving works again once the cause is gone.
#include "platform/store/store.h"

#include "platform/store/store_files.h"
#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::KeyValueStore;
using platform::StoreAccess;
using platform::StoreRead;
using namespace store_test;

constexpr const char* Level12 = R"({"levelLoop":0,"levelNumber":12,"levelCount":0})";
constexpr const char* Level13 = R"({"levelLoop":0,"levelNumber":13,"levelCount":0})";

fs::path StoreFile(const fs::path& dir) {
    return dir / KeyValueStore::FileName;
}

void SaveAndClose(const fs::path& dir, const char* key, const char* text) {
    ASSERT_TRUE(KeyValueStore::Open(dir).SetString(key, text));
}

// A process killed right after a save that had not yet been copied out of the journal, as a crash
// between the commit and the checkpoint leaves it: the save lives only in store.db-wal (with
// SQLite's index of it in store.db-shm).
void KilledAfterJournalledSave(const fs::path& dir, const char* key, const char* text) {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(StoreFile(dir).c_str(), &db);
        sqlite3_stmt* put = nullptr;
        int rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, text) VALUES (?1, ?2)", -1, &put, nullptr);
        sqlite3_bind_text(put, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(put, 2, text, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        _exit(rc == SQLITE_OK ? 0 : 1); // no close: closing would checkpoint
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(WithSuffix(StoreFile(dir), "-wal")), 0u);
}

// In the unprivileged child: a failed check exits with its line number.
#define CHILD_CHECK(condition)                                                                       \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                    \
            return __LINE__ % 100 + 1;                                                               \
        }                                                                                            \
    } while (0)

TEST(KeyValueStoreUnwritable, ReadOnlyFileOrFolderIsReadNeverMovedAndSavedOnceWritableAgain) {
    struct Case {
        const char* name;
        bool journalled; // the last save still in the journal, as a kill leaves it (modes alike)
        mode_t fileMode, folderMode;
    };
    const Case cases[] = {
        {"read-only file", false, 0444, 0755},
        {"read-only folder", false, 0644, 0555},
        {"read-only files and folder after a kill", true, 0444, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveAndClose(dir.Path(), "level", Level12);
        if (c.journalled) KilledAfterJournalledSave(dir.Path(), "level", Level13);
        const std::string expected = c.journalled ? Level13 : Level12;
        const int status = RunUnprivileged(dir.Path(), [&] {
            for (const char* suffix : {"", "-wal", "-shm"})
                CHILD_CHECK(!fs::exists(WithSuffix(StoreFile(dir.Path()), suffix)) ||
                            chmod(WithSuffix(StoreFile(dir.Path()), suffix).c_str(), c.fileMode) == 0);
            CHILD_CHECK(chmod(dir.Path().c_str(), c.folderMode) == 0);
            Logged log;
            KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
            CHILD_CHECK(log.lines.size() == 1 && log.Mentions("progress cannot be saved"));
            CHILD_CHECK(store.Access() == StoreAccess::ReadOnly);
            CHILD_CHECK(store.GetString("level") == expected);
            CHILD_CHECK(!store.SetString("level", "saved later"));
            CHILD_CHECK(log.lines.size() == 2); // the failed save says so; the cause is not repeated
            CHILD_CHECK(store.GetString("level") == expected);

            CHILD_CHECK(chmod(dir.Path().c_str(), 0755) == 0);
            CHILD_CHECK(chmod(StoreFile(dir.Path()).c_str(), 0644) == 0);
            CHILD_CHECK(store.SetString("level", "saved later"));
            CHILD_CHECK(store.IsPersistent() && log.Mentions("can be written again"));
            return 0;
        });
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(MovedAside(dir.Path()).empty());
        EXPECT_EQ(KeyValueStore::Open(dir.Path()).GetString("level"), "saved later");
    }
}

// Progress the store cannot see must not look like no progress: reads say "unreadable", so that the
// game does not save its defaults over it once the file is readable again.
TEST(KeyValueStoreUnwritable, UnreadableFileIsLeftAloneAndReadsSaySo) {
    TempDir dir;
    SaveAndClose(dir.Path(), "level", Level12);
    const std::string original = ReadBytes(StoreFile(dir.Path()));
    const int status = RunUnprivileged(dir.Path(), [&] {
        CHILD_CHECK(chmod(StoreFile(dir.Path()).c_str(), 0) == 0);
        Logged log;
        KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
        CHILD_CHECK(log.lines.size() == 1 && log.Mentions("cannot be loaded or saved"));
        CHILD_CHECK(store.Access() == StoreAccess::None);
        std::string text = "untouched";
        CHILD_CHECK(store.Read("level", text) == StoreRead::Unreadable && text == "untouched");
        CHILD_CHECK(!store.SetString("sound", "S"));
        return 0;
    });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(chmod(StoreFile(dir.Path()).c_str(), 0644), 0);
    EXPECT_EQ(ReadBytes(StoreFile(dir.Path())), original);
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
    EXPECT_EQ(KeyValueStore::Open(dir.Path()).GetString("level"), Level12);
}

// A damaged file in a folder that cannot be written cannot be moved aside: it is left as it is.
TEST(KeyValueStoreUnwritable, DamagedFileInAnUnwritableFolderIsLeftAlone) {
    TempDir dir;
    const fs::path file = StoreFile(dir.Path());
    WriteBytes(file, "garbage that cannot be moved");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int status = RunUnprivileged(dir.Path(), [&] {
        Logged log;
        KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
        CHILD_CHECK(log.lines.size() == 1);
        CHILD_CHECK(!store.IsPersistent() && !store.SetString("k", "v") && store.GetString("k").empty());
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(file), "garbage that cannot be moved");
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// A tmpfs of its own under `at`, so that the disk can really be filled. Mounting needs privileges
// (CI runs as root); without them the test that needs one is skipped.
class SmallDisk {
  public:
    explicit SmallDisk(fs::path at) : _at(std::move(at)) {
        fs::create_directories(_at);
        _mounted = mount("tmpfs", _at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (_mounted) umount2(_at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return _mounted; }
    // Writes a filler file until the disk takes no more bytes.
    void Fill() {
        std::FILE* f = std::fopen((_at / "filler").c_str(), "wb");
        ASSERT_TRUE(f);
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {}
        while (std::fwrite("f", 1, 1, f) == 1) {}
        EXPECT_EQ(errno, ENOSPC);
        std::fclose(f);
    }
    void Free() { fs::remove(_at / "filler"); }

  private:
    fs::path _at;
    bool _mounted = false;
};

TEST(KeyValueStoreUnwritable, FullDiskKeepsTheSavedProgressAndSavesOnceThereIsRoom) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    SmallDisk disk(data);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    SaveAndClose(data, "level", Level12);
    const std::string original = ReadBytes(StoreFile(data));

    // Full at start, and full while running.
    for (bool fullAtStart : {true, false}) {
        SCOPED_TRACE(fullAtStart ? "full at start" : "full while running");
        if (fullAtStart) disk.Fill();
        Logged log;
        KeyValueStore store = KeyValueStore::Open(data, log.Sink());
        if (!fullAtStart) disk.Fill();
        EXPECT_EQ(store.GetString("level"), Level12);
        EXPECT_FALSE(store.SetString("level", Level13));
        EXPECT_FALSE(store.SetString("level", Level13)); // retried, still no room
        EXPECT_EQ(store.GetString("level"), Level12);
        EXPECT_TRUE(MovedAside(data).empty());
        EXPECT_EQ(ReadBytes(StoreFile(data)), original);
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find("damaged"), std::string::npos) << line;

        disk.Free();
        EXPECT_TRUE(store.SetString("level", Level13));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.SetString("level", Level12));
    }
    EXPECT_EQ(KeyValueStore::Open(data).GetString("level"), Level12);
}

// Another program holding the database exclusively is a passing condition: moving the file aside
// would throw away the player's progress.
TEST(KeyValueStoreUnwritable, LockedFileIsNotTreatedAsDamage) {
    TempDir dir;
    const fs::path file = StoreFile(dir.Path());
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

// A write that cannot get the lock fails at once (the frame that saves never waits), changes
// nothing and is not mistaken for damage; the next write goes through.
TEST(KeyValueStoreUnwritable, WriteBlockedByAnotherWriterFailsAtOnceAndKeepsTheOldTexts) {
    TempDir dir;
    Logged log;
    KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
    ASSERT_TRUE(store.SetString("level", "4"));

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store.FilePath().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const KeyValueStore::KeyText batch[] = {{"level", "5"}, {"sound", "S"}};
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.SetStrings(batch));
    // Generous for a loaded machine, yet far below any busy wait worth the name.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_EQ(store.GetString("level"), "4"); // readers are not blocked in WAL mode
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(log.lines.size(), 1u);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_TRUE(store.SetStrings(batch));
    EXPECT_EQ(store.GetString("level"), "5");
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// A second copy of the game on the same folder reads what the first saves and writes nothing, even
// after the first has gone: its own view of the progress is older than the file's.
TEST(KeyValueStoreUnwritable, SecondStoreOnAFolderReadsButNeverWrites) {
    TempDir dir;
    Logged firstLog, secondLog;
    auto first = std::make_unique<KeyValueStore>(KeyValueStore::Open(dir.Path(), firstLog.Sink()));
    ASSERT_TRUE(first->SetString("level", Level12));

    KeyValueStore second = KeyValueStore::Open(dir.Path(), secondLog.Sink());
    ASSERT_EQ(secondLog.lines.size(), 1u);
    EXPECT_TRUE(secondLog.Mentions("another copy of the game is using"));
    EXPECT_EQ(second.Access(), StoreAccess::ReadOnly);
    EXPECT_EQ(second.GetString("level"), Level12);
    EXPECT_FALSE(second.SetString("level", "stale"));

    ASSERT_TRUE(first->SetString("level", Level13));
    EXPECT_EQ(second.GetString("level"), Level13);
    first.reset();
    EXPECT_FALSE(second.SetString("level", "stale"));
    EXPECT_TRUE(firstLog.lines.empty());

    KeyValueStore third = KeyValueStore::Open(dir.Path()); // a copy started after the first has gone
    EXPECT_TRUE(third.SetString("level", Level12));
}

// A save is copied into the main file before the call returns, so the journal a kill leaves behind
// can be lost or damaged without losing it. A journal whose save is complete is still honoured; one
// that SQLite has to throw away is mentioned.
TEST(KeyValueStoreUnwritable, ProgressSurvivesALostOrDamagedJournal) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& wal)> harm;
        const char* level;  // what the next start reads
        bool logsDiscard;
    };
    const Case cases[] = {
        {"journal intact", [](const fs::path&) {}, Level13, false},
        {"journal lost", [](const fs::path& wal) { fs::remove(wal); }, Level12, false},
        {"journal cut short", [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) - 100); }, Level12, true},
        {"journal scribbled",
         [](const fs::path& wal) {
             std::fstream io(wal, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(200);
             io << RandomBytes(64);
         },
         Level12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveAndClose(dir.Path(), "level", Level12);
        KilledAfterJournalledSave(dir.Path(), "level", Level13);
        const fs::path wal = WithSuffix(StoreFile(dir.Path()), "-wal");
        c.harm(wal);

        Logged log;
        KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
        EXPECT_EQ(store.GetString("level"), c.level);
        EXPECT_EQ(log.Mentions("discarded"), c.logsDiscard);
        EXPECT_LE(log.lines.size(), 1u);
        EXPECT_EQ(fs::exists(wal) ? fs::file_size(wal) : 0u, 0u) << "the journal is emptied at start";
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(MovedAside(dir.Path()).empty());

        ASSERT_TRUE(store.SetString("level", Level12));
        EXPECT_EQ(fs::exists(wal) ? fs::file_size(wal) : 0u, 0u) << "the journal is emptied after a save";
    }
}

} // namespace
