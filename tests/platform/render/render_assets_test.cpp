// Render content loaded from an asset folder through the asset database: images, materials,
// primitive meshes and glTF models as templates; and render meshes as navigation geometry.
#include "platform/assets/assets.h"
#include "platform/nav/nav_components.h"
#include "platform/render/image_io.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_components.h"
#include "support/oversized_png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A fresh asset folder per test under the build directory, with its own database.
struct AssetFolder {
    fs::path dir;
    AssetDatabase db;
    explicit AssetFolder(const std::string& name)
        : dir(fs::path(IRONSTRIDE_BINARY_DIR) / "render_assets" / name) {
        // Runs for each folder constructed, so it is called repeatedly when several tests share a
        // process. It comes before any load, since the tests below load materials, meshes and
        // models through the loaders it registers.
        RegisterRenderAssetLoaders();
        // Clears what an earlier run left, so a stale file cannot satisfy a load. Each test needs
        // its own folder name, because a second folder of the same name would delete the first
        // one's files.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The root is named "assets", which is the prefix the error checks look for, as in
        // assets/materials/shader.json. A fatal ASSERT cannot be used here because it returns,
        // which a constructor does not allow.
        EXPECT_TRUE(db.AddRoot(dir, "assets"));
    }
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((dir / path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded at once. Binary mode keeps line endings as given.
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    void WriteBytes(const std::string& path, const void* data, size_t size) const {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary)
            .write(static_cast<const char*>(data), std::streamsize(size));
    }
};

TEST(RenderAssetsTest, MaterialFileReadsEveryFieldAndSharesItsTexture) {
    AssetFolder a("material");
    // WritePng is handed a full path rather than going through Write, so the folder has to exist
    // first.
    fs::create_directories(a.dir / "textures");
    // Two RGBA pixels, eight bytes in all. The second one's alpha of 128 differs from every other
    // byte, so finding it at index 7 (1 * 4 + 3) proves both channel order and that alpha
    // survives.
    ASSERT_TRUE(detail::WritePng((a.dir / "textures/steel.png").string(), 2, 1,
                                 {10, 20, 30, 255, 40, 50, 60, 128}, nullptr));
    a.Write("materials/steel.json",
            R"({"$type": "Material", "shader": "Transparent", "color": [1, 0.5, 0.25, 0.5],
        "emissive": "#336699", "texture": "textures/steel.png", "textureScale": [4, 2],
        "doubleSided": true, "renderQueue": 3, "floats": {"Specular": 0.4, "Shininess": 12}})");
    std::string error;
    AssetRef<Material> m = a.db.Load<Material>("materials/steel.json", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, ShaderKind::Transparent);
    EXPECT_EQ(m->color, Color(1, 0.5f, 0.25f, 0.5f));
    // Blue is 0x99, which is 153, and 153 / 255 = 0.6: hex colours are scaled to 0..1 without a
    // gamma conversion.
    EXPECT_NEAR(m->emissive.z, 0.6f, 0.01f);
    EXPECT_EQ(m->textureScale, Vec2(4, 2));
    EXPECT_TRUE(m->doubleSided);
    EXPECT_EQ(m->renderQueue, 3);
    EXPECT_FLOAT_EQ(m->GetFloat("Specular"), 0.4f);
    EXPECT_FLOAT_EQ(m->GetFloat("Shininess"), 12.0f);
    ASSERT_TRUE(m->texture);
    EXPECT_EQ(m->texture->Width(), 2);
    EXPECT_EQ(m->texture->Pixels()[7], 128);
    EXPECT_EQ(m->texture, a.db.Load<Texture>("textures/steel.png")); // one object per path
}

