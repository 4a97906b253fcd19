#pragma once
// Templates and scene files: parsed, checked descriptions of object trees, and the copies made from
// them (or from live objects).
//
// File formats:
//   template  {"$type": "Template", "root": OBJECT}
//   scene     {"$type": "Scene", "objects": [OBJECT, ...]}
//   OBJECT    {"name": "Door", "id": 1, "active": true, "layer": 0, "position": [x,y,z],
//              "rotation": [pitch,yaw,roll], "scale": [x,y,z],
//              "components": [{"$type": "DoorLogic", "id": 2, "enabled": true, ...fields}],
//              "children": [OBJECT, ...]}
//           | {"template": "templates/door.json", "id": 3, "name": …, "active": …, "position": …,
//              "rotation": …, "scale": …}      (an instance: the root's name, placement and active
//                                              flag may be overridden)
// Object and component reference fields hold the local id ("id") of an object or component in the
// same file; asset reference fields hold paths. Every member is optional.
#include "platform/assets/arena.h"
#include "platform/math/math.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Object;
class Scene;
class Template;

// Lists of a parsed description: in its file's arena when read from a file, on the heap otherwise.
// So a description read from a file (its lists and prototypes) lives no longer than the file: copy
// fields out of it (CopyFields, Instantiate) rather than moving its parts elsewhere.
template <class T> using DescList = std::vector<T, ArenaAllocator<T>>;

// A component as written in a file: its type and a prototype instance holding the field values.
// Reference fields of the prototype hold local ids (handles with generation 0), which
// instantiation remaps to the copies.
struct ComponentDesc {
    struct Deleter {
        const TypeInfo* type = nullptr;
        bool inArena = false; // placed in its file's arena: destroyed there, the memory stays the arena's
        Deleter(const TypeInfo* t = nullptr, bool arena = false) : type(t), inArena(arena) {}
        void operator()(void* p) const {
            if (inArena)
                type->destruct(p);
            else
                type->destroy(p);
        }
    };
    const TypeInfo* type = nullptr;
    uint32_t id = 0; // 0: none
    bool enabled = true;
    std::unique_ptr<void, Deleter> prototype{nullptr, Deleter{nullptr}};

    // User-provided (not `= default`): a list's emplace_back then skips zero-filling the whole
    // description before the member initialisers run.
    ComponentDesc() noexcept {}
    ComponentDesc(ComponentDesc&&) noexcept = default;
    ComponentDesc& operator=(ComponentDesc&&) noexcept = default;
};

struct ObjectDesc {
    std::string name;
    uint32_t id = 0; // 0: none
    bool active = true;
    int layer = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    DescList<ComponentDesc> components;
    DescList<ObjectDesc> children;
    // A template instance: the tree comes from `instanceOf`; name, active and placement override the
    // template root's where the file sets them.
    AssetRef<Template> instanceOf;
    bool hasName = false, hasActive = false, hasPosition = false, hasRotation = false, hasScale = false;

    ObjectDesc() noexcept {} // user-provided, as ComponentDesc's
    // With its lists in a file's arena.
    explicit ObjectDesc(Arena* arena) noexcept
        : components(ArenaAllocator<ComponentDesc>(arena)), children(ArenaAllocator<ObjectDesc>(arena)) {}
    ObjectDesc(ObjectDesc&&) noexcept = default;
    ObjectDesc& operator=(ObjectDesc&&) noexcept = default;
};

class Template : public Asset {
  public:
    Arena arena; // the prototypes and lists under `root`; declared first so that it outlives them
    ObjectDesc root;
    Template() = default;
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    static void Describe(TypeBuilder<Template>&) {}
};

// A scene file ("$type": "Scene").
class SceneFile : public Asset {
  public:
    Arena arena; // the prototypes and lists under `objects`; declared first so that it outlives them
    DescList<ObjectDesc> objects;
    SceneFile() = default;
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;
    static void Describe(TypeBuilder<SceneFile>& t) { t.Name("Scene"); }
};

// A copy of the template inside a creation batch: every field is set, references inside the tree
// point at the copies, then OnCreate/OnEnable of its active components run at once. The copy is
// placed under `parent` (or at the top) with the template root's local placement and active flag.
Object* Instantiate(Scene& scene, const Template& source, Object* parent = nullptr);
// The same from a live object tree: names, active flags, layers, local placement, components (with
// their enabled flags) and every field; references into the copied tree are remapped, others kept.
Object* Instantiate(Scene& scene, Object& source, Object* parent = nullptr);
// Every root of a scene file, in one batch. Returns the new roots.
std::vector<Object*> InstantiateScene(Scene& scene, const SceneFile& file);

} // namespace platform
