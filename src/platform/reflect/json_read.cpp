/*
 * Reads JSON text into C++ values described by a TypeInfo and reports the first problem as one
 * line with its place. FromJson leases a parser, which lays the text out as a tape; Reader then
 * walks that tape, picking the conversion from the field's codec and calling itself for nested
 * records, vectors and maps. Reader keeps the current path as it descends, so that an error can
 * spell its JSON pointer, and a false result unwinds the whole walk. Range checks follow right
 * after a field is read, while required checks run over the finished record.
 */
#include "platform/math/math.h"
#include "platform/reflect/json_reader.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::json {

namespace {
// One parser per nesting level on this thread: a parse overwrites the parser's document, so a read
// started while an outer one is still walking its tape, for example from a context's LoadAsset,
// needs another parser. They stay here after use and keep their buffers. Held by unique_ptr so
// that growing the vector does not move a parser that a lease points at.
thread_local std::vector<std::unique_ptr<simdjson::dom::parser>> tParsers;
thread_local std::size_t tParserDepth = 0;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of hex digits become components from 0 to 1: "#FF8000" gives 1, 128/255 (about 0.502), 0
// and the default alpha 1. Both permitted lengths are odd, so s[i + 1] stays inside the text.
// `out` is written once the digits have all passed.
bool ParseHexColor(std::string_view s, Vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[k] = float(hi * 16 + lo) / 255.0f;
    }
    out = Vec4(c[0], c[1], c[2], c[3]);
    return true;
}

std::string EnumChoices(const TypeInfo& type) {
    std::string s;
    std::size_t shown = 0;
    for (auto& [name, value] : type.enumerators) {
        if (shown == 8) {
            s += ", …";
            break;
        }
        s += shown++ ? ", \"" : "\"";
        s += name;
        s += '"';
    }
    return s;
}

