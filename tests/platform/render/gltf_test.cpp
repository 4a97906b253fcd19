/*
 * Assembles small glTF documents as text and checks what the loader makes of them or why it
 * refuses them. WriteModel puts a file on disk for the path-based loader, while Hostile and Chain
 * build JSON that is loaded from memory. Buffers and images are embedded as base64 data URIs, so
 * each document stands alone. Refusals are matched against a phrase of the error, so that a case
 * cannot pass by failing for another reason.
 */
#include "platform/render/gltf.h"
#include "support/oversized_png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace platform;

namespace {

// Turns each three bytes into four characters of six bits. Missing bytes at the end count as zero
// and their characters become '=': the single byte 0x4D gives "TQ==". Empty input gives an empty
// string.
std::string Base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        // Shifts bind tighter than &, so this takes the top six of the 24 bits.
        out += t[v >> 18 & 63];
        out += t[v >> 12 & 63];
        out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

struct Fixture {
    // The defaults of this struct describe a valid model; a refusal case changes one field, so the
    // error can be traced to it.
    int index2 = 2; // third index of the triangle
    // Changes only the count that the accessor states; the buffer always holds three positions.
    int positionCount = 3;
    int mode = 4; // triangles
    // JSON text pasted in as the node's child list, as is childChildren.
    std::string rootChildren = "[1]";
    std::string childChildren = "[]";
};

// One triangle (counter-clockwise seen from +z, glTF's front) under a translated, rotated root.
std::string WriteModel(const Fixture& f, const std::string& name) {
    std::vector<uint8_t> buf;
    // Appends raw bytes with no padding, so the arrays lie back to back in the order of the calls.
    auto put = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        buf.insert(buf.end(), b, b + n);
    };
    // Positions and normals take 36 bytes each, UVs 24 and indices 8, which puts them at offsets
    // 0, 36, 72 and 96. The bufferViews text below repeats these numbers and must change with the
    // arrays.
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float nrm[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    // The fourth value only pads the array to 8 bytes; the index accessor states a count of 3.
    const uint16_t idx[] = {0, 1, static_cast<uint16_t>(f.index2), 0};
    put(pos, sizeof(pos));
    put(nrm, sizeof(nrm));
    put(uv, sizeof(uv));
    put(idx, sizeof(idx));
    // The quaternion (0, s, 0, s) is a turn of 90 degrees about y.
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
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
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
    // With x mirrored but the order kept, this would be (-1, 0, 0) x (0, 1, 0) = (0, 0, -1),
    // against the normal. Reversing the triangle turns it to +z.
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
    // The triangle has vertices 0 to 2 only.
    badIndex.index2 = 5;
    // Thirty positions of 12 bytes need 360 bytes, but the view holds 36.
    pastBuffer.positionCount = 30;
    // In glTF, mode 1 means lines.
    lines.mode = 1;
    // The child names node 0, its own parent, as its child.
    cycle.childChildren = "[0]";
    const Case cases[] = {{"gltf_bad_index", badIndex, "out of range"},
                          {"gltf_past_buffer", pastBuffer, "runs past its buffer"},
                          {"gltf_lines", lines, "triangle"},
                          {"gltf_cycle", cycle, "cycle"}};
    for (const Case& c : cases) {
        ModelData model;
        // A marker that must still be the only node after the failed load.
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

// One triangle whose accessor, buffer view and node fields are spliced in as text, so that each
// case can hold numbers no C++ literal in a fixture struct would (2^62, near 2^64).
std::string Hostile(const std::string& positionAccessor, const std::string& indexAccessor,
                    const std::string& view = R"("byteOffset":0,"byteLength":36)", const std::string& nodes = "") {
    // 36 bytes for three positions and 12 for three 32-bit indices. The indices are all zero and
    // so in range, which leaves the spliced-in numbers as the only possible fault.
    std::vector<uint8_t> buf(48, 0);
    return R"({"asset":{"version":"2.0"},"nodes":[)" + (nodes.empty() ? R"({"mesh":0})" : nodes) +
           R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"buffers":[{"byteLength":48,"uri":"data:application/octet-stream;base64,)" + Base64(buf) + R"("}],
"bufferViews":[{"buffer":0,)" + view + R"(},{"buffer":0,"byteOffset":36,"byteLength":12}],
"accessors":[{"bufferView":0,"componentType":5126,"type":"VEC3",)" + positionAccessor +
           R"(},{"bufferView":1,"componentType":5125,"type":"SCALAR",)" + indexAccessor + "}]}";
}

// Writes nodes that each have the next one as their only child: a depth of 3 links 0 to 1 to 2,
// and the last node is empty. The depth must be at least 2, because node 0 always names node 1.
std::string Chain(int depth) {
    std::string nodes = R"({"mesh":0,"children":[1]})";
    for (int i = 1; i < depth; ++i)
        nodes += i + 1 < depth ? ",{\"children\":[" + std::to_string(i + 1) + "]}" : ",{}";
    return nodes;
}

// Every size, offset and count a file states is checked without wrapping; none of these may read
// outside the buffer, throw, or recurse without end.
TEST(GltfTest, HostileSizesOffsetsCountsAndNestingAreRefused) {
    // The valid accessor text, used wherever a case does not put its own bad number.
    const std::string ok = R"("count":3)";
    // Several of these numbers would pass a check done in plain 64-bit arithmetic: 2^62 positions
    // * 12 bytes wraps to 0, as does 2^63 indices * 4, and an offset of 2^64 - 16 plus 36 bytes
    // wraps to 20, which lies inside the buffer.
    struct Case {
        const char* name;
        std::string json;
        const char* expected;
    } cases[] = {
        {"accessor count 2^62", Hostile(R"("count":4611686018427387904)", ok), "runs past its buffer"},
        {"indices count 2^63", Hostile(ok, R"("count":9223372036854775808)"), "runs past its buffer"},
        {"accessor byteOffset near 2^64", Hostile(R"("count":3,"byteOffset":18446744073709551600)", ok),
         "runs past its buffer"},
        {"view byteOffset near 2^64",
         Hostile(ok, ok, R"("byteOffset":18446744073709551600,"byteLength":36)"), "runs past its buffer"},
        {"view byteLength near 2^64", Hostile(ok, ok, R"("byteOffset":12,"byteLength":18446744073709551600)"),
         "runs past its buffer"},
        {"100,001 nested nodes", Hostile(ok, ok, R"("byteOffset":0,"byteLength":36)", Chain(100001)),
         "nest deeper than 1024"},
    };
    for (const Case& c : cases) {
        ModelData model;
        std::string error;
        EXPECT_FALSE(LoadGltfMemory(reinterpret_cast<const uint8_t*>(c.json.data()), c.json.size(), false, c.name,
                                    model, &error))
            << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    ModelData model;
    // A chain of exactly the permitted depth still loads, so the limit itself is allowed.
    std::string error, fine = Hostile(ok, ok, R"("byteOffset":0,"byteLength":36)", Chain(kMaxGltfNodeDepth));
    EXPECT_TRUE(LoadGltfMemory(reinterpret_cast<const uint8_t*>(fine.data()), fine.size(), false, "deep", model,
                               &error))
        << error;
}

// A PNG header that claims 16384 x 16384 pixels: refused before a byte is decoded (it took 2.1 GB).
TEST(GltfTest, ImagesPastTheSizeLimitAreRefusedInsideModelsToo) {
    std::vector<uint8_t> png = test_support::OversizedPngHeader();
    // No node or mesh uses the image; a texture that names it is enough for the load to fail.
    const std::string json = R"({"asset":{"version":"2.0"},"images":[{"uri":"data:image/png;base64,)" +
                             Base64(png) + R"("}],"textures":[{"source":0}]})";
    ModelData model;
    std::string error;
    EXPECT_FALSE(LoadGltfMemory(reinterpret_cast<const uint8_t*>(json.data()), json.size(), false, "huge", model,
                                &error));
    // The size in the message comes from the image header.
    EXPECT_NE(error.find("16384 x 16384"), std::string::npos) << error;
}

