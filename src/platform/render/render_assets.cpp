// Render content from files: field descriptions of materials and primitive specs, and the loaders
// the asset database calls for images, primitive meshes and glTF models.
#include "platform/render/render_assets.h"

#include "platform/assets/asset_database.h"
#include "platform/assets/template.h"
#include "platform/reflect/reflect.h"
#include "platform/render/gltf.h"
#include "platform/render/image_io.h"
#include "platform/render/material.h"
#include "platform/render/render_components.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

namespace platform {

// These strings are how a material file spells its shader, so renaming one breaks files that
// already use it, while renaming the enumerator on the C++ side does not.
void Describe(EnumBuilder<ShaderKind>& e) {
    e.Value("Lit", ShaderKind::Lit)
        .Value("Unlit", ShaderKind::Unlit)
        .Value("Transparent", ShaderKind::Transparent)
        .Value("Additive", ShaderKind::Additive)
        .Value("Line", ShaderKind::Line);
}

// Ties the keys of a material JSON file to members. Keys and member names are independent:
// "floats" fills _floats, for example.
void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("name", &Material::name);
    t.Field("shader", &Material::shader);
    t.Field("color", &Material::color).Range(0, 1);
    t.Field("texture", &Material::texture);
    t.Field("textureScale", &Material::textureScale).Range(-1000, 1000);
    t.Field("emissive", &Material::emissive).Range(0, 16);
    t.Field("doubleSided", &Material::doubleSided);
    t.Field("renderQueue", &Material::renderQueue).Range(-10000, 10000);
    t.Field("floats", &Material::_floats);
}

// A .mesh file picks its shape by these strings. A new shape needs an entry here and a case in
// BuildPrimitiveMesh.
void Describe(EnumBuilder<PrimitiveShape>& e) {
    e.Value("Box", PrimitiveShape::Box)
        .Value("Sphere", PrimitiveShape::Sphere)
        .Value("Cylinder", PrimitiveShape::Cylinder)
        .Value("Capsule", PrimitiveShape::Capsule)
        .Value("Cone", PrimitiveShape::Cone)
        .Value("Plane", PrimitiveShape::Plane)
        .Value("Quad", PrimitiveShape::Quad);
}

// No Range is given here because the limits depend on the shape: rings = 1 is valid for a Capsule
// but refused for a Sphere. BuildPrimitiveMesh applies them once the shape is known.
void PrimitiveMeshSpec::Describe(TypeBuilder<PrimitiveMeshSpec>& t) {
    t.Field("shape", &PrimitiveMeshSpec::shape);
    t.Field("size", &PrimitiveMeshSpec::size);
    t.Field("radius", &PrimitiveMeshSpec::radius);
    t.Field("height", &PrimitiveMeshSpec::height);
    t.Field("segments", &PrimitiveMeshSpec::segments);
    t.Field("rings", &PrimitiveMeshSpec::rings);
    t.Field("subdivisions", &PrimitiveMeshSpec::subdivisions);
    t.Field("divisions", &PrimitiveMeshSpec::divisions);
}

namespace {

// The builders clamp quietly; a file gets told instead. NaN fails every comparison, so it is refused.
struct SpecCheck {
    // Keeps the first failure only. Once it is set, the checks below leave it alone and return
    // false, so one SpecCheck serves one spec.
    std::string error;
    bool Positive(const char* field, float v) {
        // Written as a negated "is good" test so that NaN lands on the error side; isfinite also
        // turns away infinity, which would pass v > 0. A radius of -1 gives "/radius: expected a
        // positive size, found -1.000000".
        if (error.empty() && !(v > 0 && std::isfinite(v)))
            error = std::string("/") + field + ": expected a positive size, found " + std::to_string(v);
        return error.empty();
    }
    bool Count(const char* field, int v, int lo, int hi) {
        // Both ends are allowed: with 3 to 256, the values 3 and 256 pass and 2 is refused.
        if (error.empty() && (v < lo || v > hi))
            error = std::string("/") + field + ": expected " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", found " + std::to_string(v);
        return error.empty();
    }
    bool WholeCount(const char* field, float v, int lo, int hi) {
        // For counts stored as floats, such as the Vec3 divisions. The floor comparison rejects
        // fractions: 16 passes, 2.5 does not. The later conversion to int therefore drops nothing.
        if (error.empty() && !(v >= static_cast<float>(lo) && v <= static_cast<float>(hi) && v == std::floor(v)))
            error = std::string("/") + field + ": expected whole numbers " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", found " + std::to_string(v);
        return error.empty();
    }
};

// Upper limit for segments, rings, subdivisions and box divisions alike. It bounds the mesh size:
// a box with 256 divisions on each axis already has 6 x 256 x 256 = 393216 cells.
constexpr int MaxSegments = 256;

} // namespace

