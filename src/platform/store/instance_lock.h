#pragma once
// One copy of the game per data folder: an advisory lock (flock) on a small file beside the
// database, held for as long as the store is open. The kernel drops it when the process dies, so a
// crashed or killed copy never leaves the folder locked.

#include <filesystem>

namespace platform::store_detail {

class InstanceLock {
  public:
    enum class State {
        Held,          // this store is the folder's only user
        HeldElsewhere, // another process (another copy of the game) holds it
        Unavailable    // no lock file can be made or opened (a read-only folder without one)
    };

    InstanceLock() = default;
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Never waits: a lock held elsewhere is reported at once. Locks are per open file, so a second
    // store on the same folder in this very process also sees HeldElsewhere.
    static InstanceLock Take(const std::filesystem::path& lockFile);

    State state() const { return _state; }

  private:
    int _fd = -1;
    State _state = State::Unavailable;
};

} // namespace platform::store_detail
