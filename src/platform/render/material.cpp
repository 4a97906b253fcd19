/*
 * Builds textures from decoded files, single colours or raw pixels, and looks up a material's
 * named floats. Load and Solid both go through the constructor, which takes a fresh id and hands
 * the pixels to SetPixels, so its size check covers them too.
 */
#include "platform/render/material.h"

#include "platform/render/image_io.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> nextTextureId{1};

std::vector<uint8_t> Magenta(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 1] = 0;
        px[i + 2] = 255;
        px[i + 3] = 255;
    }
    return px;
}
} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : _id(nextTextureId++) {
    SetPixels(width, height, std::move(rgba));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    // The sides are already raised to at least 1, so 0 x 0 with no pixels expects 4 bytes and
    // becomes one magenta texel.
    if (rgba.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4)
        rgba = Magenta(_width, _height);
    _rgba = std::move(rgba);
    // The constructor passes here too, so a new texture starts at version 2.
    ++_version;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!detail::DecodeImageFile(path, w, h, px, error)) return nullptr;
    return std::make_shared<Texture>(w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::Solid(Color c) {
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{byte(c.x), byte(c.y), byte(c.z), byte(c.w)});
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = _floats.find(property);
    // A stored 0 is returned as it is; only an absent name yields the fallback.
    return it == _floats.end() ? fallback : it->second;
}

} // namespace platform
