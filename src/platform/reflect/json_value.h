#pragma once
// Private to the reflect and assets modules: values of a document read in one pass with simdjson's
// On-Demand parser. Its first stage indexes the text; the values themselves are parsed while they are
// visited, so a loader builds its result as it reads instead of walking a finished tree afterwards.
//
// The rules this brings: a value is read at most once and in document order; a value that is not
// read is skipped unchecked (use Reader::Skip where a loader passes over one, so that a damaged
// value there is still found). A failed typed read (a string where a number was wanted) leaves the
// value unread, so it can still be described for the error message. Numbers are read through
// `get_number`, which refuses what the tree parser refuses (integers past 64 bits, numbers past
// double's range).
#include <simdjson.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <string_view>

namespace platform::json {

namespace od = simdjson::ondemand;
static_assert(std::endian::native == std::endian::little, "ObjectView::Key finds a key's end by byte order");

// Every step is a handful of instructions: worth forcing inline at each use.
#define IRONSTRIDE_JSON_INLINE [[gnu::always_inline]] inline

// Equal bytes, for the short names of members and fields: two overlapping loads per side instead of
// a call into the C library, which costs more than the comparison itself at these lengths.
IRONSTRIDE_JSON_INLINE bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        if (n > 16) return std::memcmp(a, b, n) == 0;
        uint64_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 8), std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8), std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4) {
        uint32_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 4), std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4), std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A number as written: an integer that fits int64 ('l'), a larger one that fits uint64 ('u'), or
// anything else as a double ('d').
struct Number {
    char kind = 'd';
    union {
        int64_t i;
        uint64_t u;
        double d;
    };
    Number() : d(0) {}
    IRONSTRIDE_JSON_INLINE double AsDouble() const {
        return kind == 'l' ? double(i) : kind == 'u' ? double(u) : d;
    }
};

IRONSTRIDE_JSON_INLINE Number ToNumber(od::number n) {
    Number out;
    switch (n.get_number_type()) {
    case od::number_type::signed_integer:
        out.kind = 'l', out.i = n.get_int64();
        break;
    case od::number_type::unsigned_integer:
        out.kind = 'u', out.u = n.get_uint64();
        break;
    default:
        out.kind = 'd', out.d = n.get_double();
    }
    return out;
}

class ObjectView;
class ArrayView;

class Value {
  public:
    Value() = default;
    explicit Value(od::value v) : _v(v) {}

    IRONSTRIDE_JSON_INLINE bool IsNull() {
        bool null = false;
        return !_v.is_null().get(null) && null;
    }
    IRONSTRIDE_JSON_INLINE bool GetBool(bool& out) { return !_v.get_bool().get(out); }
    IRONSTRIDE_JSON_INLINE bool GetNumber(Number& out) {
        od::number n;
        if (_v.get_number().get(n)) [[unlikely]]
            return false;
        out = ToNumber(n);
        return true;
    }
    // Any number (integers converted).
    IRONSTRIDE_JSON_INLINE bool GetDouble(double& out) {
        Number n;
        if (!GetNumber(n)) return false;
        out = n.AsDouble();
        return true;
    }
    IRONSTRIDE_JSON_INLINE bool GetString(std::string_view& out) { return !_v.get_string().get(out); }
    inline bool GetObject(ObjectView& out);
    inline bool GetArray(ArrayView& out);
    // Unread, for messages: '{', '[', '"', '0' (a number), 't' (true or false), 'n' (null), or 0 when
    // the text there is no value at all.
    char type() {
        od::json_type t;
        if (_v.type().get(t)) return 0;
        switch (t) {
        case od::json_type::object:
            return '{';
        case od::json_type::array:
            return '[';
        case od::json_type::string:
            return '"';
        case od::json_type::number:
            return '0';
        case od::json_type::boolean:
            return 't';
        case od::json_type::null:
            return 'n';
        }
        return 0;
    }

  private:
    od::value _v;
};

// Members in document order. Keys are unescaped into the parser's buffer and stay valid as long as
// the document.
class ObjectView {
  public:
    ObjectView() = default;
    explicit ObjectView(od::object o) : _o(o) {}
    struct Member {
        std::string_view key;
        Value value;
    };
    // Calls fn(Member&) for each member until it returns false. False when fn did, or when the text
    // is not a well-formed object (`malformed` set).
    template <class Fn> IRONSTRIDE_JSON_INLINE bool ForEach(bool& malformed, Fn&& fn) {
        for (auto field : _o) {
            od::field f;
            Member m;
            if (std::move(field).get(f) || !Key(f, m.key)) [[unlikely]] {
                malformed = true;
                return false;
            }
            m.value = Value(f.value());
            if (!fn(m)) return false;
        }
        return true;
    }
    // Back to the first member, to read the object again (members already read stay read: skip them).
    bool Reset() {
        bool ignored;
        return !_o.reset().get(ignored);
    }

  private:
    // The key as written, when it has no escapes (nearly always): a view into the text, found by a
    // scan of eight bytes at a time (the text is padded) instead of a copy through the parser's
    // string buffer. Escaped keys are unescaped there.
    IRONSTRIDE_JSON_INLINE static bool Key(od::field& f, std::string_view& out) {
        const char* p = reinterpret_cast<const char*>(f.key().raw());
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        for (std::size_t n = 0;; n += 8) {
            uint64_t w;
            std::memcpy(&w, p + n, 8);
            uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
            uint64_t hits = ((q - ones) & ~q & highs) | ((b - ones) & ~b & highs);
            if (hits) {
                std::size_t end = n + std::size_t(__builtin_ctzll(hits)) / 8;
                if (p[end] == '"') [[likely]] {
                    out = std::string_view(p, end);
                    return true;
                }
                return !f.unescaped_key().get(out);
            }
        }
    }

    od::object _o;
};

class ArrayView {
  public:
    ArrayView() = default;
    explicit ArrayView(od::array a) : _a(a) {}
    // Calls fn(Value&) for each element until it returns false, as ObjectView::ForEach.
    template <class Fn> IRONSTRIDE_JSON_INLINE bool ForEach(bool& malformed, Fn&& fn) {
        for (auto element : _a) {
            od::value v;
            if (std::move(element).get(v)) [[unlikely]] {
                malformed = true;
                return false;
            }
            Value value(v);
            if (!fn(value)) return false;
        }
        return true;
    }

    // Counts the elements and goes back to the first: a second scan of the array's structure.
    bool Count(std::size_t& n) { return !_a.count_elements().get(n); }

  private:
    od::array _a;
};

inline bool Value::GetObject(ObjectView& out) {
    od::object o;
    if (_v.get_object().get(o)) return false;
    out = ObjectView(o);
    return true;
}
inline bool Value::GetArray(ArrayView& out) {
    od::array a;
    if (_v.get_array().get(a)) return false;
    out = ArrayView(a);
    return true;
}

#undef IRONSTRIDE_JSON_INLINE

} // namespace platform::json
