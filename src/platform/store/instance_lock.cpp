#include "platform/store/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace platform::store_detail {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _state(std::exchange(other._state, State::Unavailable)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) close(_fd);
        _fd = std::exchange(other._fd, -1);
        _state = std::exchange(other._state, State::Unavailable);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (_fd >= 0) close(_fd); // releases the lock
}

InstanceLock InstanceLock::Take(const std::filesystem::path& lockFile) {
    InstanceLock lock;
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock works on a descriptor opened for reading, so a lock file left in a folder that has since
    // become read-only still tells two copies apart.
    if (fd < 0) fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return lock;
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        lock._fd = fd;
        lock._state = State::Held;
        return lock;
    }
    const bool elsewhere = errno == EWOULDBLOCK;
    close(fd);
    lock._state = elsewhere ? State::HeldElsewhere : State::Unavailable;
    return lock;
}

} // namespace platform::store_detail
