// A writer process killed at random moments never loses a value it was told was saved and never
// leaves a damaged or half-written database.
#include "platform/store/store.h"

#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::KeyValueStore;
using store_test::TempDir;

std::string Record(const char* field, long value) {
    return std::string("{\"") + field + "\":" + std::to_string(value) + "}";
}

// The child: continues from what the store holds and writes increasing values until killed. Each
// step saves the three records in one batch, then a single key; after both report success the value
// goes down the pipe. Never returns.
[[noreturn]] void Writer(const std::filesystem::path& dir, int reportFd) {
    KeyValueStore store = KeyValueStore::Open(dir);
    const std::string counter = store.GetString("counter");
    long value = counter.empty() ? 0 : std::stol(counter);
    for (;;) {
        ++value;
        const std::string text = std::to_string(value);
        const std::string level = Record("levelNumber", value), sound = Record("SoundVolume", value);
        const KeyValueStore::KeyText batch[] = {{"counter", text}, {"level", level}, {"sound", sound}};
        if (!store.SetStrings(batch) || !store.SetString("single", text)) _exit(3);
        const std::string line = text + "\n";
        if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
    }
}

// The last complete line the child wrote before it died (0 for none).
long LastReported(int readFd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = read(readFd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<size_t>(n));
    const size_t end = all.rfind('\n');
    if (end == std::string::npos) return 0;
    const size_t previous = end == 0 ? std::string::npos : all.rfind('\n', end - 1);
    const size_t begin = previous == std::string::npos ? 0 : previous + 1;
    return std::stol(all.substr(begin, end - begin));
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(KeyValueStoreKill, KilledWriterKeepsEverySavedValueAndAConsistentFile) {
    TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A quarter of the kills land within the first 2 ms, while the child is still opening or creating
    // the file; the rest anywhere in the first 100 ms of a stream of saves, which spans several saves
    // even on a slow disk (each costs a few fsyncs: the commit, then copying it into the main file).
    std::uniform_int_distribution<int> early(0, 2000), late(0, 100000);
    constexpr int Rounds = 150;
    long previous = 0, previousSingle = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Writer(dir.Path(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(round % 4 == 0 ? early(random) : late(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with status " << WEXITSTATUS(status);
        const long reported = LastReported(fds[0]);
        close(fds[0]);

        const auto file = dir.Path() / KeyValueStore::FileName;
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(reported, 0);
            continue;
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
        std::vector<std::string> log;
        KeyValueStore store =
            KeyValueStore::Open(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });
        // The only thing worth saying is that the save the kill cut short was dropped.
        for (const std::string& line : log)
            ASSERT_NE(line.find("discarded and the last complete save kept"), std::string::npos) << line;
        const std::string counter = store.GetString("counter");
        const long saved = counter.empty() ? 0 : std::stol(counter);
        ASSERT_GE(saved, reported);
        ASSERT_GE(saved, previous);
        // The batch is all or nothing. The single key is written after it, so it holds a value from
        // between the last one reported and the batch's.
        EXPECT_EQ(store.GetString("level"), saved ? Record("levelNumber", saved) : "");
        EXPECT_EQ(store.GetString("sound"), saved ? Record("SoundVolume", saved) : "");
        const std::string singleText = store.GetString("single");
        const long single = singleText.empty() ? 0 : std::stol(singleText);
        EXPECT_GE(single, reported);
        EXPECT_GE(single, previousSingle);
        EXPECT_LE(single, saved);
        previousSingle = single;
        previous = saved;
    }
    // A save is three fsyncs; on a slow, busy disk a round may end before the first one is done.
    EXPECT_GT(previous, Rounds / 3) << "the writer made too little progress for the kills to mean much";
}

} // namespace
