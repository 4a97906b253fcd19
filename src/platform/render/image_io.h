#pragma once
// Private: image decoding and PNG writing through stb, kept out of the public headers.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

// Larger images are refused before decoding: a small file can claim 16384 x 16384 pixels (1 GB of
// RGBA), and no phone's GPU takes a side above 8192. 4096 x 4096 pixels is 64 MB decoded.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096;

// Decodes to RGBA8, rows from the top. Fails on images past the limits above.
bool DecodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string* error);
bool DecodeImageMemory(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string* error);
// RGBA8, rows from the top.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

} // namespace platform::detail
