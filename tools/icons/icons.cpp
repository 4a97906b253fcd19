/*
 * Paints an icon from a JSON recipe into RGBA pixels. Paint checks the recipe, then takes its
 * shapes in order; ShapeOf turns each one into a function telling whether a point lies inside.
 * Paint samples that function on a grid within every pixel, and the share of hits becomes the
 * shape's coverage, blended over the picture so far or, for an erasing shape, cut out of it. Order
 * matters, as later shapes cover or erase earlier ones. On a bad recipe the error text is set and
 * an empty image returned.
 */
#include "icons.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace icons {

namespace {

constexpr float Box = 100; // recipe units across the icon
// 16 samples a pixel, so edges are smoothed in steps of 1/16.
constexpr int Samples = 4; // per axis and pixel
constexpr float Pi = 3.14159265358979f;

// Channels run from 0 to 1, with alpha not multiplied into the colour. The default, opaque white,
// is what a shape without a color gets.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// Each pair of hex digits becomes a fraction of 255, so #FF8000 gives 1, 0.502, 0 and alpha 1.
// stoi throws on a pair it cannot read, which returns false and leaves `out` as it was.
bool ParseColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto byte = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0f; };
    try {
        out = {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.0f};
    } catch (...) {
        return false;
    }
    return true;
}

using Inside = std::function<bool(float, float)>;

// Projects the point onto the line and clamps to the ends. From (0,0) to (10,0), the point (13,4)
// has t = 1.3, clamped to 1, and a distance of 5. A segment of no length counts as a point.
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Accepts exactly `count` numbers, or that many and more with atLeast. After a failure `out` may
// be partly filled.
bool Numbers(const nlohmann::json& j, std::size_t count, std::vector<float>& out, bool atLeast = false) {
    if (!j.is_array() || (atLeast ? j.size() < count : j.size() != count)) return false;
    out.clear();
    for (const auto& v : j) {
        if (!v.is_number()) return false;
        out.push_back(v.get<float>());
    }
    return true;
}

// The shape's inside test, or an empty function with `error` set.
Inside ShapeOf(const nlohmann::json& s, std::string& error) {
    // The first key found, in the order tested here, decides the shape. The returned functions
    // hold copies of the numbers, since v ends with this call.
    std::vector<float> v;
    if (s.contains("circle")) {
        if (!Numbers(s["circle"], 3, v)) return error = "circle wants [cx, cy, r]", Inside{};
        return [cx = v[0], cy = v[1], r = v[2]](float x, float y) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        };
    }
    if (s.contains("ring")) {
        if (!Numbers(s["ring"], 4, v)) return error = "ring wants [cx, cy, r, width]", Inside{};
        float from = s.value("from", 0.0f), to = s.value("to", 360.0f);
        return [cx = v[0], cy = v[1], r = v[2], w = v[3], from, to](float x, float y) {
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // The band is centred on r, reaching half the width to each side.
            if (std::fabs(d - r) > w / 2) return false;
            float a = std::atan2(y - cy, x - cx) * 180 / Pi; // y down: clockwise on screen
            auto within = [&](float deg) { return deg >= from && deg <= to; };
            // atan2 gives -180 to 180, while from and to may go beyond. A point straight above the
            // centre is at -90 and lies within 180 to 360 only as 270.
            return within(a) || within(a + 360) || within(a - 360);
        };
    }
    if (s.contains("line")) {
        if (!Numbers(s["line"], 4, v)) return error = "line wants [x0, y0, x1, y1]", Inside{};
        float w = s.value("width", 8.0f);
        // Measuring to the segment gives the line round ends that reach half a width past its end
        // points.
        return [v, w](float x, float y) { return SegmentDistance(x, y, v[0], v[1], v[2], v[3]) <= w / 2; };
    }
    if (s.contains("box")) {
        if (!Numbers(s["box"], 4, v)) return error = "box wants [x0, y0, x1, y1]", Inside{};
        float r = s.value("radius", 0.0f);
        return [v, r](float x, float y) {
            // Distance to the rectangle shrunk by r, within r.
            float qx = std::max({v[0] + r - x, 0.0f, x - (v[2] - r)});
            float qy = std::max({v[1] + r - y, 0.0f, y - (v[3] - r)});
            if (x < v[0] || x > v[2] || y < v[1] || y > v[3]) return false;
            // Only the corners are cut. In a box from 0 to 100 with radius 20, the point (2,2) has
            // qx = qy = 18, and 648 is more than 400, so it is outside.
            return qx * qx + qy * qy <= r * r;
        };
    }
    if (s.contains("polygon")) {
        if (!Numbers(s["polygon"], 6, v, true) || v.size() % 2)
            return error = "polygon wants three or more x, y pairs", Inside{};
        return [v](float x, float y) {
            bool in = false;
            std::size_t n = v.size() / 2;
            // Even-odd rule: each edge crossed to the right of the point flips `in`. j trails i
            // and starts at the last corner, which closes the outline.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
                // Comparing with > on both ends counts a shared corner once and skips level edges,
                // so the division is never by zero.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        };
    }
    error = "a shape needs one of circle, ring, line, box, polygon";
    return {};
}

} // namespace