// Shortest text that reads back as the same value (a float prints as the float it is: 1e+38).
template <class N> std::string NumberText(N d) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Finds where a text that simdjson refused goes wrong, as a JSON pointer, by a second (slower,
// failure-only) pass through nlohmann's event parser, which throws nothing when given a handler.
class ErrorLocator : public nlohmann::json::json_sax_t {
  public:
    std::string message; // empty: the text parsed

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override {
        _frames.back().key = k;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // Joins the open frames into a pointer: for {"a":[1,2,x the object frame holds key a and the
    // array frame has counted 2 values, giving "/a/2".
    bool parse_error(std::size_t, const std::string& token, const nlohmann::json::exception& e) override {
        std::string where;
        for (const Frame& f : _frames)
            where += '/' + (f.array ? std::to_string(f.index) : JsonPointerToken(f.key));
        if (dynamic_cast<const nlohmann::json::out_of_range*>(&e)) {
            // A number past double's range (1e309, a 400-digit integer): valid JSON, no usable value.
            std::string shown = token.size() > 40 ? token.substr(0, 40) + "…" : token;
            message = where + (where.empty() ? "" : ": ") + "expected a number within double range, found " + shown;
        } else {
            std::string what = e.what();
            auto cut = what.find("] ");
            message = "malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
            if (!where.empty()) message += " (at " + where + ")";
        }
        return false;
    }

  private:
    struct Frame {
        bool array;
        std::size_t index = 0;
        std::string key;
    };
    bool Value() {
        // Counts finished elements, so index names the element being read. Objects are placed by
        // key, and a root value has no frame.
        if (!_frames.empty() && _frames.back().array) ++_frames.back().index;
        return true;
    }
    bool Open(bool array) {
        _frames.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        // The frame goes first so that the closed container counts as one value of its parent:
        // after [[1,2] the outer index is 1.
        _frames.pop_back();
        return Value();
    }
    std::vector<Frame> _frames;
};
} // namespace

ParserLease::ParserLease() {
    // Depth never exceeds the number of parsers, so one push is enough. Leases on a thread must
    // end in reverse order of their start, as locals do, because the destructor just lowers the
    // depth.
    if (tParsers.size() <= tParserDepth) tParsers.push_back(std::make_unique<simdjson::dom::parser>());
    _parser = tParsers[tParserDepth++].get();
}
ParserLease::~ParserLease() {
    --tParserDepth;
}

bool ParserLease::Parse(std::string_view text, bool padded, Value& root, std::string& error) {
    // The last argument lets simdjson copy the text into a padded buffer of its own. With `padded`
    // true there is no such copy, so the caller must provide SIMDJSON_PADDING readable bytes
    // behind the text.
    auto result = _parser->parse(text.data(), text.size(), !padded);
    if (!result.error()) {
        // Both pointers go into the parser's document and root points at _tape in this lease, so
        // values are good until the lease parses again or ends.
        _tape = {_parser->doc.tape.get(), _parser->doc.string_buf.get()};
        root = Value(&_tape, 1); // the word before the root value marks the tape's start
        return true;
    }
    // simdjson says what but not where: on this (rare) path ask a second parser for the position.
    ErrorLocator locator;
    nlohmann::json::sax_parse(text.begin(), text.end(), &locator);
    // The second parser may accept what simdjson refused, such as nesting beyond simdjson's depth
    // limit; then simdjson's own message is used, without a place.
    error = locator.message.empty() ? "malformed JSON: " + std::string(simdjson::error_message(result.error()))
                                    : std::move(locator.message);
    return false;
}

std::string Describe(Value v) {
    switch (v.type()) {
    case '[':
        return "an array";
    case '{':
        return "an object";
    case 'n':
        return "null";
    case 't':
        return "true";
    case 'f':
        return "false";
    case 'l': {
        int64_t i = 0;
        v.GetInt64(i);
        return std::to_string(i);
    }
    case 'u': {
        uint64_t u = 0;
        v.GetUInt64(u);
        return std::to_string(u);
    }
    case 'd': {
        double d = 0;
        v.GetDouble(d);
        return NumberText(d);
    }
    case '"': {
        std::string_view s;
        v.GetString(s);
        bool cut = s.size() > 40;
        if (cut) s = s.substr(0, 40);
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            if (static_cast<unsigned char>(c) < 0x20)
                out += ' ';
            else
                out += c;
        }
        out += cut ? "…\"" : "\"";
        return out;
    }
    }
    return "a value";
}

std::string Reader::pointer() const {
    std::string out;
    // Run when a pointer is needed for an error, not while values are read. The segments items, 2,
    // name give "/items/2/name"; the root gives an empty string.
    for (std::size_t i = 0; i < _depth; ++i) {
        const Segment& s = _path[i];
        out += '/';
        if (s.isIndex)
            out += std::to_string(s.index);
        else
            out += JsonPointerToken(s.key);
    }
    return out;
}

bool Reader::FailAt(std::string_view pointer, std::string_view message) {
    // The first error wins; a later report leaves it as it is. The constant false lets callers
    // fail and return in one expression.
    if (!_error.empty()) return false;
    if (!_file.empty()) {
        _error += _file;
        _error += ": ";
    }
    if (!pointer.empty()) {
        _error += pointer;
        _error += ": ";
    }
    _error += message;
    return false;
}
bool Reader::Fail(std::string_view message) {
    return FailAt(pointer(), message);
}
bool Reader::FailLine(std::string line) {
    if (_error.empty()) _error = std::move(line);
    return false;
}
bool Reader::Expected(std::string_view what, Value found) {
    std::string m = "expected ";
    m += what;
    m += ", found ";
    m += Describe(found);
    return Fail(m);
}

bool Reader::ExpectedNumberAt(std::size_t index, Value found, std::string_view what) {
    // The index has to be on the path before Expected spells the pointer, so a bad second number
    // in position is reported at "/position/1".
    Push(index);
    Expected(what, found);
    Pop();
    return false;
}

