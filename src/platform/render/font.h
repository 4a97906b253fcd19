#pragma once
// Text rasteriser shared by the 3D labels and the 2D UI: a glyph atlas baked once from a TrueType
// font, and the layout of a UTF-8 string into textured quads. No GL here; the atlas is a Texture.
#include "platform/math/math.h"
#include "platform/render/material.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom }; // of the whole block against the origin

struct GlyphQuad {
    Vec2 min, max;     // layout units (atlas pixels at the baked size), x right, y up
    Vec2 uvMin, uvMax; // atlas UVs of the min and max corners (v = 0 at the atlas' top row)
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vec2 min{0}, max{0}; // box of the text block (advance widths and line heights), layout units
    int lineCount = 0;
};

class FontAtlas {
  public:
    // The bold sans font the game uses everywhere.
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Bakes printable ASCII, Latin-1 and a few symbols at `pixelHeight` (one line's ascent to
    // descent). Costs a few milliseconds; bake once and share. nullptr with the reason on failure.
    static std::shared_ptr<FontAtlas> Load(const std::string& path = DefaultFontPath,
                                           float pixelHeight = 48.0f, std::string* error = nullptr);

    // '\n' starts a new line; characters outside the atlas draw as '?'. Lines are aligned within the
    // block by `align`; the block sits on the origin horizontally by `align` and vertically by `vertical`.
    TextLayout Layout(std::string_view utf8, TextAlign align = TextAlign::Left,
                      TextVerticalAlign vertical = TextVerticalAlign::Top) const;

    // White with coverage in alpha, so a text material's colour tints it.
    const TexturePtr& Atlas() const { return _atlas; }
    float PixelHeight() const { return _pixelHeight; }
    float Ascent() const { return _ascent; }   // above the baseline, layout units
    float Descent() const { return _descent; } // below the baseline, positive
    float LineHeight() const { return _lineHeight; }

    struct Impl;
    ~FontAtlas();

  private:
    FontAtlas() = default;
    std::unique_ptr<Impl> _impl;
    TexturePtr _atlas;
    float _pixelHeight = 0, _ascent = 0, _descent = 0, _lineHeight = 0;
};

using FontPtr = std::shared_ptr<FontAtlas>;

} // namespace platform