Image Paint(const std::string& recipeJson, std::string& error) {
    nlohmann::json recipe = nlohmann::json::parse(recipeJson, nullptr, false);
    if (recipe.is_discarded() || !recipe.is_object())
        return error = "the recipe is not a JSON object", Image{};
    // A missing size reads as 0 and is refused by the range check.
    int size = recipe.value("size", 0);
    if (size < 8 || size > 1024) return error = "size must be 8 to 1024 pixels", Image{};
    if (!recipe.contains("shapes") || !recipe["shapes"].is_array()) return error = "no shapes list", Image{};

    std::vector<Color> pixels(std::size_t(size) * size, Color{0, 0, 0, 0});
    for (std::size_t index = 0; index < recipe["shapes"].size(); ++index) {
        const auto& s = recipe["shapes"][index];
        std::string where = "shape " + std::to_string(index) + ": ";
        Inside inside = ShapeOf(s, error);
        if (!inside) return error = where + error, Image{};
        Color c;
        if (s.contains("color") && (!s["color"].is_string() || !ParseColor(s["color"], c)))
            return error = where + "color wants #RRGGBB or #RRGGBBAA", Image{};
        bool erase = s.value("erase", false);
        // Recipe units per pixel: at size 50 each pixel spans 2 units, so one recipe fits every
        // size.
        float unit = Box / size;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) {
                int hits = 0;
                for (int sy = 0; sy < Samples; ++sy)
                    for (int sx = 0; sx < Samples; ++sx)
                        hits +=
                            inside((px + (sx + 0.5f) / Samples) * unit, (py + (sy + 0.5f) / Samples) * unit);
                if (!hits) continue;
                float cover = float(hits) / (Samples * Samples);
                Color& d = pixels[std::size_t(py) * size + px];
                if (erase) {
                    // Erasing lowers alpha alone: half coverage halves it and the colour stays.
                    d.a *= 1 - cover;
                    continue;
                }
                // Opaque red covering half of an opaque blue pixel gives a = 0.5, out = 1 and an
                // even mix. Over an empty pixel out is 0.5 and the red stays full, so edges do not
                // darken.
                float a = c.a * cover, out = a + d.a * (1 - a); // "over", straight alpha
                auto mix = [&](float src, float dst) { return (src * a + dst * d.a * (1 - a)) / out; };
                // The new colour is built whole before it is assigned, so each mix still reads the
                // old d.
                d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), out};
            }
    }
    Image image{size, {}};
    image.rgba.reserve(pixels.size() * 4);
    // Rounds to the nearest byte: 0.5 becomes 127.5 and then 128.
    auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    for (const Color& p : pixels)
        for (float f : {p.r, p.g, p.b, p.a})
            image.rgba.push_back(byte(f));
    return image;
}

} // namespace icons
