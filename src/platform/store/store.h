#pragma once
// Persistent key-value store: one text per key, kept in an SQLite database file in a data folder.
//
// Durability: every write is committed before the call returns (WAL journal, synchronous=FULL) and
// then checkpointed into the main file, so a value reported as saved survives a killed process, a
// power loss and a lost or damaged journal; a process killed at any moment leaves each key with
// either its old or its new text. A save costs three fsyncs (the commit; then journal and main file
// for the copy): a few milliseconds on an SSD, more on cheap phone flash. Batch related keys with
// SetStrings.
//
// The player's progress is never thrown away for a passing condition:
// - A damaged file (not a database, damaged pages, someone else's table) is logged once, renamed
//   aside with a ".damaged-<time>" suffix (kept, never deleted) and replaced by an empty store.
// - A file that can be read but not written (read-only file or folder, full disk, I/O errors) is
//   read; writes fail and every later write tries to open it for writing again.
// - A file that cannot be read at all (permissions) is left alone: reads report it unreadable, so
//   that the caller does not save defaults over the progress it could not see.
// - A second store on the same folder (another copy of the game) finds the folder locked: it reads
//   what the first has saved and never writes, for as long as it is open.
// - A locked database never makes a call wait: the write fails at once and can be retried.
// Each of these is logged once, when the store opens; each failed write is logged too. Open never
// fails and never throws.
//
// One thread at a time: a store is not safe for concurrent calls. Keys and texts are byte strings;
// an empty key and an empty text are ordinary values.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Receives one line per problem (damaged file moved aside, failed write...). Without one, lines go to
// stderr.
using StoreLog = std::function<void(std::string_view line)>;

enum class StoreAccess {
    ReadWrite, // the file is read and written
    ReadOnly,  // the file is read; writes fail (retried, unless another copy holds the folder)
    None,      // no file could be used; writes fail (retried, likewise)
    Memory     // OpenInMemory: reads and writes work and vanish with the store
};

enum class StoreRead { Found, Absent, Unreadable };

class KeyValueStore {
  public:
    // Name of the database file inside the data folder.
    static constexpr std::string_view FileName = "store.db";
    // Held (flock) by the open store: a second copy of the game on the folder sees it taken.
    static constexpr std::string_view LockFileName = "store.lock";

    struct KeyText {
        std::string_view key;
        std::string_view text;
    };

    // Opens (creating the folder and file when missing) the store in `dataDir`.
    static KeyValueStore Open(const std::filesystem::path& dataDir, StoreLog log = {});
    // A store that lives in memory only; writes succeed and vanish with the object. For tests and
    // tools that must not touch the user's data.
    static KeyValueStore OpenInMemory(StoreLog log = {});

    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    ~KeyValueStore();

    // The text under `key`, or an empty text when the key is absent or cannot be read.
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // Tells an absent key from one that could not be read (an I/O error, a file that cannot be
    // opened); `text` is set only when Found.
    StoreRead Read(std::string_view key, std::string& text) const;

    // Each returns true once the change is committed (and durable, for a file-backed store). False
    // when the write failed (logged), leaving the key as it was. A store that is not ReadWrite first
    // tries to become so, unless another copy of the game holds the folder.
    bool SetString(std::string_view key, std::string_view text);
    // All entries in one transaction: either every key takes its new text or none does. A key listed
    // twice keeps the later text. One commit, so saving several records costs about one SetString.
    bool SetStrings(std::span<const KeyText> entries);
    bool DeleteKey(std::string_view key);

    StoreAccess Access() const;
    // True when writes reach the file now (Access() is ReadWrite).
    bool IsPersistent() const;
    // The database file; empty for a memory-only store.
    const std::filesystem::path& FilePath() const;

  private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// The user data folder for the game's files (SDL's preference path for "Ironstride"), created when
// missing; empty when the platform cannot give one. `--data-dir` replaces it.
std::filesystem::path DefaultDataDir();

} // namespace platform
