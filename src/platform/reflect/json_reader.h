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

// A text being read: the On-Demand parser for the current nesting level on this thread, and the
// document on it. Strings and keys read from it stay valid while it lives. Asset loads nest (a scene
// loads its presets while it is read), so each level of nesting leases its own parser; parsers are
// kept per thread for reuse (their buffers are the cost).
class Document {
  public:
    // `padded`: the text has SIMDJSON_PADDING readable bytes after its end; otherwise it is copied.
    // The text must outlive the document.
    Document(std::string_view text, bool padded);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Starts reading at the root (again: whatever was read before is invalid, strings included). False when the root
    // is not an object; the root is then described in `found`. A text that is not JSON at all also
    // gives false (see Malformed).
    bool RootObject(ObjectView& out, std::string& found);
    // After the root object was read whole: true when nothing follows it.
    bool AtEnd();
    // Empty when the text is well-formed JSON; else "malformed JSON: <where and why>" (or a number
    // out of range, with its pointer), as the one line to report. Costs a second parse: for failures
    // only, where it decides whether the text or its content is at fault.
    std::string Malformed() const;

  private:
    simdjson::ondemand::parser* _parser;
    std::string_view _text;
    simdjson::padded_string _copy;
    simdjson::ondemand::document _doc;
    bool _started = false, _indexed = false;
};

// Short text for a JSON value in messages: "fast" (quoted, cut at 40 characters), 12, true, null,
// an array, an object. The value must be unread; read values are described by their content.
std::string Describe(Value value);
std::string Describe(const Number& number);
std::string DescribeString(std::string_view s);

class Reader {
  public:
    Reader(std::string_view file, JsonReadContext* context) : _file(file), _context(context), _path(16) {}

    bool ReadValue(const FieldCodec& codec, Value value, void* dst);
    // Members of `object` into the fields of `type` at `self`. Keys listed in `skip` are the caller's:
    // their values are passed over (checked as JSON, nothing more).
    bool ReadFields(const TypeInfo& type, ObjectView object, void* self,
                    std::initializer_list<std::string_view> skip = {});

    // JSON pointer of the value being read. Kept as segments and spelled out only for an error: keys
    // are views into the document (or literals), which outlive the read.
    [[gnu::always_inline]] void Push(std::string_view key) { Next() = {key, 0, false}; }
    [[gnu::always_inline]] void Push(std::size_t index) { Next() = {{}, index, true}; }
    [[gnu::always_inline]] void Pop() { --_depth; }
    std::string pointer() const;
    std::size_t depth() const { return _depth; }

    // One member of an object: the field named `key` of `type` at `self`. `cursor` (start at 0) makes
    // members written in declared order cost one comparison each.
    bool ReadMember(const TypeInfo& type, std::string_view key, Value value, void* self, std::size_t& cursor);

    // Records the first error as "<file>: <pointer>: <message>" and returns false.
    bool Fail(std::string_view message);
    bool FailAt(std::string_view pointer, std::string_view message);
    bool FailLine(std::string line); // an already complete line (another file's error)
    bool Expected(std::string_view what, Value found);                // `found` unread
    bool ExpectedText(std::string_view what, std::string_view found); // found: already described
    // The text is not well-formed JSON here. The caller reports Document::Malformed() instead.
    bool Malformed() { return Fail("malformed JSON"); }
    const std::string& error() const { return _error; }
    bool failed() const { return !_error.empty(); }

    std::string_view file() const { return _file; }
    JsonReadContext* context() const { return _context; }

    // Members and elements, stopping at the first error (a damaged text is one too).
    template <class Fn> [[gnu::always_inline]] bool ForEach(ObjectView o, Fn&& fn) {
        bool malformed = false;
        return o.ForEach(malformed, fn) || (malformed && Malformed());
    }
    template <class Fn> [[gnu::always_inline]] bool ForEach(ArrayView a, Fn&& fn) {
        bool malformed = false;
        return a.ForEach(malformed, fn) || (malformed && Malformed());
    }
    // Reads a value that nothing takes, so that it is checked as JSON all the same.
    bool Skip(Value value);
    // The first member named `key`: `index` is its place among the members. The object is read again
    // from its start afterwards (Reset), so its members must be read in a fresh pass that passes
    // over member `index` (already read).
    bool FindFirst(ObjectView& o, std::string_view key, Value& out, std::size_t& index, bool& found);

    // Helpers for loaders of structured files (scenes, templates).
    // Inline: fixed-length arrays of numbers (vectors, placements) are most of what a scene file holds.
    // Between `minCount` and `maxCount` numbers into `out`; the count read goes to `count`.
    [[gnu::always_inline]] bool ReadNumbers(Value value, int minCount, int maxCount, float* out,
                                            std::string_view what, int* count = nullptr) {
        ArrayView a;
        if (!value.GetArray(a)) return Expected(what, value);
        // The length is checked before the elements (it is the first thing wrong), so on a bad
        // element the rest is still counted; its message is made at once, while it is unread.
        int n = 0, bad = -1;
        std::unique_ptr<std::string[]> badMessage; // what and found, made only for a bad element
        bool ok = ForEach(a, [&](Value& x) {
            if (n < maxCount && bad < 0) [[likely]] {
                Number d;
                if (!x.GetNumber(d)) [[unlikely]] {
                    bad = n, badMessage.reset(new std::string[2]{"a number", Describe(x)});
                } else if (double v = d.AsDouble(); !(std::fabs(v) <= double(FloatMax))) [[unlikely]] {
                    bad = n, badMessage.reset(new std::string[2]{"a number within float range", Describe(d)});
                } else {
                    out[n] = float(v);
                }
            } else if (!Skip(x)) {
                return false;
            }
            ++n;
            return true;
        });
        if (!ok) return false;
        if (n < minCount || n > maxCount) [[unlikely]]
            return ExpectedText(what, "an array");
        if (bad >= 0) [[unlikely]]
            return ExpectedNumberAt(std::size_t(bad), badMessage[0], badMessage[1]);
        if (count) *count = n;
        return true;
    }
    bool ReadNumbers(Value value, int count, float* out, std::string_view what) {
        return ReadNumbers(value, count, count, out, what);
    }
    // After a record's members are read: every Required field (through nested records) is set.
    // Names the first one that is not, below the current pointer.
    bool CheckRequired(const TypeInfo& type, const void* self);

    static constexpr float FloatMax = 3.40282347e38f;
    // Deeper than this is refused as the tree parser refuses it (a damaged or hostile text); the
    // recursion of nested objects stays bounded.
    static constexpr std::size_t MaxDepth = 1024;

    // Integers, and numbers with a fractional part of zero.
    static bool GetInteger(const Number& n, int64_t& out) {
        if (n.kind == 'l') {
            out = n.i;
            return true;
        }
        if (n.kind != 'd' || n.d != std::floor(n.d) || n.d < -9.2e18 || n.d > 9.2e18) return false;
        out = int64_t(n.d);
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
    bool ExpectedNumberAt(std::size_t index, std::string_view what, std::string_view found);
    bool SkipAt(Value value, std::size_t depth);
    bool CheckRange(const FieldInfo& field, const FieldCodec& codec, const void* value);
    bool CheckRequiredValue(const FieldCodec& codec, const void* value, bool required);
    std::vector<Segment> _path;
    std::size_t _depth = 0;
    std::string _error;
    std::string _refError; // kept between references: a string per reference read shows in a scene's load
};

} // namespace platform::json
