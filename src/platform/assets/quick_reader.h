#pragma once
// Private to the assets module: the good path of reading a template or scene file. It builds the
// same descriptions as the checking reader (object_reader.cpp) but keeps no JSON pointer and spells
// no message, and it gives up (false) at anything it does not know to be valid, leaving the rest to
// the checking reader, which then reads the file afresh and names the first problem. Most of a
// scene's load is this walk: a JSON pointer kept for every member and a call through the general
// field reader for every value cost as much as simdjson's parse of the same text.
#include "platform/assets/file_context.h"

namespace platform::assets_detail {

class QuickReader {
  public:
    QuickReader(AssetDatabase& db, Arena& arena)
        : _db(db), _arena(arena), _context(db, _reader), _reader({}, &_context) {}

    FileContext& context() { return _context; }

    // The top-level members of a template or scene file: "$type" and exactly the one named here.
    template <class Fn> bool Top(json::ObjectView root, std::string_view member, Fn&& read) {
        bool seen = false;
        for (json::ObjectView::Member m : root) {
            if (m.key == "$type") continue;
            if (m.key != member || !read(m.value)) return false;
            seen = true;
        }
        return seen;
    }
    bool Objects(json::Value v, DescList<ObjectDesc>& out);
    bool Object(json::Value v, ObjectDesc& out);

  private:
    bool Component(json::Value v, ComponentDesc& out);
    bool Field(const FieldCodec& codec, json::Value v, void* dst);
    bool Vector(const FieldCodec& codec, json::Value v, void* dst);
    template <class T, class Fn> bool Array(json::Value v, DescList<T>& out, Fn&& each);

    AssetDatabase& _db;
    Arena& _arena;
    FileContext _context;
    // Reads the values this reader does not (enums, records, assets, …) and checks spans and
    // required fields: its messages are never shown, as the checking reader reads the file again.
    json::Reader _reader;
    TypeCache _types;
    std::string _refError;
};

} // namespace platform::assets_detail
