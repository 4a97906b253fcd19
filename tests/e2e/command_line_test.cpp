// The command line from outside: flags that cannot work are errors with a non-zero exit, outputs
// that cannot be written end the run with an error, a screenshot without a frame is of the last
// frame, and the quit signals end the run with the quit save and a complete trace.
#include "run_game.h"

#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace e2e;

namespace {

bool Mentions(const GameRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

} // namespace

TEST(CommandLine, FlagsThatCannotWorkAndOutputsThatCannotBeWrittenAreErrors) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const std::string dir = TempDir("command_line_errors");
    const std::vector<std::string> run = {"--no-render", "--fixed-dt", "0.02", "--frames", "30", "--data-dir",
                                          dir + "/data"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const Case cases[] = {
        {{"--fixed-dt", "inf"}, 2, "--fixed-dt: bad value 'inf'"},
        {{"--fixed-dt", "1e30"}, 2, "--fixed-dt: bad value '1e30'"},
        {{"--fixed-dt", "0"}, 2, "--fixed-dt: bad value '0'"},
        {{"--no-render", "--screenshot", dir + "/s.png"}, 2, "cannot be used with --no-render"},
        {{"--screenshot-at", "5"}, 2, "--screenshot-at needs --screenshot FILE"},
        {with({"--input", dir}), 1, "a folder, not an input script"},
        {with({"--record-input", dir + "/missing/rec.txt"}), 1, "missing/rec.txt"},
        {with({"--audio-wave", dir + "/missing/a.wav"}), 1, "--audio-wave: cannot write"},
        {with({"--audio-wave", "/dev/full"}), 1, "--audio-wave"},
        {with({"--record-input", "/dev/full", "--autoplay"}), 1, "--record-input: /dev/full: write failed"},
        {with({"--trace", "/dev/full"}), 1, "--trace /dev/full: cannot be written"},
        {{"--headless", "--width", "160", "--height", "90", "--frames", "2", "--screenshot", dir + "/missing/s.png"},
         1,
         "screenshot " + dir + "/missing/s.png"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        GameRun r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(Mentions(r, c.says)) << r.output;
    }
}

// --screenshot alone is the run's last frame; --screenshot-at 1 is the first frame drawn.
TEST(CommandLine, ScreenshotAloneIsTheLastFrameAndFrameOneCanBeTaken) {
    const std::string dir = TempDir("command_line_screenshots");
    for (const std::vector<std::string>& which :
         {std::vector<std::string>{"--screenshot", dir + "/last.png"},
          std::vector<std::string>{"--screenshot", dir + "/first.png", "--screenshot-at", "1"}}) {
        std::vector<std::string> args = {"--headless", "--width", "160", "--height", "90", "--fixed-dt", "0.02",
                                         "--frames", "3", "--data-dir", dir + "/data"};
        args.insert(args.end(), which.begin(), which.end());
        GameRun r = RunGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_GT(std::filesystem::file_size(which[1]), 0u) << which[1];
    }
}

// A run ended by a signal (the system shutting down, Ctrl-C, a closed terminal) quits as a closed
// window does: the records are saved and the trace ends with that save.
TEST(CommandLine, QuitSignalsSaveAndCompleteTheTrace) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = TempDir("command_line_signal_" + std::to_string(signal));
        const std::string log = dir + "/game.log", trace = dir + "/trace.txt";
        const pid_t game = StartGame({"--no-render", "--fixed-dt", "0.02", "--data-dir", dir + "/data", "--log",
                                      log, "--trace", trace});
        // Signal once the game has loaded its records, mid-run.
        ASSERT_TRUE(WaitForText(log, "LoadStoreData Complete"));
        usleep(200'000);
        kill(game, signal);
        EXPECT_EQ(WaitForGame(game), 0) << "killed by the signal instead of quitting";
        EXPECT_NE(ReadFile(log).find(std::string("quitting on SIG") + sigabbrev_np(signal)), std::string::npos);

        const std::vector<TraceLine> lines = ReadTrace(trace);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.back().event, "StoreEvents.SaveDataByType") << "the trace ends with the quit save";
        const platform::KeyValueStore store = platform::KeyValueStore::Open(dir + "/data");
        EXPECT_EQ(store.GetString("level"),
                  R"({"levelLoop":0,"levelNumber":1,"levelCount":5,"levelStars":[]})");
        EXPECT_EQ(store.GetString("vibration"), R"({"Volume":1.0})");
    }
}
