// What the map and tileset readers share: error lines, bounded attributes, properties, paths.
#include "platform/tilemap/tmx_read.h"

#include "platform/assets/asset_database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace platform::tilemap_detail {

// Escaping works byte by byte: a newline becomes the two characters \n, other control bytes become
// '?', and bytes of 0x80 and above pass through so UTF-8 names stay readable.
std::string Quote(std::string_view s) {
    // Error lines stay one line: a multi-line value shows its breaks as \n.
    std::string q = "'";
    std::size_t shown = 0;
    for (char c : s) {
        // Counts input bytes, not output, so an escaped newline uses up one of the 60. A 61-byte
        // value shows its first 60 and then the ellipsis.
        if (++shown > 60) {
            q += "…";
            break;
        }
        if (c == '\n')
            q += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            q += '?';
        else
            q += c;
    }
    return q + "'";
}

// The result is constantly false so that a reader can write `return ctx.Fail(...)` and stop in one
// statement.
bool ReadContext::Fail(std::string_view scope, std::string_view what) {
    // The first error wins. It comes from the innermost reader, which knows the most, so a caller
    // that also fails on the way out cannot overwrite it.
    if (!error.empty()) return false;
    error = displayName;
    error += ": ";
    if (!scope.empty()) {
        error += scope;
        error += ": ";
    }
    error += what;
    return false;
}

// Meant to be called before the cells are allocated. The budget is shared by the whole file: one
// 4096 x 4096 layer uses all 16777216 cells, and a further layer of a single cell is then refused.
bool ReadContext::TakeCells(std::string_view scope, int64_t cells) {
    // Comparing with what is left, instead of adding to a running total, cannot overflow. A
    // negative count is refused because subtracting it would enlarge the budget.
    if (cells < 0 || cells > cellsLeft)
        return Fail(scope, "the map holds more than " + std::to_string(MaxCells) +
                               " cells over all its tile layers");
    cellsLeft -= cells;
    return true;
}

bool ReadContext::TakeItems(std::string_view scope, int64_t items) {
    if (items > itemsLeft)
        return Fail(scope, "the file holds more than " + std::to_string(MaxItems) +
                               " objects, points, tiles and properties");
    itemsLeft -= items;
    return true;
}

namespace {
// Gives the start of an error line, such as "<layer> attribute 'width'".
std::string AttributeName(pugi::xml_node node, const char* name) {
    // Appended, not chained with operator+: GCC 12 at -O3 reports a false -Wrestrict overlap
    // inside the chain's char_traits copy (GCC bug 105329).
    std::string s = "<";
    s.append(node.name()).append("> attribute '").append(name).append("'");
    return s;
}
} // namespace

// `out` is written only on success. The fallback is not checked against [min, max], so a caller
// may pass a value outside the range to recognise a missing attribute.
bool IntAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                  int64_t fallback, int64_t min, int64_t max, int64_t& out) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        out = fallback;
        return true;
    }
    std::string_view text = a.value();
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12px" parses as 12 but leaves "px" and is refused. A number too large for 64 bits sets `ec`
    // and gets the same message.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return ctx.Fail(scope, AttributeName(node, name) + " is " + Quote(text) + ", not a whole number");
    if (v < min || v > max)
        return ctx.Fail(scope, AttributeName(node, name) + " is " + std::to_string(v) + ", expected " +
                                   std::to_string(min) + " to " + std::to_string(max));
    out = v;
    return true;
}

bool ParseDouble(std::string_view text, double& out) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are stripped first: "
    // +1.5" reads as 1.5. Trailing blanks are still refused.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also understands "inf" and "nan"; isfinite keeps them out of later coordinate
    // arithmetic.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool FloatAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                    double fallback, double& out) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        out = fallback;
        return true;
    }
    if (!ParseDouble(a.value(), out))
        return ctx.Fail(scope, AttributeName(node, name) + " is " + Quote(a.value()) + ", not a number");
    return true;
}

