#pragma once
// The engine log: plain text lines to stderr and, when opened, to a file.
#include <string_view>

namespace platform::log {

void Info(std::string_view line);
void Error(std::string_view line);
// Also write every line to `path` (the game's --log flag). Returns false if it cannot be opened.
bool OpenFile(const char* path);
void CloseFile();
// Tests capture the log: every line goes to `sink` as well while it is set.
using Sink = void (*)(std::string_view line, bool isError, void* user);
void SetSink(Sink sink, void* user);

} // namespace platform::log
