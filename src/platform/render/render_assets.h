#pragma once
// Render content from the asset folders, through the asset database's loaders:
//   .png           a Texture (stb_image, RGBA8)
//   .mesh          a Mesh built from a primitive description (JSON, the fields of PrimitiveMeshSpec):
//                  {"shape": "Box", "size": [1, 2, 1]}   {"shape": "Sphere", "radius": 2, "segments": 32}
//                  {"shape": "Box", "size": [1, 1, 1], "divisions": [16, 1, 8]} (faces as grids of cells)
//   .gltf / .glb   a Template: one object per node with MeshFilter and MeshRenderer, under a root named
//                  after the file. Its meshes and materials belong to the template and carry the
//                  paths "<file>#mesh<i>" and "<file>#material<i>" (names only: they are not loadable
//                  on their own).
// Materials are JSON assets ({"$type": "Material", ...}, see Material::Describe).
//
// RegisterRenderAssetLoaders registers the loaders (RegisterRenderTypes calls it).
#include "platform/render/mesh.h"

#include <string>

namespace platform {

template <class T> class TypeBuilder;
template <class E> class EnumBuilder;
class Template;
struct ModelData;

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
void Describe(EnumBuilder<PrimitiveShape>& e);

// Fields a shape does not use are ignored. World units; the shape is centred on the origin.
struct PrimitiveMeshSpec {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vec3 size{1};          // Box: full size; Plane: x by z; Quad: x by y
    float radius = 0.5f;   // Sphere, Cylinder, Capsule, Cone
    float height = 2.0f;   // Cylinder, Capsule (full height, at least 2 x radius), Cone
    int segments = 24;     // around the axis (Sphere: longitude), 3 to 256
    int rings = 16;        // Sphere: latitude bands (2 to 256); Capsule: rings per cap (1 to 256)
    int subdivisions = 10; // Plane: squares per side, 1 to 256
    Vec3 divisions{1};     // Box: cells along x, y and z on each face (whole numbers, 1 to 256)
    static void Describe(TypeBuilder<PrimitiveMeshSpec>& t);
};

// Checks the primitive's sizes and counts, then builds. False with the reason (naming the field) and
// `out` untouched on a bad spec.
bool BuildPrimitiveMesh(const PrimitiveMeshSpec& spec, Mesh& out, std::string* error = nullptr);

// The template for a model: a root object named `rootName` holding the default scene's root nodes.
// Meshes and materials get the paths "<assetPath>#mesh<i>" / "#material<i>" when assetPath is set.
void BuildModelTemplate(const ModelData& model, const std::string& rootName, const std::string& assetPath,
                        Template& out);

// Idempotent; the loaders are process-wide (every asset database sees them).
void RegisterRenderAssetLoaders();

} // namespace platform
