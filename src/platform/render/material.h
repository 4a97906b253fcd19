#pragma once
// Textures and materials as plain data. The renderer uploads a texture on first use and again when its
// Version() changes; materials are read every frame, so changing a property costs nothing until draw.
#include "platform/math/math.h"
#include "platform/reflect/asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

template <class T> class TypeBuilder;
template <class E> class EnumBuilder;

class Texture : public Asset {
  public:
    // RGBA, 8 bits per channel, rows from the top. A pixel array of the wrong size is replaced by a
    // magenta image of the given size so the fault shows on screen instead of reading past the data.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // PNG, JPEG, TGA or BMP from disk; nullptr with the reason when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    // One colour, 1 x 1.
    static std::shared_ptr<Texture> Solid(Color color);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _rgba; }
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    bool linearFilter = true; // false: nearest texel, for pixel art and crisp UI sprites
    bool repeat = true;       // false: clamp to the edge
    bool mipmaps = true;

    uint64_t Id() const { return _id; }
    uint32_t Version() const { return _version; }

  private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _rgba;
    uint64_t _id;
    uint32_t _version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

enum class ShaderKind {
    Lit,         // directional light + ambient + fog; colour x texture x vertex colour; emissive
    Unlit,       // colour x texture x vertex colour, fogged, opaque
    Transparent, // like Unlit, alpha-blended, depth-tested without depth writes, drawn back to front
    Additive,    // like Transparent but adds light: flashes, muzzle fire, sparks
    Line,        // a path strip: v along the line; fades out the part already walked (see below)
};
void Describe(EnumBuilder<ShaderKind>& e);

// Line material: the named floats "Length" (world units of the whole line) and "Value" (0..1, how much
// of the line remains, measured from its end) drive it. The walked part (v < 1 - Value) fades out
// over "Fade" world units behind the walker (default 1); "DashLength" (world units, default 0 =
// solid) cuts the rest into dashes that travel "DashSpeed" units per second at clock "Time".

class Material : public Asset {
  public:
    Material() = default;
    explicit Material(ShaderKind kind) : shader(kind) {}
    // A copy is a separate material: per-renderer copies change their properties without touching
    // the shared original. Identity (the pointer) is what the renderer batches by.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color{1, 1, 1, 1};
    AssetRef<Texture> texture;  // none: white
    Vec2 textureScale{1, 1};    // UV multiplier, for tiling floors
    Color emissive{0, 0, 0, 0}; // rgb added after lighting; alpha unused
    bool doubleSided = false;   // no back-face culling
    int renderQueue = 0;        // within a pass, lower draws first (transparent passes only)

    void SetFloat(const std::string& property, float value) { _floats[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    bool HasFloat(const std::string& property) const { return _floats.count(property) != 0; }
    const std::map<std::string, float>& Floats() const { return _floats; }

    // As a JSON asset: {"$type": "Material", "shader": "Lit", "color": [r, g, b, a],
    // "texture": "textures/steel.png", "floats": {"Specular": 0.4}, ...} (fields as declared above).
    // Lit floats: "Specular" (highlight strength, 0 none), "Shininess" (its exponent, default 32),
    // "HighlightPerVertex" (non-zero: the highlight is worked out at the vertices, which is cheaper
    // per pixel and looks the same only on meshes divided finely for their distance).
    static void Describe(TypeBuilder<Material>& t);

  private:
    std::map<std::string, float> _floats;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace platform
