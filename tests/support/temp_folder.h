#pragma once
// A fresh folder under the system's temporary directory ("ironstride-TAG-XXXXXX"), removed with
// everything in it when the object goes. Made with mkdtemp, so parallel test processes never share one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace support {

class TempFolder {
  public:
    explicit TempFolder(const std::string& tag) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("ironstride-" + tag + "-XXXXXX")).string();
        if (char* made = mkdtemp(pattern.data())) _path = made;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        if (_path.empty()) return;
        std::error_code ec;
        // A test may have taken its own permissions away to provoke a failure.
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(_path, ec);
    }

    const std::filesystem::path& path() const { return _path; }
    // Writes `text` to `relative` under the folder, making the folders on the way.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

  private:
    std::filesystem::path _path;
};

} // namespace support
