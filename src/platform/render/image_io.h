#pragma once
// Private: image decoding and PNG writing through stb, kept out of the public headers.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

// Decodes to RGBA8, rows from the top.
bool DecodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string* error);
bool DecodeImageMemory(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string* error);
// RGBA8, rows from the top.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

} // namespace platform::detail
