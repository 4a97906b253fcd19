#pragma once
// Private to the reflect and assets modules: the simdjson-based reader behind FromJson and the
// asset loaders. Not part of the public header (simdjson stays out of it).
#include "platform/reflect/codec.h"
#include "platform/reflect/json.h"
#include "platform/reflect/json_value.h"

#include <simdjson.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

// A simdjson parser for the current nesting level on this thread. A document stays valid only while
// its parser is not reused, and asset loads nest (a scene loads its presets), so each level of
// nesting leases its own parser; parsers are kept per thread for reuse (their buffers are the cost).
class ParserLease {
  public:
    ParserLease();
    ~ParserLease();
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;

    // Parses `text` (`padded`: the buffer has SIMDJSON_PADDING readable bytes after the end); `root`
    // stays valid while this lease lives. On a syntax error `error` gets "malformed JSON: <where and
    // why>".
    bool Parse(std::string_view text, bool padded, Value& root, std::string& error);

  private:
    simdjson::dom::parser* _parser;
    Tape _tape;
};

// Short text for a JSON value in messages: "fast" (quoted, cut at 40 characters), 12, true, null,
// an array, an object.
std::string Describe(Value value);

class Reader {
  public:
    Reader(std::string_view file, JsonReadContext* context) : _file(file), _context(context), _path(16) {}

    bool ReadValue(const FieldCodec& codec, Value value, void* dst);
    // Members of `object` into the fields of `type` at `self`. Keys listed in `skip` are the caller's.
    bool ReadFields(const TypeInfo& type, ObjectView object, void* self,
                    std::initializer_list<std::string_view> skip = {});

    // JSON pointer of the value being read. Kept as segments and spelled out only for an error: keys
    // are views into the document (or literals), which outlive the read.
    [[gnu::always_inline]] void Push(std::string_view key) { Next() = {key, 0, false}; }
    [[gnu::always_inline]] void Push(std::size_t index) { Next() = {{}, index, true}; }
    [[gnu::always_inline]] void Pop() { --_depth; }
    std::string pointer() const;

    // One member of an object: the field named `key` of `type` at `self`. `cursor` (start at 0) makes
    // members written in declared order cost one comparison each.
    bool ReadMember(const TypeInfo& type, std::string_view key, Value value, void* self, std::size_t& cursor);
    // The value of field `f` (serialized) of the record at `self`, its range checked.
    bool ReadField(const FieldInfo& f, Value value, void* self);

    // Records the first error as "<file>: <pointer>: <message>" and returns false.
    bool Fail(std::string_view message);
    bool FailAt(std::string_view pointer, std::string_view message);
    bool FailLine(std::string line); // an already complete line (another file's error)
    bool Expected(std::string_view what, Value found);
    const std::string& error() const { return _error; }
    bool failed() const { return !_error.empty(); }

    std::string_view file() const { return _file; }
    JsonReadContext* context() const { return _context; }

    // Helpers for loaders of structured files (scenes, templates).
    // Inline: fixed-length arrays of numbers (vectors, placements) are most of what a scene file holds.
    bool ReadNumbers(Value value, int count, float* out, std::string_view what) {
        ArrayView a;
        if (!value.GetArray(a) || !a.SizeIs(std::size_t(count))) return Expected(what, value);
        // A number is two tape words, so while the elements before are numbers, element i is at 2i.
        for (int i = 0; i < count; ++i) {
            Value x(a.tape(), a.index() + 1 + 2 * std::size_t(i));
            double d;
            if (!x.GetDouble(d)) return ExpectedNumberAt(std::size_t(i), x);
            if (!(std::fabs(d) <= double(FloatMax))) [[unlikely]]
                return ExpectedNumberAt(std::size_t(i), x, "a number within float range");
            out[i] = float(d);
        }
        return true;
    }
    // After a record's members are read: every Required field (through nested records) is set.
    // Names the first one that is not, below the current pointer.
    bool CheckRequired(const TypeInfo& type, const void* self);

    static constexpr float FloatMax = 3.40282347e38f;

    // Integers, and numbers with a fractional part of zero.
    static bool GetInteger(Value value, int64_t& out) {
        if (value.GetInt64(out)) return true;
        double d;
        if (value.type() != 'd' || !value.GetDouble(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18)
            return false;
        out = int64_t(d);
        return true;
    }

  private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::string _file;
    JsonReadContext* _context;
    // Grown, never shrunk: pushing is a store on the hot path.
    [[gnu::always_inline]] Segment& Next() {
        if (_depth == _path.size()) [[unlikely]]
            _path.resize(_path.size() * 2 + 16);
        return _path[_depth++];
    }
    bool ExpectedNumberAt(std::size_t index, Value found, std::string_view what = "a number");
    bool CheckRange(const FieldInfo& field, const FieldCodec& codec, const void* value);
    bool CheckRequiredValue(const FieldCodec& codec, const void* value, bool required);
    std::vector<Segment> _path;
    std::size_t _depth = 0;
    std::string _error;
    std::string _refError; // kept between references: a string per reference read shows in a scene's load
};

} // namespace platform::json
