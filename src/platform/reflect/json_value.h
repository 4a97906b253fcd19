#pragma once
// Private to the reflect and assets modules: values of a document parsed by simdjson's DOM parser,
// read straight from its tape. simdjson's own element API costs a call and a switch per step
// (moving past a value, reading a number); a scene file is hundreds of thousands of small values, so
// here every step is a few inline instructions on the tape word.
//
// The tape (simdjson's doc/tape.md): one 64-bit word per value, the type character in the top byte.
// '{' and '[' hold the index just past their closing word in the low 32 bits and the number of
// members or elements (saturated at 0xFFFFFF) in bits 32-55; an object's members are key and value
// in turn. '"' holds an offset into the string buffer, where a 32-bit length precedes the bytes.
// 'l', 'u' and 'd' (int64, uint64, double) are followed by one word holding the number; 't', 'f'
// and 'n' are true, false and null.
#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <string_view>

static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3, "json::Value reads simdjson 3's DOM tape layout");

namespace platform::json {

// Every step along the tape is a handful of instructions: worth forcing inline at each use.
#define IRONSTRIDE_JSON_INLINE [[gnu::always_inline]] inline

// Where a parsed document lives: valid while its parser is neither reused nor destroyed.
struct Tape {
    const uint64_t* words = nullptr;
    const uint8_t* strings = nullptr;
};

class ObjectView;
class ArrayView;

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

class Value {
  public:
    Value() = default;
    Value(const Tape* tape, std::size_t index) : _tape(tape), _index(index) {}

    // The tape's type character (see above).
    IRONSTRIDE_JSON_INLINE char type() const { return char(word() >> 56); }
    bool IsObject() const { return type() == '{'; }
    bool IsArray() const { return type() == '['; }
    bool IsNull() const { return type() == 'n'; }

    IRONSTRIDE_JSON_INLINE bool GetBool(bool& out) const {
        char t = type();
        if (t != 't' && t != 'f') return false;
        out = t == 't';
        return true;
    }
    // Any number (integers converted), as simdjson's get_double.
    IRONSTRIDE_JSON_INLINE bool GetDouble(double& out) const {
        char t = type();
        if (t == 'd') {
            std::memcpy(&out, &next(), sizeof out);
            return true;
        }
        if (t == 'l') {
            out = double(int64_t(next()));
            return true;
        }
        if (t == 'u') {
            out = double(next());
            return true;
        }
        return false;
    }
    IRONSTRIDE_JSON_INLINE bool GetInt64(int64_t& out) const { // only numbers written as integers that fit
        if (type() != 'l') return false;
        out = int64_t(next());
        return true;
    }
    bool GetUInt64(uint64_t& out) const { // only integers above the int64 range
        if (type() != 'u') return false;
        out = next();
        return true;
    }
    IRONSTRIDE_JSON_INLINE bool GetString(std::string_view& out) const {
        if (type() != '"') return false;
        out = StringAt(word());
        return true;
    }
    inline bool GetObject(ObjectView& out) const;
    inline bool GetArray(ArrayView& out) const;

    // The index just past this value.
    IRONSTRIDE_JSON_INLINE std::size_t after() const {
        switch (type()) {
        case '{':
        case '[':
            return uint32_t(word());
        case 'l':
        case 'u':
        case 'd':
            return _index + 2;
        default:
            return _index + 1;
        }
    }

    const Tape* tape() const { return _tape; }
    std::size_t index() const { return _index; }

  protected:
    IRONSTRIDE_JSON_INLINE uint64_t word() const { return _tape->words[_index]; }
    IRONSTRIDE_JSON_INLINE const uint64_t& next() const { return _tape->words[_index + 1]; }
    IRONSTRIDE_JSON_INLINE std::string_view StringAt(uint64_t w) const {
        const uint8_t* p = _tape->strings + (w & 0x00FFFFFFFFFFFFFF);
        uint32_t length;
        std::memcpy(&length, p, sizeof length);
        return {reinterpret_cast<const char*>(p + sizeof length), length};
    }

    const Tape* _tape = nullptr;
    std::size_t _index = 0;
};

// Members in document order. Keys are views into the parser's buffer, as long-lived as the values.
class ObjectView : public Value {
  public:
    ObjectView() = default;
    explicit ObjectView(const Value& v) : Value(v) {}
    struct Member {
        std::string_view key;
        Value value;
    };
    class Iterator {
      public:
        Iterator(const Tape* tape, std::size_t index) : _tape(tape), _index(index) {}
        IRONSTRIDE_JSON_INLINE Member operator*() const {
            Value key(_tape, _index);
            std::string_view k;
            key.GetString(k);
            return {k, Value(_tape, _index + 1)};
        }
        IRONSTRIDE_JSON_INLINE Iterator& operator++() {
            _index = Value(_tape, _index + 1).after();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _index != o._index; }

      private:
        const Tape* _tape;
        std::size_t _index;
    };
    IRONSTRIDE_JSON_INLINE Iterator begin() const { return {_tape, _index + 1}; }
    IRONSTRIDE_JSON_INLINE Iterator end() const { return {_tape, after() - 1}; }
    bool empty() const { return after() == _index + 2; }
    // The first member named `key`.
    bool Find(std::string_view key, Value& out) const {
        for (Member m : *this)
            if (m.key == key) {
                out = m.value;
                return true;
            }
        return false;
    }
};

class ArrayView : public Value {
  public:
    ArrayView() = default;
    explicit ArrayView(const Value& v) : Value(v) {}
    class Iterator {
      public:
        Iterator(const Tape* tape, std::size_t index) : _tape(tape), _index(index) {}
        IRONSTRIDE_JSON_INLINE Value operator*() const { return {_tape, _index}; }
        IRONSTRIDE_JSON_INLINE Iterator& operator++() {
            _index = Value(_tape, _index).after();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _index != o._index; }

      private:
        const Tape* _tape;
        std::size_t _index;
    };
    IRONSTRIDE_JSON_INLINE Iterator begin() const { return {_tape, _index + 1}; }
    IRONSTRIDE_JSON_INLINE Iterator end() const { return {_tape, after() - 1}; }
    // size() == n, without counting when the parser's count is exact.
    IRONSTRIDE_JSON_INLINE bool SizeIs(std::size_t n) const {
        std::size_t c = (word() >> 32) & 0xFFFFFF;
        return c < 0xFFFFFF ? c == n : Count() == n;
    }
    IRONSTRIDE_JSON_INLINE std::size_t size() const {
        std::size_t n = (word() >> 32) & 0xFFFFFF;
        return n < 0xFFFFFF ? n : Count();
    }

  private:
    std::size_t Count() const { // past the parser's saturated count
        std::size_t n = 0;
        for (Iterator i = begin(), e = end(); i != e; ++i)
            ++n;
        return n;
    }
};

inline bool Value::GetObject(ObjectView& out) const {
    if (!IsObject()) return false;
    out = ObjectView(*this);
    return true;
}
inline bool Value::GetArray(ArrayView& out) const {
    if (!IsArray()) return false;
    out = ArrayView(*this);
    return true;
}

#undef IRONSTRIDE_JSON_INLINE

} // namespace platform::json
