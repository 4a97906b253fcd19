/*
 * Bakes a fixed set of characters from a TrueType file into one texture, then lays out UTF-8 text
 * as quads that sample it. Loading packs the glyphs, records the slot of each code point and
 * converts the font's metrics to pixels. Layout reads those tables, placing glyphs line by line
 * with y up and the first baseline at 0, and shifts the quads for alignment once the widest line
 * is known.
 */
#include "platform/render/font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <unordered_map>

namespace platform {

namespace {

struct Range {
    int first, count;
};
// ASCII, Latin-1, dashes, bullet, ellipsis, euro, arrows.
constexpr Range ranges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2022, 1},
                            {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}};

// One code point from UTF-8; malformed bytes read as U+FFFD and advance by one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of continuation bytes; -1 marks a stray
    // continuation byte or an invalid lead. A sequence cut off by the end of the text is malformed
    // too.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits. The euro sign E2 82 AC has extra 2 and mask 0x0F, so
    // cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

} // namespace

struct FontAtlas::Impl {
    // Must outlive `info` and stay unmodified: stb_truetype keeps a pointer into these bytes and
    // reads them again for glyph lookup and kerning.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 1;
    int atlasW = 0, atlasH = 0;
    std::vector<stbtt_packedchar> packed;    // all ranges back to back
    std::unordered_map<uint32_t, int> index; // code point -> packed slot

    int Slot(uint32_t cp) const {
        auto it = index.find(cp);
        if (it != index.end()) return it->second;
        // '?' lies in the first range, so after loading this lookup succeeds for any code point
        // outside the atlas.
        return index.at('?');
    }
};

FontAtlas::~FontAtlas() = default;

std::shared_ptr<FontAtlas> FontAtlas::Load(const std::string& path, float pixelHeight, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<FontAtlas> {
        if (error) *error = "font '" + path + "': " + why;
        return nullptr;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot open the file");
    auto impl = std::make_unique<Impl>();
    impl->ttf.assign(std::istreambuf_iterator<char>(file), {});
    if (impl->ttf.empty() ||
        !stbtt_InitFont(&impl->info, impl->ttf.data(), stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0)))
        return fail("not a TrueType font");
    pixelHeight = Clamp(pixelHeight, 6.0f, 256.0f);
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, pixelHeight);

    int total = 0;
    for (const Range& r : ranges)
        total += r.count;
    // Sized in full before the loop below, because each pack range keeps a raw pointer into this
    // vector and a later resize would leave it dangling.
    impl->packed.resize(static_cast<size_t>(total));
    std::vector<stbtt_pack_range> packRanges;
    int offset = 0;
    for (const Range& r : ranges) {
        stbtt_pack_range pr{};
        pr.font_size = pixelHeight;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = impl->packed.data() + offset;
        packRanges.push_back(pr);
        // Slots follow the order of `ranges`: 'A' (65) gets slot 33, and U+2013 gets 95 + 96 =
        // 191.
        for (int k = 0; k < r.count; ++k)
            impl->index[static_cast<uint32_t>(r.first + k)] = offset + k;
        offset += r.count;
    }

    // Grow the atlas until everything fits: 2x horizontal oversampling keeps small text sharp.
    std::vector<unsigned char> coverage;
    bool packedAll = false;
    // Each attempt starts from a cleared bitmap and rewrites the packed slots, so they match the
    // last size tried, which Layout needs for its texture coordinates.
    for (int side = 256; side <= 4096 && !packedAll; side *= 2) {
        impl->atlasW = impl->atlasH = side;
        coverage.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        // The one-pixel padding keeps filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) return fail("out of memory");
        stbtt_PackSetOversampling(&pc, 2, 1);
        packedAll = stbtt_PackFontRanges(&pc, impl->ttf.data(), 0, packRanges.data(),
                                         static_cast<int>(packRanges.size())) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!packedAll) return fail("glyphs do not fit a 4096 x 4096 atlas");

    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // Colour is white even where coverage is zero, so filtering at glyph edges blends only
        // alpha and brings in no dark fringe.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &lineGap);
    std::shared_ptr<FontAtlas> font(new FontAtlas());
    font->_pixelHeight = pixelHeight;
    font->_ascent = static_cast<float>(ascent) * impl->scale;
    // The font gives descent as a negative number below the baseline; it is stored as a positive
    // distance.
    font->_descent = static_cast<float>(-descent) * impl->scale;
    font->_lineHeight = static_cast<float>(ascent - descent + lineGap) * impl->scale;
    font->_atlas = std::make_shared<Texture>(impl->atlasW, impl->atlasH, std::move(rgba));
    font->_atlas->repeat = false;
    font->_atlas->mipmaps = true; // labels shrink with distance
    font->_impl = std::move(impl);
    return font;
}

