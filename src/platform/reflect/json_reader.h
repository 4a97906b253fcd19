#pragma once
// Private to the reflect and assets modules: the simdjson-based reader behind FromJson and the
// asset loaders. Not part of the public header (simdjson stays out of it).
#include "platform/reflect/codec.h"
#include "platform/reflect/json.h"

#include <simdjson.h>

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
    simdjson::dom::parser& get() { return *_parser; }

  private:
    simdjson::dom::parser* _parser;
};

// Parses `text` (`padded`: the buffer has SIMDJSON_PADDING readable bytes after the end). On a syntax
// error `error` gets "malformed JSON: <where and why>".
bool Parse(simdjson::dom::parser& parser, std::string_view text, bool padded, simdjson::dom::element& root,
           std::string& error);

// Short text for a JSON value in messages: "fast" (quoted, cut at 40 characters), 12, true, null,
// an array, an object.
std::string Describe(simdjson::dom::element value);

class Reader {
  public:
    Reader(std::string_view file, JsonReadContext* context) : _file(file), _context(context) {}

    bool ReadValue(const FieldCodec& codec, simdjson::dom::element value, void* dst);
    // Members of `object` into the fields of `type` at `self`. Keys listed in `skip` are the caller's.
    bool ReadFields(const TypeInfo& type, simdjson::dom::object object, void* self,
                    std::initializer_list<std::string_view> skip = {});

    // JSON pointer of the value being read. Kept as segments and spelled out only for an error: keys
    // are views into the document (or literals), which outlive the read.
    void Push(std::string_view key) { Next() = {key, 0, false}; }
    void Push(std::size_t index) { Next() = {{}, index, true}; }
    void Pop() { --_depth; }
    std::string pointer() const;

    // One member of an object: the field named `key` of `type` at `self`. `cursor` (start at 0) makes
    // members written in declared order cost one comparison each.
    bool ReadMember(const TypeInfo& type, std::string_view key, simdjson::dom::element value, void* self,
                    std::size_t& cursor);

    // Records the first error as "<file>: <pointer>: <message>" and returns false.
    bool Fail(std::string_view message);
    bool FailAt(std::string_view pointer, std::string_view message);
    bool FailLine(std::string line); // an already complete line (another file's error)
    bool Expected(std::string_view what, simdjson::dom::element found);
    const std::string& error() const { return _error; }
    bool failed() const { return !_error.empty(); }

    std::string_view file() const { return _file; }
    JsonReadContext* context() const { return _context; }

    // Helpers for loaders of structured files (scenes, templates).
    bool ReadNumbers(simdjson::dom::element value, int count, float* out, std::string_view what);
    static bool GetInteger(simdjson::dom::element value, int64_t& out);
    // Inline: numbers are most of what a scene file holds. get_double takes integers too.
    static bool GetNumber(simdjson::dom::element value, double& out) { return !value.get_double().get(out); }

  private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::string _file;
    JsonReadContext* _context;
    // Grown, never shrunk: pushing is a store on the hot path.
    Segment& Next() {
        if (_depth == _path.size()) _path.resize(_path.size() * 2 + 16);
        return _path[_depth++];
    }
    std::vector<Segment> _path;
    std::size_t _depth = 0;
    std::string _error;
};

} // namespace platform::json
