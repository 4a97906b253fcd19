#include "platform/store/store.h"

#include "platform/store/instance_lock.h"
#include "platform/store/move_aside.h"
#include "platform/store/sqlite_connection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;
using store_detail::Connection;
using store_detail::InstanceLock;
using store_detail::Result;

void LogToStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::uintmax_t SizeOrZero(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// Two things worth saying at one open go on one line.
std::string Join(const std::string& first, const std::string& second) {
    return first.empty() ? second : first + "; " + second;
}

// SQLite's header and per-page frame header in a WAL file, bytes.
constexpr std::uintmax_t WalHeaderBytes = 32, WalFrameHeaderBytes = 24;

} // namespace

struct KeyValueStore::Impl {
    StoreAccess access = StoreAccess::Memory;
    bool readsFail = false; // None because the file is there but could not be read
    bool otherCopy = false; // another copy of the game holds the folder: this store never writes
    fs::path dataDir;       // empty for a memory store, or when none was given
    fs::path file;
    std::string why; // why the store is not ReadWrite, for the lines of failed writes
    Connection connection;
    InstanceLock lock;
    StoreLog log;

    void Log(const std::string& line) const { log(line); }

    void SetUnwritable(StoreAccess to, std::string reason) {
        access = to;
        why = std::move(reason);
    }

    // Opens the folder's file for reading and writing, or settles for reading it, or for nothing.
    // Returns the line explaining a store that is not ReadWrite (or a remark); empty otherwise.
    std::string Attach() {
        connection.Close();
        readsFail = false;
        if (dataDir.empty()) {
            SetUnwritable(StoreAccess::None, "no data folder");
            return "store: no data folder given; progress cannot be saved";
        }
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (!fs::is_directory(dataDir, ec)) {
            SetUnwritable(StoreAccess::None, "the data folder cannot be made");
            return "store: cannot make the data folder " + dataDir.string() + "; progress cannot be saved";
        }
        file = dataDir / FileName;
        if (lock.state() != InstanceLock::State::Held) lock = InstanceLock::Take(dataDir / LockFileName);
        if (lock.state() == InstanceLock::State::HeldElsewhere) {
            otherCopy = true;
            return SettleForReading("another copy of the game is using " + dataDir.string(),
                                    "progress made in this copy will not be saved");
        }

        const auto status = fs::status(file, ec); // a link to a file elsewhere is honoured
        if (fs::exists(status) && !fs::is_regular_file(status))
            return Replace("something other than a file is in its place");
        const std::uintmax_t walBytes = SizeOrZero(WithSuffix(file, "-wal"));
        MatchJournalPermissions();
        Result result = connection.Open(file.string(), Connection::Access::ReadWrite);
        if (result.Ok()) {
            SetUnwritable(StoreAccess::ReadWrite, {});
            std::string line = CheckJournal(walBytes);
            if (!result.reason.empty()) line = Join(line, "store: " + file.string() + ": " + result.reason);
            return line;
        }
        if (store_detail::IsDamage(result.code)) return Replace(result.reason);
        return SettleForReading("cannot write " + file.string() + " (" + result.reason + ")",
                                "progress cannot be saved");
    }

