#pragma once
// What the store tests do to the files of a data folder from outside the store.

#include "platform/store/store.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace store_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

inline fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// Damaged entries beside the main file, matching "store.db.damaged-*".
inline std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("store.db.damaged-", 0) == 0) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

struct Logged {
    std::vector<std::string> lines;
    platform::StoreLog Sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    bool Mentions(std::string_view words) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }
};

// Runs `body` in a child process that cannot bypass file permissions (root drops to "nobody", which
// is given `dir` and everything in it). Returns the child's exit status: 0 when every check in `body`
// held.
inline int RunUnprivileged(const fs::path& dir, const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (lchown(entry.path().c_str(), 65534, 65534) != 0) return 100;
        if (chown(dir.c_str(), 65534, 65534) != 0) return 101;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(102);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

} // namespace store_test
