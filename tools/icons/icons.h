#pragma once
// The icon painter: flat vector shapes from a JSON recipe, antialiased by 4 x 4 supersampling, painted
// in order over a transparent square and written as RGBA PNG.
//
// Recipe: {"size": PIXELS, "shapes": [SHAPE, ...]}, shape coordinates in a 100 x 100 box, y down.
//   {"circle": [cx, cy, r]}                       a disc
//   {"ring": [cx, cy, r, width], "from": DEG, "to": DEG}   an arc band; 0 degrees points right,
//                                                 angles grow clockwise on screen; both optional
//   {"line": [x0, y0, x1, y1], "width": W}        a segment with round caps
//   {"box": [x0, y0, x1, y1], "radius": R}        a rectangle with rounded corners
//   {"polygon": [x0, y0, x1, y1, ...]}            a simple polygon (even-odd fill)
// Each shape may carry "color": "#RRGGBB" or "#RRGGBBAA" (default white) and "erase": true, which
// cuts the shape out of what is painted so far instead of painting it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace icons {

struct Image {
    int size = 0;
    std::vector<uint8_t> rgba; // rows from the top, straight (not premultiplied) alpha
};

// The painted image, or an empty one with `error` set (bad JSON, unknown shape, bad numbers).
Image Paint(const std::string& recipeJson, std::string& error);

// An RGBA PNG, written beside `path` and renamed into place; false with `error` set.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

// The command line of a painter, `TOOL RECIPE.json -o OUT.png`: reads the recipe, paints it with
// `paint` (false with `error` on a bad recipe) and writes the PNG. Returns the exit status.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
int PainterMain(int argc, char** argv, const char* tool,
                const std::function<bool(const std::string& recipe, Picture& out, std::string& error)>& paint);

} // namespace icons