    // SQLite gives its journal files the main file's permissions when it makes them, so a file
    // that was read-only leaves read-only journal files behind, which would keep it from being
    // written once it is writable again.
    void MatchJournalPermissions() const {
        std::error_code ec;
        const fs::perms mode = fs::status(file, ec).permissions();
        if (ec || ::access(file.c_str(), W_OK) != 0) return;
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path companion = WithSuffix(file, suffix);
            if (fs::is_regular_file(fs::symlink_status(companion, ec)) && ::access(companion.c_str(), W_OK) != 0)
                fs::permissions(companion, mode, ec);
        }
    }

    std::string SettleForReading(const std::string& problem, const std::string& consequence) {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            SetUnwritable(StoreAccess::None, problem);
            return "store: " + problem + "; " + consequence;
        }
        Result result = connection.Open(file.string(), Connection::Access::ReadOnly);
        // SQLite reads a journalled file only where it can find or make its journal files (not in
        // a read-only folder, not on a full disk). Without a journal the main file is all there is,
        // and no other copy of the game is there to change it while it is read.
        const int primary = result.code & 0xff;
        if (!result.Ok() && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && !otherCopy &&
            SizeOrZero(WithSuffix(file, "-wal")) == 0)
            result = connection.Open(file.string(), Connection::Access::Frozen);
        if (result.Ok()) {
            SetUnwritable(StoreAccess::ReadOnly, problem);
            return "store: " + problem + "; the saved progress is read, but " + consequence;
        }
        SetUnwritable(StoreAccess::None, problem);
        // A damaged file holds nothing to protect; one that merely cannot be read might.
        readsFail = !store_detail::IsDamage(result.code);
        return "store: " + problem + " and cannot read it either (" + result.reason +
               "); progress cannot be loaded or saved";
    }

    // Moves the damaged file aside and starts an empty one in its place.
    std::string Replace(const std::string& reason) {
        connection.Close();
        std::string error;
        const fs::path aside = store_detail::MoveAside(file, error);
        if (aside.empty()) {
            SetUnwritable(StoreAccess::None, "the file is damaged");
            return "store: " + file.string() + " is damaged (" + reason + ") and cannot be moved aside (" + error +
                   "); progress cannot be saved";
        }
        const Result result = connection.Open(file.string(), Connection::Access::ReadWrite);
        if (!result.Ok()) {
            SetUnwritable(StoreAccess::None, "a new file cannot be made");
            return "store: " + file.string() + " is damaged (" + reason + "), moved aside to " + aside.string() +
                   ", but a new store cannot be made (" + result.reason + "); progress cannot be saved";
        }
        SetUnwritable(StoreAccess::ReadWrite, {});
        return "store: " + file.string() + " is damaged (" + reason + "); moved aside to " + aside.string() +
               " and started empty";
    }

    // A journal left by a killed process holds its last saves; SQLite keeps the complete ones and
    // silently drops an unfinished or damaged tail, which is worth a line. The journal is then
    // emptied into the main file.
    std::string CheckJournal(std::uintmax_t walBytes) {
        int frames = 0;
        const int rc = connection.Checkpoint(&frames);
        const auto pageBytes = static_cast<std::uintmax_t>(connection.PageSize());
        const std::uintmax_t kept =
            frames > 0 ? WalHeaderBytes + static_cast<std::uintmax_t>(frames) * (pageBytes + WalFrameHeaderBytes)
                       : WalHeaderBytes;
        std::string line;
        if (walBytes > kept)
            line = "store: " + file.string() + "-wal held an unfinished or damaged save (" +
                   std::to_string(walBytes - kept) + " of " + std::to_string(walBytes) +
                   " bytes); it was discarded and the last complete save kept";
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
            line = Join(line, "store: cannot empty the journal: " + connection.ErrorText(rc));
        return line;
    }

    // A store that could not write tries again: the disk may have room now, the file may have
    // become writable. Another copy's folder stays off limits for this store's whole life.
    bool Writable() {
        if (access == StoreAccess::ReadWrite || access == StoreAccess::Memory) return true;
        if (otherCopy) return false;
        const std::string before = why;
        const std::string line = Attach();
        if (access == StoreAccess::ReadWrite) {
            Log("store: " + file.string() + " can be written again");
            if (!line.empty()) Log(line);
            return true;
        }
        if (why != before) Log(line); // a new reason, said once
        return false;
    }

    void LogFailure(const char* what, std::string_view key, const std::string& reason) const {
        std::string line = "store: ";
        line += what;
        line += " '";
        line += key;
        line += "' failed: ";
        line += reason;
        Log(line);
    }

    template <class Op> bool Write(const char* what, std::string_view key, Op op) {
        if (!Writable()) {
            LogFailure(what, key, "progress cannot be saved (" + why + ")");
            return false;
        }
        const int rc = op(connection);
        if (rc != SQLITE_OK) {
            LogFailure(what, key, connection.ErrorText(rc));
            return false;
        }
        if (access == StoreAccess::ReadWrite) {
            // The save is committed to the journal; copying it into the main file is what lets it
            // survive a lost journal. A reader in the way (BUSY) only delays that to the next save.
            const int copied = connection.Checkpoint();
            if (copied != SQLITE_OK && (copied & 0xff) != SQLITE_BUSY)
                Log("store: saved, but cannot empty the journal into " + file.string() + ": " +
                    connection.ErrorText(copied));
        }
        return true;
    }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

KeyValueStore KeyValueStore::Open(const std::filesystem::path& dataDir, StoreLog log) {
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log) : StoreLog(LogToStderr);
    impl->dataDir = dataDir;
    const std::string line = impl->Attach();
    if (!line.empty()) impl->Log(line);
    return KeyValueStore(std::move(impl));
}

KeyValueStore KeyValueStore::OpenInMemory(StoreLog log) {
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log) : StoreLog(LogToStderr);
    const Result result = impl->connection.Open(":memory:", Connection::Access::ReadWrite);
    if (!result.Ok()) impl->Log("store: cannot open a memory store: " + result.reason);
    return KeyValueStore(std::move(impl));
}

StoreRead KeyValueStore::Read(std::string_view key, std::string& text) const {
    Impl& s = *_impl;
    if (!s.connection.IsOpen()) return s.readsFail ? StoreRead::Unreadable : StoreRead::Absent;
    std::string value;
    bool found = false;
    const int rc = s.connection.Get(key, value, found);
    if (rc != SQLITE_OK) {
        s.LogFailure("reading", key, s.connection.ErrorText(rc));
        return StoreRead::Unreadable;
    }
    if (!found) return StoreRead::Absent;
    text = std::move(value);
    return StoreRead::Found;
}

std::string KeyValueStore::GetString(std::string_view key) const {
    std::string text;
    Read(key, text);
    return text;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::string text;
    return Read(key, text) == StoreRead::Found;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view text) {
    const KeyText entry[] = {{key, text}};
    return SetStrings(entry);
}

bool KeyValueStore::SetStrings(std::span<const KeyText> entries) {
    if (entries.empty()) return _impl->Writable();
    return _impl->Write("writing", entries.front().key, [&](Connection& c) { return c.PutAll(entries); });
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    return _impl->Write("deleting", key, [&](Connection& c) { return c.Delete(key); });
}

StoreAccess KeyValueStore::Access() const {
    return _impl->access;
}

bool KeyValueStore::IsPersistent() const {
    return _impl->access == StoreAccess::ReadWrite;
}

const std::filesystem::path& KeyValueStore::FilePath() const {
    return _impl->file;
}

} // namespace platform
