#include "platform/render/gltf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace platform;

namespace {

std::string Base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += t[v >> 18 & 63];
        out += t[v >> 12 & 63];
        out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

struct Fixture {
    int index2 = 2; // third index of the triangle
    int positionCount = 3;
    int mode = 4; // triangles
    std::string rootChildren = "[1]";
    std::string childChildren = "[]";
};

// One triangle (counter-clockwise seen from +z, glTF's front) under a translated, rotated root.
std::string WriteModel(const Fixture& f, const std::string& name) {
    std::vector<uint8_t> buf;
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        buf.insert(buf.end(), b, b + n);
    };
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float nrm[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    const uint16_t idx[] = {0, 1, static_cast<uint16_t>(f.index2), 0};
    put(pos, sizeof(pos));
    put(nrm, sizeof(nrm));
    put(uv, sizeof(uv));
    put(idx, sizeof(idx));
    const float s = std::sqrt(0.5f);
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Root","translation":[1,2,3],"rotation":[0,)" +
                       std::to_string(s) + "," + "0," + std::to_string(s) + R"(],"children":)" +
                       f.rootChildren + R"(},{"name":"Child","mesh":0,"children":)" + f.childChildren + R"(}],
"meshes":[{"name":"Tri","primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"material":0,"mode":)" +
                       std::to_string(f.mode) + R"(}]}],
"materials":[{"name":"Paint","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,1],"roughnessFactor":1}}],
"buffers":[{"byteLength":)" +
                       std::to_string(buf.size()) + R"(,"uri":"data:application/octet-stream;base64,)" +
                       Base64(buf) + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
{"buffer":0,"byteOffset":72,"byteLength":24},{"buffer":0,"byteOffset":96,"byteLength":8}],
"accessors":[{"bufferView":0,"componentType":5126,"count":)" +
                       std::to_string(f.positionCount) +
                       R"(,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},
{"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    std::string path = std::string(IRONSTRIDE_BINARY_DIR) + "/" + name + ".gltf";
    std::ofstream(path) << json;
    return path;
}

TEST(GltfTest, ImportsIntoTheEngineFrame) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(LoadGltf(WriteModel({}, "gltf_ok"), model, &error)) << error;
    ASSERT_EQ(model.meshes.size(), 1u);
    const Mesh& m = *model.meshes[0].mesh;
    ASSERT_TRUE(m.Validate());
    // x mirrored; triangle reversed so its front stays the side the normal points to.
    EXPECT_EQ(m.Vertices()[1], Vec3(-1, 0, 0));
    EXPECT_EQ(m.Normals()[0], Vec3(0, 0, 1));
    const auto& t = m.Triangles(0);
    Vec3 face = Cross(m.Vertices()[t[1]] - m.Vertices()[t[0]], m.Vertices()[t[2]] - m.Vertices()[t[0]]);
    EXPECT_GT(Dot(face, m.Normals()[0]), 0);
    EXPECT_EQ(m.UV()[0], Vec2(0, 1)); // v flipped
    EXPECT_EQ(m.UV()[2], Vec2(0, 0));

    ASSERT_EQ(model.meshes[0].materials.size(), 1u);
    EXPECT_EQ(model.meshes[0].materials[0]->name, "Paint");
    EXPECT_EQ(model.meshes[0].materials[0]->color, Color(0.5f, 0.25f, 1, 1));

    ASSERT_EQ(model.nodes.size(), 2u);
    ASSERT_EQ(model.roots, std::vector<int>{0});
    const ModelNode& root = model.nodes[0];
    EXPECT_EQ(root.children, std::vector<int>{1});
    EXPECT_EQ(model.nodes[1].parent, 0);
    EXPECT_EQ(model.nodes[1].mesh, 0);
    EXPECT_EQ(root.position, Vec3(-1, 2, 3));
    // glTF's +90 degrees about y turns its +z toward its +x, which is the engine's -x.
    Vec3 fwd = Rotate(root.rotation, axis::Forward);
    EXPECT_NEAR(fwd.x, -1.0f, 1e-5f);
}

TEST(GltfTest, BadFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        Fixture fixture;
        const char* expected;
    };
    Fixture badIndex, pastBuffer, lines, cycle;
    badIndex.index2 = 5;
    pastBuffer.positionCount = 30;
    lines.mode = 1;
    cycle.childChildren = "[0]";
    const Case cases[] = {{"gltf_bad_index", badIndex, "out of range"},
                          {"gltf_past_buffer", pastBuffer, "runs past its buffer"},
                          {"gltf_lines", lines, "triangle"},
                          {"gltf_cycle", cycle, "cycle"}};
    for (const Case& c : cases) {
        ModelData model;
        model.nodes.push_back({});
        std::string error;
        EXPECT_FALSE(LoadGltf(WriteModel(c.fixture, c.name), model, &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(model.nodes.size(), 1u) << "output untouched on failure";
    }
    ModelData model;
    std::string error;
    EXPECT_FALSE(LoadGltf("/nonexistent/model.gltf", model, &error));
    EXPECT_NE(error.find("/nonexistent/model.gltf"), std::string::npos);
}

} // namespace
