#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it at scope end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace store_test {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironstride-store-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) _path = made;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

} // namespace store_test