TEST(RenderAssetsTest, BadMaterialAndImageFilesNameTheFileAndTheFault) {
    AssetFolder a("bad_material");
    a.Write("textures/broken.png", "not an image");
    a.Write("materials/shader.json", R"({"$type": "Material", "shader": "Glossy"})");
    // The material itself is well formed and only its texture is bad, so the error has to name the
    // image file rather than the material that asked for it.
    a.Write("materials/texture.json", R"({"$type": "Material", "texture": "textures/broken.png"})");
    a.Write("materials/escape.json", R"({"$type": "Material", "texture": "../outside.png"})");
    // Only the header: it claims 16384 x 16384 pixels, which once decoded to 1 GB and passed.
    const std::vector<uint8_t> huge = test_support::OversizedPngHeader();
    a.WriteBytes("textures/huge.png", huge.data(), huge.size());
    a.Write("materials/huge.json", R"({"$type": "Material", "texture": "textures/huge.png"})");
    // Each mention is looked for separately, which leaves the wording and order of the message
    // free.
    struct Case {
        const char* path;
        std::vector<const char*> mentions;
    } cases[] = {
        {"materials/shader.json", {"assets/materials/shader.json", "/shader", "Glossy"}},
        {"materials/texture.json", {"assets/textures/broken.png", "PNG"}},
        {"materials/huge.json", {"assets/textures/huge.png", "16384 x 16384", "at most 8192"}},
        {"materials/escape.json", {"assets/materials/escape.json", "/texture", "leaves the asset folder"}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that text from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(a.db.Load<Material>(c.path, &error)) << c.path;
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.path << ": " << error;
    }
}

TEST(RenderAssetsTest, PrimitiveMeshFilesBuildTheirShapes) {
    AssetFolder a("mesh");
    // Giving segments with a Box must not fail the load, whereas an unknown key such as "colour"
    // is refused in the next test.
    a.Write("meshes/pillar.mesh", R"({"shape": "Box", "size": [1, 2, 1], "segments": 16})");
    a.Write("meshes/ball.mesh", R"({"shape": "Sphere", "radius": 2, "segments": 8, "rings": 4})");
    std::string error;
    AssetRef<Mesh> box = a.db.Load<Mesh>("meshes/pillar.mesh", &error);
    ASSERT_TRUE(box) << error;
    // The mesh takes its name from the file name without folder or extension.
    EXPECT_EQ(box->name, "pillar");
    // Extents are half sizes, so a box of 1 x 2 x 1 gives 0.5, 1, 0.5.
    EXPECT_EQ(box->GetBounds().extents, Vec3(0.5f, 1, 0.5f));
    EXPECT_TRUE(box->Validate());
    AssetRef<Mesh> ball = a.db.Load<Mesh>("meshes/ball.mesh", &error);
    ASSERT_TRUE(ball) << error;
    EXPECT_NEAR(ball->GetBounds().extents.y, 2.0f, 1e-4f);
    EXPECT_EQ(ball->TriangleCount(), CreateSphere(2, 8, 4).TriangleCount());

    // A divided box: each face a grid of the cells along its two axes, covering the same faces the
    // same way round as the plain box.
    a.Write("meshes/panel.mesh", R"({"shape": "Box", "size": [3, 1, 2], "divisions": [4, 1, 3]})");
    AssetRef<Mesh> panel = a.db.Load<Mesh>("meshes/panel.mesh", &error);
    ASSERT_TRUE(panel) << error;
    // The three face directions have 4 * 1, 1 * 3 and 4 * 3 cells, 19 together. Two opposite faces
    // each and two triangles per cell make 76.
    EXPECT_EQ(panel->TriangleCount(), 2 * 2 * (4 * 1 + 1 * 3 + 4 * 3));
    EXPECT_EQ(panel->GetBounds().extents, Vec3(1.5f, 0.5f, 1));
    EXPECT_TRUE(panel->Validate());
    auto areaOf = [](const Mesh& m) {
        float sum = 0;
        const auto& t = m.Triangles(0);
        const auto& v = m.Vertices();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // The cross product's length is twice the triangle's area and its direction follows
            // the winding, so one vector serves both the sum and the check against the stored
            // normal.
            const Vec3 face = Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            sum += Length(face) * 0.5f;
            EXPECT_GT(Dot(face, m.Normals()[t[i]]), 0.0f); // wound as the builder winds every primitive
        }
        return sum;
    };
    // One face of each pair measures 3, 2 and 6, so the whole surface is 22. Missing or
    // overlapping cells would change the sum even if the triangle count were right.
    EXPECT_NEAR(areaOf(*panel), 2 * (3 * 1 + 1 * 2 + 3 * 2), 1e-3f);
    EXPECT_NEAR(areaOf(CreateBox(Vec3(3, 1, 2))), areaOf(*panel), 1e-3f);
}

