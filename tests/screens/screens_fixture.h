#pragma once
// A throw-away asset folder for templates written by a test, and a log capture.
#include "platform/app/log.h"
#include "platform/assets/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace screens_test {

class AssetFolder {
  public:
    AssetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironstride-screens-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) _path = made;
        db.AddRoot(_path);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    template <class T> platform::AssetRef<T> Write(const std::string& relative, const std::string& text) {
        auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        std::string error;
        auto asset = db.Load<T>(relative, &error);
        if (!asset) loadErrors.push_back(error);
        return asset;
    }
    platform::AssetDatabase db;
    std::vector<std::string> loadErrors;

  private:
    std::filesystem::path _path;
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
