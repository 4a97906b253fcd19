/*
 * Sends each log or trace line to an optional file and an optional sink, with log lines also going
 * to stderr. Both halves keep their targets in file-level variables without a lock. The trace half
 * also remembers write failures, so that App::Run can turn them into a failing exit code.
 */
#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/scene/scene.h"

#include <cstdio>
#include <string>

namespace platform {
namespace log {
namespace {
FILE* g_file = nullptr;
Sink g_sink = nullptr;
void* g_sinkUser = nullptr;

void Emit(std::string_view line, bool isError) {
    std::fprintf(stderr, "%s%.*s\n", isError ? "error: " : "", int(line.size()), line.data());
    if (g_file) {
        std::fprintf(g_file, "%s%.*s\n", isError ? "error: " : "", int(line.size()), line.data());
        // Flushed per line, so the file is current even if the process dies; trace lines stay
        // buffered until Flush or Close.
        std::fflush(g_file);
    }
    if (g_sink) g_sink(line, isError, g_sinkUser);
}
} // namespace

void Info(std::string_view line) { Emit(line, false); }
void Error(std::string_view line) { Emit(line, true); }
bool OpenFile(const char* path) {
    CloseFile();
    g_file = std::fopen(path, "w");
    return g_file != nullptr;
}
void CloseFile() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}
void SetSink(Sink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}
} // namespace log

namespace trace {
bool g_enabled = false;
namespace {
FILE* g_file = nullptr;
bool g_failed = false;
Sink g_sink = nullptr;
void* g_sinkUser = nullptr;
void Refresh() { g_enabled = g_file || g_sink; }
} // namespace

bool Open(const char* path) {
    Close();
    g_file = std::fopen(path, "w");
    g_failed = false;
    Refresh();
    return g_file != nullptr;
}
bool Close() {
    // fclose comes first in the expression, so the file is closed even when a failure is already
    // recorded.
    if (g_file) g_failed = std::fclose(g_file) != 0 || g_failed;
    g_file = nullptr;
    Refresh();
    const bool ok = !g_failed;
    g_failed = false;
    return ok;
}
bool Flush() {
    if (g_file && std::fflush(g_file) != 0) g_failed = true;
    return !Failed();
}
bool Failed() {
    // A failing write shows in the stream's error flag once a buffer is flushed.
    return g_failed || (g_file && std::ferror(g_file));
}
void SetSink(Sink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
    Refresh();
}

void Write(std::string_view name, std::string_view args) {
    Scene* s = Scene::Current();
    // With no current scene the line is stamped frame 1. At frame 12, name "Hit" and args "a b"
    // give "12 Hit a b".
    std::string line = std::to_string(s ? s->time().frameCount : 1);
    line += ' ';
    line += name;
    if (!args.empty()) {
        line += ' ';
        line += args;
    }
    if (g_file) {
        // The newline joins the line for a single write and is removed again, because the sink
        // receives bare lines.
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), g_file);
        line.pop_back();
    }
    if (g_sink) g_sink(line, g_sinkUser);
}
} // namespace trace

} // namespace platform
