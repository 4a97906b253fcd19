#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it at scope end.
#include "support/temp_folder.h"

#include <filesystem>

namespace store_test {

class TempDir : public support::TempFolder {
  public:
    TempDir() : TempFolder("store") {}
    const std::filesystem::path& Path() const { return path(); }
};

} // namespace store_test
