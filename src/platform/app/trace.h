#pragma once
// The event trace: one line per raised game event, "FRAME Record.Event ARGS...", written to the file
// given with --trace. When no trace is open, Enabled() is a single load and nothing else runs.
#include <string>
#include <string_view>

namespace platform::trace {

extern bool g_enabled;
inline bool Enabled() { return g_enabled; }
bool Open(const char* path);
// False when a line could not be written or the file could not be closed (a full disk).
bool Close();
bool Failed(); // a write has failed since Open
bool Flush();  // writes what is buffered; false when anything could not be written
// `name` is "Record.Event"; `args` already formatted, space-separated (may be empty).
void Write(std::string_view name, std::string_view args);
// Tests read the trace in memory: lines also go to `sink` while it is set (and enable tracing).
using Sink = void (*)(std::string_view line, void* user);
void SetSink(Sink sink, void* user);

} // namespace platform::trace