// Converts v to the codec's kind and stores it at dst, which must already hold a constructed value
// of the field's type. On failure dst may be partly changed, for instance a vector resized and
// half filled, which is why FromJson tries a scratch instance first where the type can create one.
bool Reader::ReadValue(const FieldCodec& c, Value v, void* dst) {
    switch (c.kind) {
    case ValueKind::Bool: {
        bool b;
        if (!v.GetBool(b)) return Expected("true or false", v);
        *static_cast<bool*>(dst) = b;
        return true;
    }
    case ValueKind::Int32:
    case ValueKind::UInt32:
    case ValueKind::Int64: {
        int64_t i;
        bool ok = GetInteger(v, i);
        if (c.kind == ValueKind::Int32) {
            if (!ok || i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return Expected("a 32-bit integer", v);
            *static_cast<int32_t*>(dst) = int32_t(i);
        } else if (c.kind == ValueKind::UInt32) {
            if (!ok || i < 0 || i > int64_t(std::numeric_limits<uint32_t>::max()))
                return Expected("an unsigned 32-bit integer", v);
            *static_cast<uint32_t*>(dst) = uint32_t(i);
        } else {
            if (!ok) return Expected("an integer", v);
            *static_cast<int64_t*>(dst) = i;
        }
        return true;
    }
    case ValueKind::Float:
    case ValueKind::Double: {
        double d;
        if (!v.GetDouble(d)) return Expected("a number", v);
        if (c.kind == ValueKind::Float) {
            // A value can fit a double and still not a float, so it is tested before the cast. The
            // negated form refuses NaN as well.
            if (!(std::fabs(d) <= double(FloatMax))) return Expected("a number within float range", v);
            *static_cast<float*>(dst) = float(d);
        } else
            *static_cast<double*>(dst) = d;
        return true;
    }
    case ValueKind::String: {
        std::string_view s;
        if (!v.GetString(s)) return Expected("a string", v);
        static_cast<std::string*>(dst)->assign(s);
        return true;
    }
    case ValueKind::Vec2:
        return ReadNumbers(v, 2, &static_cast<Vec2*>(dst)->x, "an array of 2 numbers");
    case ValueKind::Vec3:
        return ReadNumbers(v, 3, &static_cast<Vec3*>(dst)->x, "an array of 3 numbers");
    case ValueKind::Vec4: {
        auto* out = static_cast<Vec4*>(dst);
        std::string_view s;
        if (v.GetString(s)) {
            if (!ParseHexColor(s, *out)) return Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
            return true;
        }
        ArrayView a;
        // Three numbers fill x, y and z, so alpha is set to 1 here; other lengths go to the
        // 4-number read and its error.
        if (v.GetArray(a) && a.size() == 3) {
            out->w = 1;
            return ReadNumbers(v, 3, &out->x, "an array of 3 or 4 numbers");
        }
        return ReadNumbers(v, 4, &out->x, "an array of 3 or 4 numbers");
    }
    case ValueKind::Quat: {
        Vec3 degrees;
        if (!ReadNumbers(v, 3, &degrees.x, "Euler angles [pitch, yaw, roll] in degrees")) return false;
        *static_cast<Quat*>(dst) = Euler(degrees);
        return true;
    }
    case ValueKind::Enum: {
        const TypeInfo& type = c.type();
        int64_t value;
        std::string_view s;
        if (v.GetString(s)) {
            if (type.EnumValue(s, value)) {
                c.setEnum(dst, value);
                return true;
            }
        } else if (GetInteger(v, value) && (type.enumerators.empty() || type.EnumName(value))) {
            c.setEnum(dst, value);
            return true;
        }
        if (type.enumerators.empty()) return Expected("an integer", v);
        return Expected("one of " + EnumChoices(type) + " (" + type.name + ")", v);
    }
    case ValueKind::Record: {
        ObjectView o;
        if (!v.GetObject(o)) return Expected("an object (" + c.type().name + ")", v);
        if (!ReadFields(c.type(), o, dst)) return false;
        // A record's own check across its fields, as for a whole asset: "/id: expected …" continues
        // this record's pointer.
        std::string problem;
        if (c.type().validate && !c.type().validate(dst, problem)) {
            // With this record at "/items/2", the problem "/id: expected x" becomes "/items/2/id:
            // expected x". Text without a leading slash or without ": " is reported at the record
            // itself.
            if (problem.rfind('/', 0) == 0) {
                std::size_t colon = problem.find(": ");
                if (colon != std::string::npos)
                    return FailAt(pointer() + problem.substr(0, colon), problem.substr(colon + 2));
            }
            return Fail(problem);
        }
        return true;
    }
    case ValueKind::Vector: {
        ArrayView a;
        if (!v.GetArray(a)) return Expected("an array", v);
        // Elements that survive the resize keep their old contents, so a record element whose JSON
        // leaves out a field keeps that field's earlier value.
        c.resize(dst, a.size());
        std::size_t i = 0;
        for (Value x : a) {
            Push(i);
            bool ok = ReadValue(*c.element, x, c.at(dst, i));
            Pop();
            if (!ok) return false;
            ++i;
        }
        return true;
    }
    case ValueKind::Map: {
        ObjectView o;
        if (!v.GetObject(o)) return Expected("an object", v);
        // Unlike a vector, a map starts empty, so keys the JSON lacks are gone afterwards. If a
        // key occurs twice, insert returns the same value again and the second reading goes on top
        // of the first.
        c.clear(dst);
        for (ObjectView::Member member : o) {
            Push(member.key);
            bool ok = ReadValue(*c.element, member.value, c.insert(dst, std::string(member.key)));
            Pop();
            if (!ok) return false;
        }
        return true;
    }
    case ValueKind::AssetRef: {
        if (v.IsNull()) {
            c.setAsset(dst, nullptr);
            return true;
        }
        std::string_view path;
        if (!v.GetString(path)) return Expected("an asset path or null", v);
        if (!_context) return Fail("asset references need an asset database");
        auto r = _context->LoadAsset(path, c.type());
        // A failure inside another asset's file can already carry its own file and pointer, so it
        // is passed through; otherwise this field's pointer is added.
        if (!r.asset) return r.errorIsComplete ? FailLine(std::move(r.error)) : Fail(r.error);
        if (!c.setAsset(dst, r.asset)) {
            std::string found = r.asset->type ? "a " + r.asset->type->name : std::string("another type");
            return Fail("expected a " + c.type().name + " asset, found " + found + " (\"" +
                        std::string(path) + "\")");
        }
        return true;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
        if (v.IsNull()) {
            c.setHandle(dst, {});
            return true;
        }
        int64_t id;
        const TypeInfo* target = c.kind == ValueKind::ComponentRef ? &c.type() : nullptr;
        if (!GetInteger(v, id))
            return Expected(target ? "the local id of a " + target->name + " component, or null"
                                   : std::string("the local id of an object, or null"),
                            v);
        if (!_context) return Fail("object references need a scene or template file");
        Handle h;
        if (!_context->LocalRef(id, target, h, _refError)) return Fail(_refError);
        c.setHandle(dst, h);
        return true;
    }
    }
    return Fail("unsupported field type");
}

bool Reader::ReadMember(const TypeInfo& type, std::string_view key, Value value, void* self,
                        std::size_t& cursor) {
    const std::vector<FieldInfo>& all = type.AllFields();
    const FieldInfo* f;
    // Members in declared order match at the cursor without a lookup. For fields a, b, c and JSON
    // a, c: a matches and the cursor becomes 1; c is not b, so FindField finds it and the cursor
    // moves to 3. Sizes are compared first because SameBytes is given key.size() for both texts.
    if (cursor < all.size() && all[cursor].name.size() == key.size() &&
        SameBytes(all[cursor].name.data(), key.data(), key.size())) {
        f = &all[cursor++];
    } else {
        f = type.FindField(key);
        // Needs FindField to return a pointer into this same vector, or the difference means
        // nothing.
        if (f) cursor = std::size_t(f - all.data()) + 1;
    }
    Push(key);
    bool ok = f && f->serialized ? ReadField(*f, value, self)
                                 : Fail(type.name + " has no field \"" + std::string(key) + "\"");
    Pop();
    return ok;
}

bool Reader::ReadField(const FieldInfo& f, Value value, void* self) {
    void* dst = static_cast<char*>(self) + f.offset;
    // The range is tested on the stored value, after conversion, so an out-of-range value is
    // already in dst when this returns false.
    return ReadValue(*f.codec, value, dst) && (!f.ranged || CheckRange(f, *f.codec, dst));
}

// Both ends of the range are allowed. Vectors and maps pass `f` on with the element's codec, so a
// range on a list applies to its elements and not to its length.
bool Reader::CheckRange(const FieldInfo& f, const FieldCodec& c, const void* p) {
    auto check = [&](auto v, bool integer) {
        if (double(v) >= f.min && double(v) <= f.max) return true;
        return Fail(std::string("expected ") + (integer ? "an integer" : "a number") + " from " +
                    NumberText(f.min) + " to " + NumberText(f.max) + ", found " + NumberText(v));
    };
    auto components = [&](const float* x, int n) {
        for (int i = 0; i < n; ++i) {
            Push(std::size_t(i));
            bool ok = check(x[i], false);
            Pop();
            if (!ok) return false;
        }
        return true;
    };
    switch (c.kind) {
    case ValueKind::Int32:
        return check(*static_cast<const int32_t*>(p), true);
    case ValueKind::UInt32:
        return check(*static_cast<const uint32_t*>(p), true);
    case ValueKind::Int64:
        return check(*static_cast<const int64_t*>(p), true);
    case ValueKind::Float:
        return check(*static_cast<const float*>(p), false);
    case ValueKind::Double:
        return check(*static_cast<const double*>(p), false);
    case ValueKind::Vec2:
        return components(&static_cast<const Vec2*>(p)->x, 2);
    case ValueKind::Vec3:
        return components(&static_cast<const Vec3*>(p)->x, 3);
    case ValueKind::Vec4:
        return components(&static_cast<const Vec4*>(p)->x, 4);
    case ValueKind::Vector: {
        void* v = const_cast<void*>(p); // `at` hands out mutable elements; nothing is written
        for (std::size_t i = 0, n = c.count(p); i < n; ++i) {
            Push(i);
            bool ok = CheckRange(f, *c.element, c.at(v, i));
            Pop();
            if (!ok) return false;
        }
        return true;
    }
    case ValueKind::Map: {
        // forEach takes a plain function pointer, so state travels through ctx. It has no way to
        // stop early, so after a failure the remaining entries are skipped by the ok test.
        struct Ctx {
            Reader* self;
            const FieldInfo* field;
            const FieldCodec* element;
            bool ok = true;
        } ctx{this, &f, c.element};
        c.forEach(p, &ctx, [](void* x, const std::string& key, const void* value) {
            auto& k = *static_cast<Ctx*>(x);
            if (!k.ok) return;
            k.self->Push(std::string_view(key)); // the key outlives the call, the pointer is spelled now
            k.ok = k.self->CheckRange(*k.field, *k.element, value);
            k.self->Pop();
        });
        return ctx.ok;
    }
    default:
        return true; // enums, angles, texts and references have no span
    }
}

// `required` belongs to the field and is handed down to vector elements: a required list of assets
// must have an element and no null among them. A record ignores it and answers for its own fields,
// so an optional list may be empty, yet the records in it are still checked.
bool Reader::CheckRequiredValue(const FieldCodec& c, const void* p, bool required) {
    switch (c.kind) {
    case ValueKind::AssetRef:
        return !required || c.getAsset(p) || Fail("required: expected a " + c.type().name + " asset, found null");
    case ValueKind::ObjectRef:
        return !required || c.getHandle(p) ||
               Fail("required: expected the local id of an object, found null");
    case ValueKind::ComponentRef:
        return !required || c.getHandle(p) ||
               Fail("required: expected the local id of a " + c.type().name + " component, found null");
    case ValueKind::String:
        return !required || !static_cast<const std::string*>(p)->empty() ||
               Fail("required: expected a non-empty string");
    case ValueKind::Record:
        return CheckRequired(c.type(), p);
    case ValueKind::Vector: {
        std::size_t n = c.count(p);
        if (required && n == 0) return Fail("required: expected at least one element, found none");
        void* v = const_cast<void*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            Push(i);
            bool ok = CheckRequiredValue(*c.element, c.at(v, i), required);
            Pop();
            if (!ok) return false;
        }
        return true;
    }
    default:
        return true;
    }
}

