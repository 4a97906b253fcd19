#pragma once
// glTF 2.0 import (.gltf with its buffers, or .glb) into plain data: meshes, materials, textures and the
// node tree. Converted to the engine's frame on the way in: glTF is right-handed (+y up, +z forward,
// -x right), so x is mirrored and each triangle's order reversed (its front faces run
// counter-clockwise); v is flipped because glTF's UV origin is the image's top-left.
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ModelNode {
    std::string name;
    Vec3 position{0};
    Quat rotation = QuatIdentity;
    Vec3 scale{1};
    int mesh = -1;   // index into ModelData::meshes
    int parent = -1; // index into ModelData::nodes
    std::vector<int> children;
};

struct ModelMesh {
    MeshPtr mesh;                       // one sub-mesh per glTF primitive, in order
    std::vector<MaterialPtr> materials; // material of each sub-mesh (a default lit one where unset)
};

struct ModelData {
    std::vector<ModelMesh> meshes;
    std::vector<MaterialPtr> materials; // one per glTF material
    std::vector<TexturePtr> textures;   // one per glTF texture
    std::vector<ModelNode> nodes;
    std::vector<int> roots; // nodes of the default scene (all parentless nodes if none)
};

// False with the reason on a file that cannot be read or holds what this importer does not take:
// non-triangle primitives, sparse accessors, accessors that run past their buffers, bad indices.
// With `confineTo` set (a folder), buffers and images the file names are read only from inside it:
// a URI that climbs out ("../../x.bin", an absolute path, a link leading elsewhere) is refused.
bool LoadGltf(const std::string& path, ModelData& out, std::string* error = nullptr,
              const std::string& confineTo = {});
// The same from bytes (`binary`: a .glb); only data: URIs resolve. `name` names the model in errors.
bool LoadGltfMemory(const uint8_t* bytes, size_t size, bool binary, const std::string& name, ModelData& out,
                    std::string* error = nullptr);

// Node trees nest at most this deep, as JSON documents do in the asset reader: building and drawing
// a tree recurse once per level.
constexpr int kMaxGltfNodeDepth = 1024;

} // namespace platform
