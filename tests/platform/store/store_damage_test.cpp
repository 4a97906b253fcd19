// A database file that cannot serve is moved aside intact and replaced by an empty store; an empty
// file is an empty store. (Files that are merely busy or unwritable: store_unwritable_test.cpp.)
#include "platform/store/store.h"

#include "platform/store/store_files.h"
#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using namespace store_test;

// A healthy store of several pages, closed (so checkpointed into the main file).
void MakeHealthyStore(const fs::path& file) {
    // Open takes the folder and picks the file name itself, so `file` has to be
    // KeyValueStore::FileName in that folder for the later damage to hit this store.
    KeyValueStore store = KeyValueStore::Open(file.parent_path());
    std::vector<std::string> keys, texts;
    for (int i = 0; i < 300; ++i) {
        keys.push_back("key" + std::to_string(i));
        // Text i is 200 copies of one letter, so key1 holds 200 times 'b'. Together the texts take
        // 60000 bytes, more than fourteen 4096-byte pages, which gives the cuts and scribbles
        // below real data to hit.
        texts.push_back(std::string(200, static_cast<char>('a' + i % 26)));
    }
    std::vector<KeyValueStore::KeyText> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({keys[i], texts[i]});
    store.SetStrings(entries);
}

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
         // An SQLite header is 100 bytes long, so 50 bytes keep its opening signature but lose the
         // rest.
         fs::resize_file(file, 50);
     }},
    {"cut at a page boundary",
     [](const fs::path& file) {
         MakeHealthyStore(file);
         // Integer division rounds half the size down to whole 4096-byte units: 77824 bytes give
         // 38912, then 9 units, then 36864. No page is torn, so only the missing pages show the
         // damage.
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096);
     }},
    {"scribbled pages",
     [](const fs::path& file) {
         MakeHealthyStore(file);
         std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
         // Opening with both in and out keeps the old content. The write covers bytes 4196 to
         // 10195, so the first 4096 bytes, header included, stay valid and the damage lies deeper
         // in the file.
         io.seekp(4096 + 100);
         io << RandomBytes(6000);
     }},
    {"someone else's table",
     [](const fs::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         // This is a sound SQLite database whose kv table lacks the store's key and text columns,
         // so only its schema gives it away.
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
        // Taken after the damage and before Open, so the comparison below covers exactly the bytes
        // the store found.
        const std::string original = ReadBytes(file);

        Logged log;
        {
            KeyValueStore store = KeyValueStore::Open(dir.Path(), log.Sink());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(store.IsPersistent());
            // The cases built from a healthy store did hold a text for key1; reading nothing shows
            // that the replacement starts empty instead of salvaging old entries.
            EXPECT_EQ(store.GetString("key1"), "");
            EXPECT_TRUE(store.SetString("level", "5"));
        }
        const auto aside = MovedAside(dir.Path());
        ASSERT_GE(aside.size(), 1u); // SQLite may have removed the journal already, else it went too
        // MovedAside sorts by name, so this relies on the main file's copy sorting ahead of a
        // journal's.
        EXPECT_EQ(ReadBytes(aside[0]), original);

        KeyValueStore reopened = KeyValueStore::Open(dir.Path(), log.Sink());
        // The log is shared by both opens, so a count still at one means the second open found
        // nothing to report.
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
        // The returned store is a temporary that closes at the end of this statement, so the next
        // round can overwrite the fresh database with new damage.
        KeyValueStore::Open(dir.Path(), [](std::string_view) {});
    }
    std::vector<std::string> contents;
    for (const auto& path : MovedAside(dir.Path()))
        contents.push_back(ReadBytes(path));
    // Names sort by their suffix, which need not follow the order of the damage, so the contents
    // are compared in sorted order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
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

} // namespace