bool BoolAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                   bool fallback, bool& out) {
    pugi::xml_attribute a = node.attribute(name);
    // Reading the value before testing the attribute is fine: pugixml returns an empty string for
    // a missing one. An attribute that is present but empty is an error, not the fallback.
    std::string_view v = a.value();
    if (!a)
        out = fallback;
    else if (v == "1" || v == "true")
        out = true;
    else if (v == "0" || v == "false")
        out = false;
    else
        return ctx.Fail(scope, AttributeName(node, name) + " is " + Quote(v) + ", expected 0 or 1");
    return true;
}

std::string FolderOf(std::string_view assetPath) {
    std::size_t slash = assetPath.rfind('/');
    // A path without a slash lies at the top, which is the empty folder; ResolvePath relies on
    // that to skip the join.
    return slash == std::string_view::npos ? std::string() : std::string(assetPath.substr(0, slash));
}

bool ResolvePath(std::string_view folder, std::string_view relative, std::string& assetPath,
                 std::string& error) {
    if (std::any_of(relative.begin(), relative.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        error = "holds a control character";
        return false;
    }
    // Refused before joining: the folder in front would hide a leading "/".
    std::filesystem::path p(relative);
    // has_root_name and has_root_directory catch what is_absolute misses on Windows, such as
    // "C:x.png" and "/x.png".
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "leaves the asset folder (absolute path)";
        return false;
    }
    // Joining an empty part would change the meaning: an empty folder would put "/" in front, and
    // an empty `relative` would name the folder itself.
    if (relative.empty() || folder.empty()) return NormaliseAssetPath(relative, assetPath, error);
    // Normalising comes after the join so that ".." can step out of the file's own folder:
    // "../props/x.png" in "tilemaps" is passed on as "tilemaps/../props/x.png".
    return NormaliseAssetPath(std::string(folder) + "/" + std::string(relative), assetPath, error);
}

namespace {
bool ParseColor(std::string_view text, Color& out) {
    if (text.empty()) {
        out = Color(0, 0, 0, 0);
        return true;
    }
    if (text.front() == '#') text.remove_prefix(1);
    // Checking the length first also guarantees that the hex value fits 32 bits.
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // "#80FF0000" gives alpha 0x80, or 128 / 255, about 0.5, with full red. Six digits carry no
    // alpha and read as opaque.
    uint32_t a = text.size() == 8 ? v >> 24 : 255; // Tiled writes #AARRGGBB
    out = Color(float(v >> 16 & 255) / 255.f, float(v >> 8 & 255) / 255.f, float(v & 255) / 255.f,
                float(a) / 255.f);
    return true;
}

// Fills `p` from one element and calls ReadProperties for class members, which calls back here.
// `depth` counts that nesting.
bool ParseProperty(ReadContext& ctx, std::string_view scope, pugi::xml_node node, MapProperty& p, int depth) {
    p.name = node.attribute("name").value();
    std::string where = "property " + Quote(p.name);
    std::string_view type = node.attribute("type").value();
    pugi::xml_attribute value = node.attribute("value");
    p.text = value ? value.value() : node.child_value(); // multi-line strings are the element's text
    auto bad = [&](const char* what) {
        return ctx.Fail(scope, where + ": " + Quote(p.text) + " is not " + what);
    };
    if (type.empty() || type == "string") {
        p.type = MapPropertyType::String;
    } else if (type == "int" || type == "object") {
        p.type = type == "int" ? MapPropertyType::Int : MapPropertyType::Object;
        std::string_view t = p.text;
        // An empty object reference leaves intValue at 0 and succeeds, while an empty int falls
        // through to the error below.
        if (t.empty() && p.type == MapPropertyType::Object) return true; // no object chosen
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), p.intValue);
        if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return bad("a whole number");
        p.floatValue = double(p.intValue);
    } else if (type == "float") {
        p.type = MapPropertyType::Float;
        if (!ParseDouble(p.text, p.floatValue)) return bad("a number");
    } else if (type == "bool") {
        p.type = MapPropertyType::Bool;
        if (p.text == "true" || p.text == "1")
            p.boolValue = true;
        else if (p.text != "false" && p.text != "0")
            return bad("true or false");
    } else if (type == "color") {
        p.type = MapPropertyType::Color;
        if (!ParseColor(p.text, p.color)) return bad("a colour #AARRGGBB");
    } else if (type == "file") {
        p.type = MapPropertyType::File;
        std::string error;
        // Empty text means no file was chosen, so `path` stays empty and nothing is resolved.
        if (!p.text.empty() && !ResolvePath(ctx.folder, p.text, p.path, error))
            return ctx.Fail(scope, where + ": file " + Quote(p.text) + " " + error);
    } else if (type == "class") {
        p.type = MapPropertyType::Class;
        p.className = node.attribute("propertytype").value();
        // Bounds the recursion, and so the stack, whatever the file holds. The outermost list has
        // depth 0, so a class at depth 62 may still open its members at 63, but one at 63 is
        // refused.
        if (depth + 1 >= MaxDepth) return ctx.Fail(scope, where + ": class properties nest too deep");
        MapProperties members;
        if (!ReadProperties(ctx, scope, node, members, depth + 1)) return false;
        p.members = std::move(members.items);
    } else {
        return ctx.Fail(scope, where + ": unknown type " + Quote(type));
    }
    return true;
}
} // namespace

