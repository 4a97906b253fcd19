#pragma once
// What the developer inspector shows, as plain rows: the scene's hierarchy, and for the selected
// object its transform and every component's registered fields with their current values. The view
// (inspector_view.cpp) only lays these rows out, so the content is testable without drawing.
//
// Cost: Refresh walks every object and formats the selected object's fields, a few microseconds per
// hundred objects; it runs only in frames in which the inspector is open.
#include "platform/reflect/codec.h"
#include "platform/scene/scene.h"

#include <string>
#include <vector>

namespace platform {

struct InspectorObjectRow {
    Handle object;
    int depth = 0; // 0 for roots
    std::string name;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyMarked = false; // goes at the end of the frame
    bool hasChildren = false;
};

struct InspectorFieldRow {
    enum class Kind {
        Component, // a component's header: label is its type name
        Transform, // the transform's header; its values follow as Value rows without an address
        Value,     // a field (or element) with a formatted value
        Group      // a nested record, vector or map: its parts follow one level deeper
    };
    Kind kind = Kind::Value;
    int depth = 0;     // 0 for headers, 1 for a component's fields, deeper inside records and lists
    std::string label; // type name, field name, "[i]" or a map key
    std::string value; // formatted; empty for headers and groups
    ValueKind valueKind = ValueKind::Bool;
    void* address = nullptr; // the member itself (Value rows of components), for editing widgets
    Handle component;        // Component rows
    bool enabled = true;     // Component rows
};

class InspectorModel {
  public:
    // Vectors and maps show at most this many entries, then a row counting the rest.
    static constexpr int MaxListEntries = 32;

    void Select(Object* object) { _selected = object; }
    Object* selected() const { return _selected.Get(); }

    // Rebuilds every row from the scene as it is now. A selection whose object is gone is cleared.
    void Refresh(const Scene& scene);

    const std::vector<InspectorObjectRow>& objects() const { return _objects; }
    const std::vector<InspectorFieldRow>& fields() const { return _fields; }

    // The rows as indented text, one per line: objects as "  name" with "[inactive]" or "[destroyed]"
    // after them, fields as "  label: value". For logs and tests.
    std::string ObjectsText() const;
    std::string FieldsText() const;

  private:
    void AddFields(const TypeInfo& type, void* self, int depth);
    void AddValue(std::string label, const FieldCodec& codec, void* value, int depth);

    Ref<Object> _selected;
    std::vector<InspectorObjectRow> _objects;
    std::vector<InspectorFieldRow> _fields;
};

// One value as the inspector shows it: numbers in shortest round-trip form, vectors as "(x, y, z)",
// rotations as Euler degrees, enums by name, references by their target's name, assets by path.
std::string FormatFieldValue(const FieldCodec& codec, const void* value);

} // namespace platform
