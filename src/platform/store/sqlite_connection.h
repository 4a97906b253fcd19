#pragma once
// One SQLite connection to the store's table, with its statements prepared once. It knows the SQL,
// not the policy: store.cpp decides what a failure means for the player's progress.

#include "platform/store/store.h"

#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store_detail {

// Why an attempt failed: an SQLite result code (0 is success) and one line saying what was tried.
// On success `reason` may hold a remark worth logging.
struct Result {
    int code = 0;
    std::string reason;
    bool Ok() const { return code == 0; }
};

// True for results that mean the file cannot serve as our database at all: not a database,
// damaged pages, someone else's table under our name. Locks, a full disk, I/O errors and
// permissions are passing conditions, never damage: the file may hold the player's progress.
bool IsDamage(int code);

class Connection {
  public:
    enum class Access {
        ReadWrite,
        ReadOnly,
        // Read-only, taking the main file as all there is: no locks, no journal. For a read-only
        // folder where SQLite can neither find nor make its journal files; right only while the
        // journal is absent or empty.
        Frozen
    };

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // `fileName` is a path or ":memory:". Read-write creates the file and the table when missing;
    // read-only changes nothing on disk and reads a file without the table as empty. Leaves the
    // connection closed on failure.
    Result Open(const std::string& fileName, Access access);
    void Close();
    bool IsOpen() const { return _db != nullptr; }

    // 0 with `found` set, or an SQLite error code.
    int Get(std::string_view key, std::string& text, bool& found);
    // Every entry in one transaction, or none of them.
    int PutAll(std::span<const KeyValueStore::KeyText> entries);
    int Delete(std::string_view key);
    // Copies the journal's committed pages into the main file and empties the journal, so that the
    // progress no longer depends on the journal surviving. `walFrames`, when given, gets the number
    // of pages the journal held (after SQLite dropped any incomplete or damaged tail). Never waits
    // for a reader: with one present it copies what it can and returns SQLITE_BUSY.
    int Checkpoint(int* walFrames = nullptr);
    int PageSize();
    // SQLite's one-line explanation of the last failure on this connection, or of `code`.
    std::string ErrorText(int code) const;

  private:
    Result Prepare(bool withWrites);

    sqlite3* _db = nullptr;
    bool _hasTable = true; // false: a read-only file without our table, which reads as empty
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _del = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
};

} // namespace platform::store_detail