TEST(RenderAssetsTest, BadPrimitiveSpecsAreRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* mention;
    } cases[] = {
        {R"({"shape": "Torus"})", "/shape"},
        {R"({"shape": "Box", "size": [1, 0, 1]})", "/size"},
        {R"({"shape": "Sphere", "segments": 2})", "/segments"},
        {R"({"shape": "Sphere", "rings": 100000})", "/rings"},
        {R"({"shape": "Capsule", "radius": 1, "height": 1})", "/height"},
        {R"({"shape": "Plane", "subdivisions": 0})", "/subdivisions"},
        {R"({"shape": "Box", "divisions": [1, 0, 1]})", "/divisions"},
        {R"({"shape": "Box", "divisions": [2.5, 1, 1]})", "/divisions"},
        {R"({"shape": "Box", "divisions": [1, 1, 1000]})", "/divisions"},
        {R"({"shape": "Cone", "radius": -1})", "/radius"},
        {R"({"shape": "Box", "colour": 1})", "colour"},
        {R"({"shape": "Box",)", "malformed"},
    };
    AssetFolder a("bad_mesh");
    int i = 0;
    for (const Case& c : cases) {
        // Every case writes its own file, so the path expected in the message belongs to that case
        // alone.
        const std::string path = "meshes/m" + std::to_string(i++) + ".mesh";
        a.Write(path, c.json);
        std::string error;
        EXPECT_FALSE(a.db.Load<Mesh>(path, &error)) << c.json;
        EXPECT_NE(error.find("assets/" + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.json << " -> " << error;
    }
    // Straight through the builder: a refused spec leaves the mesh as it was.
    Mesh keep = CreateQuad();
    PrimitiveMeshSpec spec;
    spec.size = Vec3(-1);
    EXPECT_FALSE(BuildPrimitiveMesh(spec, keep));
    // Four vertices are the quad's own; a mesh cleared or partly filled before the refusal would
    // show here.
    EXPECT_EQ(keep.Vertices().size(), 4u);
}

// One triangle whose vertices live in an external buffer file named by `bufferUri`.
void WriteTriangleModel(const AssetFolder& a, const std::string& path, const std::string& bufferUri) {
    // Nine floats are 36 bytes, matching the byteLength, count and bounds written in the JSON
    // below. Changing the points means changing those too.
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The buffer always goes to models/tri.bin, whatever bufferUri says, so the URI alone decides
    // what the model refers to.
    a.WriteBytes("models/tri.bin", pos, sizeof(pos));
    a.Write(path, R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 2]}],
  "nodes": [{"name": "Hull", "translation": [0, 1, 0], "children": [1]}, {"name": "Turret", "mesh": 0},
            {"name": "Marker", "translation": [5, 0, 0]}],
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
  "materials": [{"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "buffers": [{"byteLength": 36, "uri": ")" +
                      bufferUri + R"("}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 0, 1]}]})");
}

TEST(RenderAssetsTest, GltfModelLoadsAsATemplateOfMeshObjects) {
    AssetFolder a("gltf");
    // The URI is resolved from the model's own folder, so "tri.bin" means models/tri.bin.
    WriteTriangleModel(a, "models/walker.gltf", "tri.bin");
    std::string error;
    AssetRef<Template> t = a.db.Load<Template>("models/walker.gltf", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t, a.db.Load<Template>("models/walker.gltf"));

    Scene scene;
    Object* root = Instantiate(scene, *t);
    ASSERT_TRUE(root);
    // The glTF scene has two top nodes, Hull and Marker, so the template puts them under one root
    // named after the file.
    EXPECT_EQ(root->name(), "walker");
    ASSERT_EQ(root->children().size(), 2u);
    Object* hull = root->children()[0];
    EXPECT_EQ(hull->name(), "Hull");
    EXPECT_EQ(root->children()[1]->name(), "Marker");
    EXPECT_EQ(root->children()[1]->transform().localPosition(), Vec3(-5, 0, 0)); // x mirrored in
    ASSERT_EQ(hull->children().size(), 1u);
    Object* turret = hull->children()[0];
    auto* filter = turret->GetComponent<MeshFilter>();
    auto* renderer = turret->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    ASSERT_TRUE(filter->mesh());
    EXPECT_EQ(filter->mesh()->Vertices().size(), 3u);
    // Meshes and materials inside a model get a path of their own: the model's path, then # and
    // the kind with its index.
    EXPECT_EQ(filter->mesh()->path, "models/walker.gltf#mesh0");
    ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
    EXPECT_EQ(renderer->material(0)->color, Color(1, 0, 0, 1));
    EXPECT_EQ(renderer->sharedMaterials[0]->path, "models/walker.gltf#material0");

    RenderModule& render = scene.Module<RenderModule>();
    scene.Step(0.1f);
    const RenderFrame& f = render.lastFrame();
    ASSERT_EQ(f.items.size(), 1u);
    // Column 3 of the matrix is the translation. Turret has none of its own, so the 1 in y comes
    // from its parent Hull. Marker has no mesh and adds no item.
    EXPECT_EQ(Vec3(f.items[0].world[3]), Vec3(0, 1, 0));
}

