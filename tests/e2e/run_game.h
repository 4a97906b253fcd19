#pragma once
// Runs the built game as a separate process and collects what it wrote.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

struct GameRun {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline GameRun RunGame(const std::vector<std::string>& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + Quote(IRONSTRIDE_GAME_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) run.output.append(buf, n);
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Starts the game in the background, for tests that act on it while it runs; returns its process id.
inline pid_t StartGame(const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::vector<char*> argv = {const_cast<char*>(IRONSTRIDE_GAME_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(IRONSTRIDE_GAME_EXE, argv.data());
        _exit(127);
    }
    return child;
}

// Exit code of a game started with StartGame; -1 when a signal killed it.
inline int WaitForGame(pid_t game) {
    int status = 0;
    waitpid(game, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadFile(const std::string& path);

// Waits up to `seconds` for `text` to appear in the file (a --log, written line by line).
inline bool WaitForText(const std::string& path, const std::string& text, double seconds = 60) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        usleep(50'000);
    }
    return false;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// One line of --trace: `FRAME Record.Event ARGS...`.
struct TraceLine {
    long frame = -1;
    std::string event; // "Record.Event"
    std::string args;  // the rest of the line, empty without arguments
};

inline std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> out;
    for (const std::string& line : Lines(ReadFile(path))) {
        std::istringstream in(line);
        TraceLine t;
        in >> t.frame >> t.event;
        std::getline(in >> std::ws, t.args);
        out.push_back(t);
    }
    return out;
}

// A content folder under tests/e2e/fixtures: "assets" is sound; "broken", "broken_template" and
// "broken_settings" each hold one fault.
inline std::string FixtureAssets(const std::string& name = "assets") {
    return std::string(IRONSTRIDE_SOURCE_DIR) + "/tests/e2e/fixtures/" + name;
}

// A fresh folder under the build tree for one test's files.
inline std::string TempDir(const std::string& name) {
    std::string dir = std::string(IRONSTRIDE_BINARY_DIR) + "/e2e-tmp/" + name;
    std::string cmd = "rm -rf " + Quote(dir) + " && mkdir -p " + Quote(dir);
    if (std::system(cmd.c_str()) != 0) return {};
    return dir;
}

} // namespace e2e