bool Reader::CheckRequired(const TypeInfo& type, const void* self) {
    if (!type.HasRequired()) return true;
    for (const FieldInfo& f : type.AllFields()) {
        if (!f.serialized) continue;
        // Optional records and vectors are still entered, because a record inside may have
        // required fields of its own.
        if (!f.required && f.codec->kind != ValueKind::Record && f.codec->kind != ValueKind::Vector) continue;
        Push(std::string_view(f.name)); // field names live as long as their type
        bool ok = CheckRequiredValue(*f.codec, static_cast<const char*>(self) + f.offset, f.required);
        Pop();
        if (!ok) return false;
    }
    return true;
}

// Fields without a member in `o` are not touched. Reading stops at the first bad member, with the
// earlier ones already stored.
bool Reader::ReadFields(const TypeInfo& type, ObjectView o, void* self,
                        std::initializer_list<std::string_view> skip) {
    std::size_t cursor = 0;
    for (ObjectView::Member member : o) {
        bool skipped = false;
        for (std::string_view k : skip)
            skipped |= k == member.key;
        if (skipped) continue;
        if (!ReadMember(type, member.key, member.value, self, cursor)) return false;
    }
    return true;
}

} // namespace platform::json

namespace platform {

std::string JsonPointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // Each character is looked at once, so an inserted "~" is not escaped again: "~1" becomes
    // "~01", distinct from the "~1" that stands for a slash.
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

bool FromJson(std::string_view text, const TypeInfo& type, void* self, std::string* error,
              JsonReadContext* context, std::string_view file) {
    json::ParserLease lease;
    json::Value root;
    std::string parseError;
    auto fail = [&](std::string line) {
        if (error) *error = std::move(line);
        return false;
    };
    if (!lease.Parse(text, false, root, parseError))
        return fail(file.empty() ? parseError : std::string(file) + ": " + parseError);
    json::Reader reader(file, context);
    json::ObjectView o;
    if (!root.GetObject(o)) {
        reader.Expected("an object (" + type.name + ")", root);
        return fail(reader.error());
    }
    // Read into a scratch copy so that a failure leaves the target as it was.
    if (type.assign && type.create) {
        std::unique_ptr<void, std::function<void(void*)>> scratch(type.create(), type.destroy);
        // Starting from the target's values keeps the fields that the JSON leaves out, and lets a
        // required field count as filled if the target already had it.
        type.assign(scratch.get(), self);
        if (!reader.ReadFields(type, o, scratch.get(), {"$type"}) || !reader.CheckRequired(type, scratch.get()))
            return fail(reader.error());
        type.assign(self, scratch.get());
        return true;
    }
    // Not copyable (components): check on a fresh instance first, then read for real.
    if (type.create) {
        // Required fields are judged here against a new instance's defaults, not against what self
        // holds. The context is asked for the same assets and ids again in the second pass, so its
        // LoadAsset and LocalRef must put up with repeated calls.
        std::unique_ptr<void, std::function<void(void*)>> scratch(type.create(), type.destroy);
        if (!reader.ReadFields(type, o, scratch.get(), {"$type"}) || !reader.CheckRequired(type, scratch.get()))
            return fail(reader.error());
    }
    if (!reader.ReadFields(type, o, self, {"$type"})) return fail(reader.error());
    return true;
}

} // namespace platform