TEST(RenderAssetsTest, GltfBuffersOutsideTheAssetFolderAreRefused) {
    AssetFolder a("gltf_escape");
    // The values do not matter, but the size does: the file exists and holds the 36 bytes the
    // model asks for, so a missing or short buffer cannot be the reason for the refusal.
    const float pos[9] = {};
    std::ofstream(a.dir.parent_path() / "secret.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(pos), sizeof(pos));
    // From models/, the first step up reaches the asset folder and the second its parent, where
    // the file lies.
    WriteTriangleModel(a, "models/escape.gltf", "../../secret.bin");
    WriteTriangleModel(a, "models/absolute.gltf", (a.dir.parent_path() / "secret.bin").string());
    for (const char* path : {"models/escape.gltf", "models/absolute.gltf"}) {
        std::string error;
        EXPECT_FALSE(a.db.Load<Template>(path, &error)) << path;
        EXPECT_NE(error.find(std::string("assets/") + path), std::string::npos) << error;
    }
    // A binary glTF starts with the four characters "glTF", so this text passes that check and has
    // to fail on the rest of the header.
    a.Write("models/broken.glb", "glTF but not really");
    std::string error;
    EXPECT_FALSE(a.db.Load<Template>("models/broken.glb", &error));
    EXPECT_NE(error.find("assets/models/broken.glb"), std::string::npos) << error;
}

TEST(RenderNavTest, MeshFiltersGiveWorldSpaceTrianglesToNavSurfaces) {
    Scene scene;
    auto plane = std::make_shared<Mesh>(CreatePlane(Vec2(20), 2));
    Object* ground = scene.CreateObject("Ground");
    // Moved off the origin so that local coordinates cannot pass for world ones: the plane is 20
    // wide, so its x runs from 90 to 110, and its height becomes 2.
    ground->transform().SetPosition(Vec3(100, 2, 0));
    ground->AddComponent<MeshFilter>()->sharedMesh = plane;
    // A child of the ground, so gathering from the ground would reach its box if inactive objects
    // were not skipped.
    Object* off = scene.CreateObject("Hidden", ground);
    off->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(CreateBox());
    off->SetActive(false);

    NavGeometry g;
    NavGeometrySources::Gather(*ground, NavGeometryKind::RenderMeshes, ~0u, g);
    ASSERT_EQ(g.TriangleCount(), plane->TriangleCount()); // the inactive child gives nothing
    for (Vec3 v : g.vertices) {
        EXPECT_FLOAT_EQ(v.y, 2.0f);
        EXPECT_GE(v.x, 90.0f);
    }

    NavMeshSurface* surface = ground->AddComponent<NavMeshSurface>();
    NavBuildReport report = surface->BuildNavMesh();
    ASSERT_TRUE(report.ok) << report.error;
    // The query is static and names no surface, so it relies on the build above having put its
    // mesh in place. Both ends lie 5 units from the centre along x and z, well inside the edges.
    NavPath path = NavMesh::CalculatePath(Vec3(95, 2, -5), Vec3(105, 2, 5));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

} // namespace