// Appends to `out`, which keeps the properties read so far when a later one fails. Duplicate names
// are all kept, in document order.
bool ReadProperties(ReadContext& ctx, std::string_view scope, pugi::xml_node node, MapProperties& out,
                    int depth) {
    for (pugi::xml_node list : node.children("properties"))
        for (pugi::xml_node p : list.children("property")) {
            // Charged for nested members as well, since they come through here, so deep and wide
            // class values share one budget with the file's other items.
            if (!ctx.TakeItems(scope, 1)) return false;
            MapProperty property;
            if (!ParseProperty(ctx, scope, p, property, depth)) return false;
            out.items.push_back(std::move(property));
        }
    return true;
}

bool ParseXml(ReadContext& ctx, std::string_view bytes, const char* rootName, pugi::xml_document& doc) {
    // load_buffer parses its own copy, so `doc` does not depend on `bytes` afterwards. The
    // encoding is fixed to UTF-8 instead of being detected.
    pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                               pugi::encoding_utf8);
    if (!r) {
        std::ptrdiff_t offset = std::clamp<std::ptrdiff_t>(r.offset, 0, std::ptrdiff_t(bytes.size()));
        std::size_t line = 1 + std::size_t(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
        return ctx.Fail({}, "malformed XML (line " + std::to_string(line) + ": " + r.description() + ")");
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), rootName) != 0)
        return ctx.Fail({}, "expected a <" + std::string(rootName) + "> root element, found <" +
                                std::string(root.name()) + ">");
    return true;
}

// `tilesets` must be sorted by ascending firstGid for the binary search. `local` is left untouched
// when the result is null, and is not checked against the ids the tileset has.
const MapTileset* FindTileset(const std::vector<MapTileset>& tilesets, uint32_t gid, int32_t& local) {
    gid &= ~GidFlagMask;
    if (gid == 0) return nullptr;
    // Finds the first tileset starting above `gid`; the one before it is the match. With firstGids
    // 1 and 17, gid 16 gives the first tileset and local id 15, and gid 20 the second and local id
    // 3.
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                               [](uint32_t g, const MapTileset& t) { return g < t.firstGid; });
    // Every tileset starts above this gid, so there is no element to step back to.
    if (it == tilesets.begin()) return nullptr;
    --it;
    local = int32_t(gid - it->firstGid);
    return &*it;
}

} // namespace platform::tilemap_detail