// An image kept in a buffer view: the view is checked against its buffer before a byte is decoded
// (a view longer than its buffer let the decoder read freed memory).
TEST(GltfTest, ImagesInBufferViewsDecodeOnlyInsideTheirBuffer) {
    const std::vector<uint8_t> png = { // 1 x 1, RGBA
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
        0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
        0x42, 0x60, 0x82};
    // The caller supplies the view's range as text, so the good and bad documents differ in
    // nothing else.
    auto model = [&](const std::string& view) {
        return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(png.size()) +
               R"(,"uri":"data:application/octet-stream;base64,)" + Base64(png) + R"("}],
"bufferViews":[{"buffer":0,)" + view + R"(}],"images":[{"bufferView":0,"mimeType":"image/png"}],
"textures":[{"source":0}]})";
    };
    const std::string whole = R"("byteOffset":0,"byteLength":)" + std::to_string(png.size());
    ModelData loaded;
    std::string error, json = model(whole);
    ASSERT_TRUE(LoadGltfMemory(reinterpret_cast<const uint8_t*>(json.data()), json.size(), false, "png", loaded,
                               &error))
        << error;
    ASSERT_EQ(loaded.textures.size(), 1u);
    EXPECT_EQ(loaded.textures[0]->Width(), 1);
    EXPECT_EQ(loaded.textures[0]->Pixels()[3], 0) << "the transparent pixel, not the white stand-in";

    // The first view is simply longer than the 67-byte buffer. In the second, 2^64 - 16 + 67 wraps
    // to 51, so a plain sum of offset and length would look as if it fitted.
    for (const char* view : {R"("byteOffset":0,"byteLength":4096)",
                             R"("byteOffset":18446744073709551600,"byteLength":67)"}) {
        json = model(view);
        EXPECT_FALSE(LoadGltfMemory(reinterpret_cast<const uint8_t*>(json.data()), json.size(), false, "past",
                                    loaded, &error))
            << view;
        EXPECT_NE(error.find("runs past its buffer"), std::string::npos) << view << ": " << error;
    }
}

} // namespace
