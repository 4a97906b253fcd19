/*
 * Writes asset text into a temporary folder and loads it back through a database rooted there, so
 * tests go through real loading. A failed load returns an empty reference and adds its message to
 * loadErrors. The log capture gives the sink its own address, so it must not be moved while it
 * lives, and its destructor sets the sink to null.
 */
#pragma once
// A throw-away asset folder for templates written by a test, and a log capture.
#include "platform/app/log.h"
#include "platform/assets/assets.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace screens_test {

class AssetFolder {
  public:
    AssetFolder() { db.AddRoot(_folder.path()); }
    template <class T> platform::AssetRef<T> Write(const std::string& relative, const std::string& text) {
        _folder.Write(relative, text);
        std::string error;
        auto asset = db.Load<T>(relative, &error);
        if (!asset) loadErrors.push_back(error);
        return asset;
    }
    platform::AssetDatabase db;
    std::vector<std::string> loadErrors;

  private:
    support::TempFolder _folder{"screens"};
};

struct LogCapture {
    std::vector<std::string> errors;
    LogCapture() {
        platform::log::SetSink(
            [](std::string_view line, bool isError, void* user) {
                if (isError) static_cast<LogCapture*>(user)->errors.emplace_back(line);
            },
            this);
    }
    ~LogCapture() { platform::log::SetSink(nullptr, nullptr); }
};

} // namespace screens_test
