#include "platform/store/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform::store_detail {
namespace {

constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL) WITHOUT ROWID";

// An empty string_view may carry a null pointer, which SQLite would bind as SQL NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

Result Fail(sqlite3* db, int code, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {code, std::move(reason)};
}

// Runs a statement and returns the first column of its first row (empty for none).
Result QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    Result result = rc == SQLITE_OK ? Result{} : Fail(db, rc, sql);
    sqlite3_finalize(statement);
    return result;
}

// "file:" URI of a path, for the immutable flag; every byte but the unreserved ones is escaped.
std::string FrozenUri(const std::string& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

int StepOnce(sqlite3_stmt* statement) {
    if (!statement) return SQLITE_MISUSE;
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

} // namespace

bool IsDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
        return true;
    case SQLITE_ERROR: // a statement that does not fit the file: someone else's database under our name
        return true;
    default:
        return false;
    }
}

Result Connection::Prepare(bool withWrites) {
    struct {
        sqlite3_stmt** slot;
        const char* sql;
        bool write;
    } const statements[] = {
        {&_get, "SELECT text FROM kv WHERE key = ?1", false},
        {&_put, "INSERT INTO kv (key, text) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET text = excluded.text",
         true},
        {&_del, "DELETE FROM kv WHERE key = ?1", true},
        {&_begin, "BEGIN IMMEDIATE", true},
        {&_commit, "COMMIT", true},
        {&_rollback, "ROLLBACK", true},
    };
    for (const auto& s : statements) {
        if (s.write && !withWrites) continue;
        const int rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) return Fail(_db, rc, "preparing statements");
    }
    return {};
}

Result Connection::Open(const std::string& fileName, Access access) {
    Close();
    const bool readOnly = access != Access::ReadWrite;
    const bool isFile = fileName != ":memory:";
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    std::string name = fileName;
    if (access == Access::Frozen) {
        name = FrozenUri(fileName);
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    Result result;
    std::string journal, check;
    if (rc != SQLITE_OK) {
        result = Fail(_db, rc, "cannot open");
    } else if (!readOnly && isFile && sqlite3_db_readonly(_db, "main") == 1) {
        result = {SQLITE_READONLY, "the file cannot be written"};
    } else {
        // No busy handler: a lock held elsewhere fails the call at once instead of stalling the frame
        // that saves; the store retries at the next save.
        sqlite3_busy_timeout(_db, 0);
        if (!readOnly) {
            result = QueryText(_db, "PRAGMA journal_mode=WAL", journal);
            if (result.Ok()) result = QueryText(_db, "PRAGMA synchronous=FULL", check);
        }
        // Walks every page (the file is a few KB); a truncated or scribbled file fails here rather
        // than on the first save.
        if (result.Ok()) result = QueryText(_db, "PRAGMA quick_check", check);
        if (result.Ok() && check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' '); // one log line
            result = {SQLITE_CORRUPT, "integrity check: " + check};
        }
        if (result.Ok() && readOnly) {
            std::string tables;
            result = QueryText(_db, "SELECT count(*) FROM sqlite_schema WHERE name = 'kv'", tables);
            _hasTable = tables != "0";
        } else if (result.Ok()) {
            rc = sqlite3_exec(_db, SchemaSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) result = Fail(_db, rc, "creating the table");
        }
        if (result.Ok() && _hasTable) result = Prepare(!readOnly);
        if (result.Ok() && !readOnly && isFile && journal != "wal")
            result.reason = "journal mode stays '" + journal + "'"; // still atomic, just slower
    }
    if (!result.Ok()) Close();
    return result;
}

void Connection::Close() {
    for (sqlite3_stmt** s : {&_get, &_put, &_del, &_begin, &_commit, &_rollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
    _hasTable = true;
}

int Connection::Get(std::string_view key, std::string& text, bool& found) {
    found = false;
    if (!_db) return SQLITE_MISUSE;
    if (!_hasTable) return SQLITE_OK;
    int rc = BindText(_get, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const void* bytes = sqlite3_column_blob(_get, 0);
        const int size = sqlite3_column_bytes(_get, 0);
        text.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(size));
        found = true;
    }
    sqlite3_reset(_get);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Connection::PutAll(std::span<const KeyValueStore::KeyText> entries) {
    if (!_put) return SQLITE_READONLY;
    int rc = StepOnce(_begin);
    if (rc != SQLITE_OK) return rc;
    for (const KeyValueStore::KeyText& entry : entries) {
        rc = BindText(_put, 1, entry.key);
        if (rc == SQLITE_OK) rc = BindText(_put, 2, entry.text);
        if (rc == SQLITE_OK) rc = StepOnce(_put);
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = StepOnce(_commit);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(_db)) StepOnce(_rollback);
    return rc;
}

int Connection::Delete(std::string_view key) {
    if (!_del) return SQLITE_READONLY;
    int rc = BindText(_del, 1, key);
    return rc == SQLITE_OK ? StepOnce(_del) : rc;
}

int Connection::Checkpoint(int* walFrames) {
    if (!_db) return SQLITE_MISUSE;
    // Only a passive pass reports what the journal held; the truncating one resets the count first.
    // After a save nobody asks, which saves a pass: each costs two fsyncs (journal, main file).
    if (walFrames) {
        *walFrames = 0;
        const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, walFrames, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int Connection::PageSize() {
    std::string size;
    return _db && QueryText(_db, "PRAGMA page_size", size).Ok() ? std::atoi(size.c_str()) : 0;
}

std::string Connection::ErrorText(int code) const {
    if (_db && sqlite3_errcode(_db) == code) return sqlite3_errmsg(_db);
    return sqlite3_errstr(code);
}

} // namespace platform::store_detail
