/*
 * Exercises the key-value store in ordinary use, through its public calls and real files in
 * temporary folders. Tests of persistence write in an inner scope, let the store close there, and
 * open a second one on the same folder, so the values they read back come from disk and not from
 * the first object. The remaining tests cover the two kinds of store without a file: one asked for
 * in memory, whose writes succeed, and one that fell back to memory, whose writes report failure.
 */
#include "platform/store/store.h"

#include "platform/store/store_files.h"
#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::KeyValueStore;
using store_test::Logged;
using store_test::TempDir;

// Reads the first column of the first row through a separate read-only connection, so the answer
// comes from the file and not from the store's own connection. The text is copied before finalize
// because SQLite frees it with the statement. A statement that cannot be prepared or gives no row
// yields an empty string.
std::string Pragma(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

TEST(KeyValueStore, TextsSurviveReopenAndMissingKeysReadEmpty) {
    TempDir dir;
    const auto dataDir = dir.Path() / "nested" / "data"; // made on demand
    Logged log;
    {
        KeyValueStore store = KeyValueStore::Open(dataDir, log.Sink());
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.FilePath(), dataDir / KeyValueStore::FileName);
        // A missing key and an empty text both read as "", so HasKey is what tells them apart.
        EXPECT_EQ(store.GetString("level"), "");
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_TRUE(store.SetString("level", R"({"levelLoop":0,"levelNumber":4,"levelCount":0})"));
        EXPECT_TRUE(store.SetString("sound", "first"));
        EXPECT_TRUE(store.SetString("sound", "second"));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        // Deleting a key that was never stored counts as success: the result says the key is
        // absent, not that a row was removed.
        EXPECT_TRUE(store.DeleteKey("never-there"));
    }
    KeyValueStore store = KeyValueStore::Open(dataDir, log.Sink());
    EXPECT_EQ(store.GetString("level"), R"({"levelLoop":0,"levelNumber":4,"levelCount":0})");
    EXPECT_EQ(store.GetString("sound"), "second");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("gone"), "");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // The durability settings are the file's, not just the connection's: WAL is recorded in the header.
    EXPECT_EQ(Pragma(store.FilePath(), "PRAGMA journal_mode"), "wal");
}

// Keys and texts are data, never SQL, and are kept byte for byte, including empty ones and NULs.
TEST(KeyValueStore, KeysAndTextsAreKeptByteForByte) {
    TempDir dir;
    // The explicit lengths keep the NULs: "nul\0inside" is 3 + 1 + 6 = 10 bytes, while a plain
    // literal would stop after "nul". The last text is 1 << 20 = 1048576 bytes, far larger than a
    // database page.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty key"},
        {"empty text", ""},
        {"'; DROP TABLE kv; --", "\"); DELETE FROM kv; --"},
        {"?1", "?2"},
        {std::string("nul\0inside", 10), std::string("a\0b\0", 4)},
        {"\xff\xfe not utf-8", "\xc3\x28 also not"},
        {"long", std::string(1 << 20, 'x')},
    };
    {
        KeyValueStore store = KeyValueStore::Open(dir.Path());
        for (const auto& [key, text] : cases)
            ASSERT_TRUE(store.SetString(key, text)) << key;
        // A prefix of a key with a NUL is a different key.
        EXPECT_FALSE(store.HasKey("nul"));
    }
    KeyValueStore store = KeyValueStore::Open(dir.Path());
    for (const auto& [key, text] : cases) {
        // Needed beside the text comparison: for the key "empty text" a lost entry would also read
        // as "".
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetString(key), text) << key;
    }
    // SQLite binds a null pointer as NULL, not as an empty string, so this input must still
    // address the "" key. That key held "empty key" until now, so reading "" below proves the
    // overwrite.
    EXPECT_TRUE(store.SetString(std::string_view{}, std::string_view{})); // null data pointers
    EXPECT_TRUE(store.HasKey(""));
    EXPECT_EQ(store.GetString(""), "");
}

TEST(KeyValueStore, BatchWritesEveryKeyAndTheLaterOfTwins) {
    TempDir dir;
    {
        KeyValueStore store = KeyValueStore::Open(dir.Path());
        ASSERT_TRUE(store.SetString("sound", "old"));
        const KeyValueStore::KeyText records[] = {
            {"level", "L"}, {"sound", "S1"}, {"vibration", "V"}, {"sound", "S2"}};
        // "sound" goes from "old" through S1 to S2, so array order decides between duplicates
        // within a batch.
        EXPECT_TRUE(store.SetStrings(records));
        EXPECT_TRUE(store.SetStrings({}));
    }
    KeyValueStore store = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(store.GetString("level"), "L");
    EXPECT_EQ(store.GetString("sound"), "S2");
    EXPECT_EQ(store.GetString("vibration"), "V");
}

TEST(KeyValueStore, MemoryStoreWorksAndTouchesNoFile) {
    KeyValueStore store = KeyValueStore::OpenInMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_TRUE(store.SetString("k", "v"));
    const KeyValueStore::KeyText batch[] = {{"a", "1"}, {"b", "2"}};
    EXPECT_TRUE(store.SetStrings(batch));
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_EQ(store.GetString("b"), "2");
    // Each in-memory store is separate: a second one does not see the "k" written above.
    EXPECT_TRUE(KeyValueStore::OpenInMemory().GetString("k").empty());
}

// When the data folder cannot be had the game still runs, but no write claims to be saved, and the
// user's file that blocks the folder is left alone.
TEST(KeyValueStore, UnusableDataFolderFallsBackToMemoryAndReportsWritesUnsaved) {
    TempDir dir;
    const auto blocker = dir.Path() / "data";
    std::ofstream(blocker) << "a user's file";
    // The three paths fail differently: a regular file stands where the folder should be, a parent
    // of the folder is a regular file, and the path is empty.
    for (const std::filesystem::path& dataDir : {blocker, blocker / "below", std::filesystem::path()}) {
        Logged log;
        KeyValueStore store = KeyValueStore::Open(dataDir, log.Sink());
        EXPECT_EQ(log.lines.size(), 1u) << dataDir;
        EXPECT_FALSE(store.IsPersistent());
        // Unlike a store from OpenInMemory, the fallback refuses writes, so a caller is not told
        // that progress is saved when it would vanish on exit.
        EXPECT_FALSE(store.SetString("level", "5"));
        EXPECT_EQ(store.GetString("level"), ""); // a failed write leaves the key as it was
        const KeyValueStore::KeyText batch[] = {{"a", "1"}};
        EXPECT_FALSE(store.SetStrings(batch));
    }
    std::ifstream in(blocker);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a user's file");
}

TEST(KeyValueStore, DefaultDataDirIsAUsableFolder) {
    TempDir dir;
    // Must come before DefaultDataDir, which is expected to follow this variable; the final 1
    // replaces a value already set.
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1); // keep the user's real folder out of it
    const auto dataDir = platform::DefaultDataDir();
    ASSERT_FALSE(dataDir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // path starts with the temporary folder.
    EXPECT_EQ(dataDir.string().rfind(dir.Path().string(), 0), 0u) << dataDir;
    EXPECT_TRUE(KeyValueStore::Open(dataDir).SetString("k", "v"));
    unsetenv("XDG_DATA_HOME");
}

} // namespace