// Builds into a local mesh and moves it into `out` only after the checks have passed, which is
// what leaves `out` intact on failure. Each case checks just the fields its shape uses, and &&
// stops at the first bad one, so the builders never see values that failed.
bool BuildPrimitiveMesh(const PrimitiveMeshSpec& s, Mesh& out, std::string* error) {
    SpecCheck c;
    Mesh m;
    switch (s.shape) {
    case PrimitiveShape::Box:
        if (c.Positive("size", s.size.x) && c.Positive("size", s.size.y) && c.Positive("size", s.size.z) &&
            c.WholeCount("divisions", s.divisions.x, 1, MaxSegments) &&
            c.WholeCount("divisions", s.divisions.y, 1, MaxSegments) &&
            c.WholeCount("divisions", s.divisions.z, 1, MaxSegments))
            m = CreateBox(s.size, glm::ivec3(s.divisions));
        break;
    case PrimitiveShape::Sphere:
        if (c.Positive("radius", s.radius) && c.Count("segments", s.segments, 3, MaxSegments) &&
            c.Count("rings", s.rings, 2, MaxSegments))
            m = CreateSphere(s.radius, s.segments, s.rings);
        break;
    case PrimitiveShape::Cylinder:
        if (c.Positive("radius", s.radius) && c.Positive("height", s.height) &&
            c.Count("segments", s.segments, 3, MaxSegments))
            m = CreateCylinder(s.radius, s.height, s.segments);
        break;
    case PrimitiveShape::Capsule:
        if (c.Positive("radius", s.radius) && c.Positive("height", s.height) &&
            c.Count("segments", s.segments, 3, MaxSegments) && c.Count("rings", s.rings, 1, MaxSegments)) {
            // A relation between two fields, so SpecCheck's single-value checks cannot express it.
            // With radius 1.5 and the default height 2, the minimum is 3 and the spec is refused;
            // height equal to twice the radius is accepted.
            if (s.height < 2 * s.radius)
                c.error = "/height: expected at least twice the radius (" + std::to_string(2 * s.radius) +
                          "), found " + std::to_string(s.height);
            else
                m = CreateCapsule(s.radius, s.height, s.segments, s.rings);
        }
        break;
    case PrimitiveShape::Cone:
        if (c.Positive("radius", s.radius) && c.Positive("height", s.height) &&
            c.Count("segments", s.segments, 3, MaxSegments))
            m = CreateCone(s.radius, s.height, s.segments);
        break;
    case PrimitiveShape::Plane:
        // Only x and z count for a plane, so a size of [10, 0, 10] is valid here although a box
        // would refuse it.
        if (c.Positive("size", s.size.x) && c.Positive("size", s.size.z) &&
            c.Count("subdivisions", s.subdivisions, 1, MaxSegments))
            m = CreatePlane(Vec2(s.size.x, s.size.z), s.subdivisions);
        break;
    case PrimitiveShape::Quad:
        if (c.Positive("size", s.size.x) && c.Positive("size", s.size.y))
            m = CreateQuad(Vec2(s.size.x, s.size.y));
        break;
    }
    if (!c.error.empty()) {
        if (error) *error = c.error;
        return false;
    }
    // The move below replaces the name too, so the caller's name is carried over first. The .mesh
    // loader relies on this: it sets the name before building.
    m.name = out.name;
    out = std::move(m); // keeps out's Id, so a mesh already uploaded is replaced, not duplicated
    return true;
}