TextLayout FontAtlas::Layout(std::string_view utf8, TextAlign align, TextVerticalAlign vertical) const {
    TextLayout out;
    const Impl& im = *_impl;
    // A line owns the quads from firstQuad up to the next line's firstQuad; an empty line shares
    // its index with the one after it.
    struct Line {
        size_t firstQuad;
        float width;
    };
    // Starting with one line means empty text still reports a line count of 1 and one line's
    // height, with zero width.
    std::vector<Line> lines{{0, 0}};
    float x = 0;
    int previousGlyph = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp == '\n') {
            lines.back().width = x;
            lines.push_back({out.quads.size(), 0});
            x = 0;
            previousGlyph = 0;
            continue;
        }
        // Skipped so that a CR LF pair breaks the line once.
        if (cp == '\r') continue;
        int glyph = stbtt_FindGlyphIndex(&im.info, static_cast<int>(cp));
        // Packed glyphs carry only their own advance, so kerning is added here. Glyph 0 means the
        // font lacks the character, and the reset at a newline stops kerning across lines.
        if (previousGlyph && glyph)
            x += static_cast<float>(stbtt_GetGlyphKernAdvance(&im.info, previousGlyph, glyph)) * im.scale;
        previousGlyph = glyph;
        float penX = x, penY = 0;
        stbtt_aligned_quad q;
        // Moves penX on by the glyph's advance. The last argument, 0, leaves positions unrounded.
        stbtt_GetPackedQuad(im.packed.data(), im.atlasW, im.atlasH, im.Slot(cp), &penX, &penY, &q, 0);
        const float baseline = -static_cast<float>(lines.size() - 1) * _lineHeight;
        // stb's y runs down, so y and t are both flipped: with baseline 0, y0 = -20 and y1 = 4
        // become a quad from -4 to 20, its lower edge paired with t1.
        if (q.x1 > q.x0 && q.y1 > q.y0) // spaces have no quad
            out.quads.push_back(
                {{q.x0, baseline - q.y1}, {q.x1, baseline - q.y0}, {q.s0, 1.0f - q.t1}, {q.s1, 1.0f - q.t0}});
        x = penX;
    }
    // The last line has no newline to record its width.
    lines.back().width = x;

    float blockWidth = 0;
    for (const Line& l : lines)
        blockWidth = std::max(blockWidth, l.width);
    const float alignFactor = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? 0.5f : 1.0f;
    const float top = _ascent;
    const float bottom = -static_cast<float>(lines.size() - 1) * _lineHeight - _descent;
    // With ascent 24, descent 8, line height 32 and two lines, top is 24 and bottom -40; Middle
    // shifts by 8, so the block spans -32 to 32.
    const float shiftY = vertical == TextVerticalAlign::Top      ? -top
                         : vertical == TextVerticalAlign::Middle ? -(top + bottom) * 0.5f
                                                                 : -bottom;
    for (size_t l = 0; l < lines.size(); ++l) {
        // For a 60 wide line in a 100 wide centred block, shiftX is 20 - 50 = -30, so the line
        // spans -30 to 30.
        size_t end = l + 1 < lines.size() ? lines[l + 1].firstQuad : out.quads.size();
        // Lines align within the block; the block's own left edge then sits at -width * factor.
        float shiftX = (blockWidth - lines[l].width) * alignFactor - blockWidth * alignFactor;
        for (size_t k = lines[l].firstQuad; k < end; ++k) {
            out.quads[k].min += Vec2(shiftX, shiftY);
            out.quads[k].max += Vec2(shiftX, shiftY);
        }
    }
    // The bounds come from advances and font metrics, not from the quads, so the height depends on
    // the line count alone and trailing spaces count towards the width.
    out.min = Vec2(-blockWidth * alignFactor, bottom + shiftY);
    out.max = Vec2(blockWidth * (1.0f - alignFactor), top + shiftY);
    out.lineCount = static_cast<int>(lines.size());
    return out;
}

} // namespace platform
