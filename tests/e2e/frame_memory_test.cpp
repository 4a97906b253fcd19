// Offscreen, nothing but the swap paces a drawn run: the frames queued behind it must stay bounded,
// or a software rasteriser's queue, and the process, grow with every frame.
#include "run_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

long LineCount(const std::string& path) {
    std::ifstream f(path);
    long n = 0;
    for (std::string line; std::getline(f, line);) ++n;
    return n;
}

} // namespace

TEST(FrameMemory, HeadlessDrawnRunStaysFlatFromFrame300To3000WithoutMultisampling) {
    const std::string dir = e2e::TempDir("frame-memory");
    ASSERT_FALSE(dir.empty());
    const std::string times = dir + "/frames.txt";
    std::vector<std::string> args = {IRONSTRIDE_GAME_EXE, "--headless", "--mute", "--msaa", "1",
                                     "--width", "640", "--height", "360", "--fixed-dt", "0.0166667",
                                     "--frames", "3200", "--frame-times", times, "--data-dir", dir + "/data"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // The frame-times file counts the frames as they finish; resident sizes are read beside it.
    long at300 = -1, at3000 = -1;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(4);
         at3000 < 0 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const long frames = LineCount(times);
        if (at300 < 0 && frames >= 300) at300 = ResidentKiB(pid);
        if (frames >= 3000) at3000 = ResidentKiB(pid);
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            break;
        }
    }
    if (pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_GT(at300, 0) << "the run never reached frame 300";
    ASSERT_GT(at3000, 0) << "the run never reached frame 3000";
    // Unbounded, the queue added about 100 MiB over these frames at this size.
    EXPECT_LT(at3000 - at300, 24 * 1024) << "resident " << at300 << " KiB at frame 300, " << at3000
                                         << " KiB at frame 3000";
}