namespace {

ComponentDesc MakeComponent(const TypeInfo& type) {
    ComponentDesc d;
    d.type = &type;
    // A unique_ptr to void cannot know how to destroy its object, so the deleter carries the type
    // that created it.
    d.prototype = std::unique_ptr<void, ComponentDesc::Deleter>(type.create(), ComponentDesc::Deleter{&type});
    return d;
}

// Turns one model node and everything below it into object descriptions, depth first. `index` and
// the mesh and child indices must lie within the model's arrays, and the hierarchy must not loop
// back on itself, or the recursion would not end.
void BuildNode(const ModelData& model, int index, ObjectDesc& out) {
    const ModelNode& n = model.nodes[static_cast<size_t>(index)];
    // An unnamed node is called after its index in the model, not its place among its siblings:
    // node 3 becomes "node3".
    out.name = n.name.empty() ? "node" + std::to_string(index) : n.name;
    out.position = n.position;
    out.rotation = n.rotation;
    out.scale = n.scale;
    out.hasName = out.hasPosition = out.hasRotation = out.hasScale = true;
    // A negative index means the node has no mesh. It still becomes an object, so its children
    // keep their parent transform.
    if (n.mesh >= 0) {
        const ModelMesh& mm = model.meshes[static_cast<size_t>(n.mesh)];
        ComponentDesc filter = MakeComponent(TypeOf<MeshFilter>());
        static_cast<MeshFilter*>(filter.prototype.get())->sharedMesh = mm.mesh;
        ComponentDesc renderer = MakeComponent(TypeOf<MeshRenderer>());
        auto* r = static_cast<MeshRenderer*>(renderer.prototype.get());
        // One entry per material slot, in the mesh's order, because RenderModule::Render pairs
        // slot i with submesh i.
        r->sharedMaterials.assign(mm.materials.begin(), mm.materials.end());
        out.components.push_back(std::move(filter));
        out.components.push_back(std::move(renderer));
    }
    // Sized once before the recursion, so the reference passed to each call stays valid while that
    // child is filled in.
    out.children.resize(n.children.size());
    for (size_t i = 0; i < n.children.size(); ++i)
        BuildNode(model, n.children[i], out.children[i]);
}

std::string ReadText(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through rdbuf() need not set the file stream's own eof flag, so a good stream counts
    // as success as well. A file that failed to open has its fail bit set without eof and gives
    // false.
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

// Finds the asset root that holds the file, for LoadGltf. With root /game/assets, the file
// /game/assets/cars/a.glb gives /game/assets; without a database it gives /game/assets/cars.
std::filesystem::path FolderOf(const LoadRequest& request) {
    if (request.database)
        for (const AssetDatabase::Root& r : request.database->roots()) {
            // Compares whole path components, so the root "assets" does not match "assets2/a.glb".
            // The root contains the file when all its components were matched; the first such root
            // in the list wins.
            auto [d, f] = std::mismatch(r.dir.begin(), r.dir.end(), request.file.begin(), request.file.end());
            if (d == r.dir.end()) return r.dir;
        }
    return request.file.parent_path();
}

} // namespace

void BuildModelTemplate(const ModelData& model, const std::string& rootName, const std::string& assetPath,
                        Template& out) {
    if (!assetPath.empty()) {
        // Sub-asset names for logs and the inspector; the database cannot load them by these.
        for (size_t i = 0; i < model.meshes.size(); ++i) {
            // The model is const but its meshes and materials are held by pointer, so these writes
            // reach the shared objects themselves.
            model.meshes[i].mesh->path = assetPath + "#mesh" + std::to_string(i);
            model.meshes[i].mesh->type = &TypeOf<Mesh>();
            for (const MaterialPtr& m : model.meshes[i].materials)
                if (m->path.empty()) m->path = assetPath + "#material-default";
        }
        // Must run after the loop above, which marks pathless materials as default. Those listed
        // in model.materials get their numbered path here, and only materials outside that list
        // keep "#material-default".
        for (size_t i = 0; i < model.materials.size(); ++i)
            model.materials[i]->path = assetPath + "#material" + std::to_string(i);
        for (size_t i = 0; i < model.textures.size(); ++i)
            model.textures[i]->path = assetPath + "#texture" + std::to_string(i);
        for (const ModelMesh& mm : model.meshes)
            for (const MaterialPtr& m : mm.materials)
                m->type = &TypeOf<Material>();
    }
    // Starts from a fresh description, so nothing from an earlier use of `out` survives.
    out.root = ObjectDesc();
    out.root.name = rootName;
    out.root.hasName = true;
    out.root.children.resize(model.roots.size());
    for (size_t i = 0; i < model.roots.size(); ++i)
        BuildNode(model, model.roots[i], out.root.children[i]);
}

// The static flag makes repeated or concurrent calls register once. The loaders share one
// convention: return null and put the reason in `error`.
void RegisterRenderAssetLoaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        AssetDatabase::RegisterLoader<Texture>(
            ".png", [](const LoadRequest& r, std::string& error) -> std::shared_ptr<Texture> {
                int w = 0, h = 0;
                std::vector<uint8_t> px;
                std::string why;
                if (!detail::DecodeImageFile(r.file.string(), w, h, px, &why)) {
                    error = "not a readable PNG image (" + why + ")";
                    return nullptr;
                }
                return std::make_shared<Texture>(w, h, std::move(px));
            });

        AssetDatabase::RegisterLoader<Mesh>(
            ".mesh", [](const LoadRequest& r, std::string& error) -> std::shared_ptr<Mesh> {
                bool ok = false;
                const std::string text = ReadText(r.file, ok);
                if (!ok) {
                    error = "cannot be read";
                    return nullptr;
                }
                // Starts from the struct's member defaults, and FromJson then fills in what the
                // file describes.
                PrimitiveMeshSpec spec;
                if (!FromJson(text, TypeOf<PrimitiveMeshSpec>(), &spec, &error)) return nullptr;
                auto mesh = std::make_shared<Mesh>();
                mesh->name = r.file.stem().string();
                if (!BuildPrimitiveMesh(spec, *mesh, &error)) return nullptr;
                return mesh;
            });

        auto model = [](const LoadRequest& r, std::string& error) -> std::shared_ptr<Template> {
            ModelData data;
            std::string why;
            if (!LoadGltf(r.file.string(), data, &why, FolderOf(r).string())) {
                // LoadGltf names the file by its full path; the database's line names it already.
                const std::string prefix = "model '" + r.file.string() + "': ";
                // Strips the prefix only when the message starts with it: "model '/a/b.glb': bad
                // header" becomes "bad header", and other messages pass unchanged.
                error = why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why;
                return nullptr;
            }
            auto t = std::make_shared<Template>();
            BuildModelTemplate(data, r.file.stem().string(), r.path, *t);
            return t;
        };
        AssetDatabase::RegisterLoader<Template>(".gltf", model);
        AssetDatabase::RegisterLoader<Template>(".glb", model);
    });
}

} // namespace platform
