// Cost of saving the game's three records, against a bare prepared-statement loop with the same
// durability settings. Each commit waits for an fsync, so the figures belong to the disk under the
// folder used: the system's temporary folder, or IRONSTRIDE_BENCH_DIR when set (point it at the
// disk the game would use; a tmpfs makes fsync free and the figures meaningless).
#include "platform/store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using platform::KeyValueStore;

// The game's three records. The numbers change every save: SQLite skips rewriting a row whose bytes
// are unchanged, and a commit with nothing written does no fsync, which would measure nothing.
struct Records {
    std::string level, sound, vibration;
    KeyValueStore::KeyText entries[3];

    const KeyValueStore::KeyText* Next(long n) {
        level = R"({"levelLoop":0,"levelNumber":)" + std::to_string(n) + R"(,"levelCount":0})";
        sound = R"({"SoundVolume":1.0,"MusicVolume":0.)" + std::to_string(n % 10) + "}";
        vibration = R"({"Volume":)" + std::to_string(n % 2) + "}";
        entries[0] = {"level", level};
        entries[1] = {"sound", sound};
        entries[2] = {"vibration", vibration};
        return entries;
    }
};

struct BenchDir {
    std::filesystem::path path;
    explicit BenchDir(const char* name) {
        const char* base = std::getenv("IRONSTRIDE_BENCH_DIR");
        path = (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
               ("ironstride-store-bench-" + std::string(name) + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~BenchDir() { std::filesystem::remove_all(path); }
};

void BM_SaveThreeRecordsOneBatch(benchmark::State& state) {
    BenchDir dir("batch");
    KeyValueStore store = KeyValueStore::Open(dir.path);
    Records records;
    long n = 0;
    for (auto _ : state)
        if (!store.SetStrings({records.Next(++n), 3})) state.SkipWithError("write failed");
}
BENCHMARK(BM_SaveThreeRecordsOneBatch)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime(); // fsync waits are not CPU time

void BM_SaveThreeRecordsThreeCommits(benchmark::State& state) {
    BenchDir dir("single");
    KeyValueStore store = KeyValueStore::Open(dir.path);
    Records records;
    long n = 0;
    for (auto _ : state) {
        const KeyValueStore::KeyText* entries = records.Next(++n);
        for (int i = 0; i < 3; ++i)
            if (!store.SetString(entries[i].key, entries[i].text)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveThreeRecordsThreeCommits)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime(); // fsync waits are not CPU time

// What a save costs the frame that makes it while another connection holds the write lock (a
// backup tool, a second copy of the game writing): the save fails at once and is retried later,
// instead of waiting for the lock.
void BM_SaveWhileTheDatabaseIsLocked(benchmark::State& state) {
    BenchDir dir("locked");
    KeyValueStore store = KeyValueStore::Open(dir.path, [](std::string_view) {});
    Records records;
    long n = 0;
    store.SetStrings({records.Next(++n), 3});
    sqlite3* holder = nullptr;
    sqlite3_open((dir.path / KeyValueStore::FileName).c_str(), &holder);
    sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto _ : state)
        if (store.SetStrings({records.Next(++n), 3})) state.SkipWithError("a locked save claimed success");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}
BENCHMARK(BM_SaveWhileTheDatabaseIsLocked)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick: the same table, pragmas and upsert, three rows in one transaction, nothing else.
void BM_RawPreparedLoopOneTransaction(benchmark::State& state) {
    BenchDir dir("raw");
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir.path / "raw.db").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *begin, *put, *commit;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv (key, text) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET text = "
                       "excluded.text",
                       -1, &put, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    Records records;
    long n = 0;
    for (auto _ : state) {
        const KeyValueStore::KeyText* entries = records.Next(++n);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (int i = 0; i < 3; ++i) {
            const KeyValueStore::KeyText& record = entries[i];
            sqlite3_bind_text(put, 1, record.key.data(), static_cast<int>(record.key.size()), SQLITE_STATIC);
            sqlite3_bind_text(put, 2, record.text.data(), static_cast<int>(record.text.size()),
                              SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(put);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_RawPreparedLoopOneTransaction)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime(); // fsync waits are not CPU time

} // namespace
