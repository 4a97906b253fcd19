#pragma once
// Persistent key-value store: one text per key, kept in an SQLite database file in a data folder.
//
// Durability: every write is committed before the call returns (WAL journal, synchronous=FULL), so a
// value reported as saved survives a killed process and a power loss; a process killed at any moment
// leaves each key with either its old or its new text. A commit costs one fsync of the journal
// (about a millisecond on an SSD, far more on cheap phone flash): batch related keys with SetStrings.
//
// A damaged or unusable database file is logged once, renamed aside with a ".damaged-<time>" suffix
// (kept, never deleted) and replaced by an empty store; Open never fails and never throws. When no
// file can be used at all (the folder cannot be created or written) the store falls back to memory:
// texts are kept for this run only and every write returns false.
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

class KeyValueStore {
  public:
    // Name of the database file inside the data folder.
    static constexpr std::string_view FileName = "store.db";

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

    // Each returns true once the change is committed (and durable, for a file-backed store). False
    // when the write failed, leaving the key as it was, or when the store fell back to memory.
    bool SetString(std::string_view key, std::string_view text);
    // All entries in one transaction: either every key takes its new text or none does. A key listed
    // twice keeps the later text. One commit, so saving several records costs about one SetString.
    bool SetStrings(std::span<const KeyText> entries);
    bool DeleteKey(std::string_view key);

    // False when the texts live in memory only (OpenInMemory, or no usable file).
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
