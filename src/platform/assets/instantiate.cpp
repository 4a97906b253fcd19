/*
 * Creates objects in a scene from template and scene descriptions or from live objects. Objects
 * and components come first, and their new handles are noted in a RemapTable against the old ones;
 * fields are copied only afterwards, through that table, so a reference may point forwards or
 * backwards within the copy. Descriptions take this path through DescBuilder, where Build must be
 * followed by Finish, and live objects through CopyTree and a list of component pairs. The entry
 * points wrap the work in BeginBatch and EndBatch and pass the new roots to the latter.
 */
#include "platform/assets/object_reader.h"
#include "platform/assets/template.h"
#include "platform/reflect/copy.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

// Builds copies of descriptions in two passes: first every object and component (so that every
// local id has its new handle), then every component's fields with the ids remapped.
class DescBuilder {
  public:
    explicit DescBuilder(Scene& scene) : _scene(scene) {}

    Object* Build(const ObjectDesc& d, Object* parent) {
        Object* o;
        if (d.instanceOf) {
            // Its own file, its own ids: built and finished on its own.
            DescBuilder inner(_scene);
            o = inner.Build(d.instanceOf->root, parent);
            inner.Finish();
            // The instance changes only what its file wrote: with just a position given, rotation
            // and scale stay those of the nested template's root.
            if (d.hasName) o->SetName(d.name);
            Transform& t = o->transform();
            t.SetLocal(d.hasPosition ? d.position : t.localPosition(),
                       d.hasRotation ? d.rotation : t.localRotation(), d.hasScale ? d.scale : t.localScale());
            if (d.hasActive) o->SetActive(d.active);
        } else {
            o = _scene.CreateObject(d.name, parent);
            o->SetLayer(d.layer);
            o->transform().SetLocal(d.position, d.rotation, d.scale);
            for (const ComponentDesc& cd : d.components) {
                Component* c = o->AddComponent(*cd.type);
                if (!cd.enabled) c->SetEnabled(false);
                // Id 0 means the file gave none, so nothing in the file can refer to this
                // component.
                if (cd.id) _remap.Add(assets_detail::LocalHandle(cd.id), c->handle());
                // Keeps a pointer into the description, which must stay alive and unmoved until
                // Finish.
                _copies.push_back({&cd, c});
            }
            for (const ObjectDesc& child : d.children)
                Build(child, o);
            if (!d.active) o->SetActive(false);
        }
        // For an instance, the id in the outer file maps to the nested root: an instance with id 7
        // whose template root has id 1 puts 7 in this table, while 1 went into the inner
        // builder's.
        if (d.id) _remap.Add(assets_detail::LocalHandle(d.id), o->handle());
        return o;
    }

    void Finish() {
        for (auto& [desc, component] : _copies)
            CopyFields(*desc->type, desc->prototype.get(), desc->type->componentSelf(component), &_remap);
        _copies.clear();
    }

  private:
    Scene& _scene;
    RemapTable _remap;
    std::vector<std::pair<const ComponentDesc*, Component*>> _copies;
};

void CollectPairs(Object& source, Object& copy, RemapTable& remap,
                  std::vector<std::pair<Component*, Component*>>& pairs) {
    remap.Add(source.handle(), copy.handle());
    for (auto& c : source.components()) {
        Component* n = copy.AddComponent(c->type());
        if (!n) continue; // a type that cannot be created from its TypeInfo (no default constructor)
        if (!c->enabled()) n->SetEnabled(false);
        remap.Add(c->handle(), n->handle());
        pairs.emplace_back(c.get(), n);
    }
}

Object* CopyTree(Scene& scene, Object& source, Object* parent, RemapTable& remap,
                 std::vector<std::pair<Component*, Component*>>& pairs) {
    // Listed before the copy exists: copying an object under itself must not copy the copy.
    std::vector<Object*> children = source.children();
    Object* o = scene.CreateObject(source.name(), parent);
    o->SetLayer(source.layer());
    const Transform& t = source.transform();
    o->transform().SetLocal(t.localPosition(), t.localRotation(), t.localScale());
    CollectPairs(source, *o, remap, pairs);
    for (Object* child : children)
        CopyTree(scene, *child, o, remap, pairs);
    if (!source.activeSelf()) o->SetActive(false);
    return o;
}

} // namespace

Object* Instantiate(Scene& scene, const Template& source, Object* parent) {
    scene.BeginBatch();
    DescBuilder builder(scene);
    Object* root = builder.Build(source.root, parent);
    builder.Finish();
    scene.EndBatch({root});
    return root;
}

Object* Instantiate(Scene& scene, Object& source, Object* parent) {
    scene.BeginBatch();
    RemapTable remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    Object* root = CopyTree(scene, source, parent, remap, pairs);
    // The tree is complete here, so the handles of every pair are in the table before the first
    // field is copied.
    for (auto& [from, to] : pairs) {
        const TypeInfo& type = from->type();
        CopyFields(type, type.componentSelf(from), type.componentSelf(to), &remap);
    }
    scene.EndBatch({root});
    return root;
}

std::vector<Object*> InstantiateScene(Scene& scene, const SceneFile& file) {
    scene.BeginBatch();
    DescBuilder builder(scene);
    std::vector<Object*> roots;
    roots.reserve(file.objects.size());
    // One builder serves the whole file and finishes after the last root, so objects[0] can refer
    // to a component under objects[5].
    for (const ObjectDesc& d : file.objects)
        roots.push_back(builder.Build(d, nullptr));
    builder.Finish();
    scene.EndBatch(roots);
    return roots;
}

} // namespace platform
