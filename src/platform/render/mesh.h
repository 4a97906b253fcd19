#pragma once
// Mesh data on the CPU: vertex streams, sub-meshes of triangle indices, bounds; procedural primitives
// and merging. No GL here: the renderer uploads a mesh when it first draws it and again whenever its
// Version() changes, so editing a mesh every frame costs one buffer upload per frame.
//
// Winding: a triangle (a, b, c) faces the viewer when its vertices run clockwise on screen, which in
// this left-handed frame means its face normal is Normalize(Cross(b - a, c - a)).
#include "platform/math/math.h"
#include "platform/reflect/asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; // half size
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
};

// An Asset so that components and JSON can refer to meshes by path.
struct MergeEntry;

class Mesh : public Asset {
  public:
    Mesh();
    Mesh(const Mesh& other);                // a copy is a new in-memory mesh: its own Id, no path
    Mesh& operator=(const Mesh& other);     // keeps this mesh's Id, bumps its Version
    Mesh(Mesh&& other) noexcept;            // takes the Id; the moved-from mesh gets a new one
    Mesh& operator=(Mesh&& other) noexcept; // keeps this mesh's Id, bumps its Version

    std::string name;

    // Empty streams other than vertices are allowed: normals then read (0, 1, 0), UVs (0, 0) and
    // colours white. A non-empty stream must match the vertex count (see Validate).
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<Vec3>& Normals() const { return _normals; }
    const std::vector<Vec2>& UV() const { return _uv; }
    const std::vector<Color>& Colors() const { return _colors; }
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    // Indices of one sub-mesh, three per triangle. Setting sub-mesh n grows the count to n + 1.
    const std::vector<uint32_t>& Triangles(int subMesh) const;
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    // All sub-meshes' indices in order.
    std::vector<uint32_t> AllTriangles() const;
    size_t TriangleCount() const;

    void Clear();             // streams, sub-meshes and bounds; the Id stays
    void RecalculateBounds(); // SetVertices already does this
    // Area-weighted face normals averaged per vertex; shared vertices therefore smooth.
    void RecalculateNormals();
    const Bounds& GetBounds() const { return _bounds; }

    // Index out of range, an index count that is not a multiple of three or a stream whose length
    // differs from the vertex count: false with the reason. The renderer draws nothing for an
    // invalid mesh rather than read past its buffers.
    bool Validate(std::string* error = nullptr) const;

    uint64_t Id() const { return _id; }
    uint32_t Version() const { return _version; }

  private:
    // The merge builds its result in the output's own storage and knows the bounds as it goes.
    friend bool MergeMeshGroups(std::span<const MergeEntry> entries, std::span<const size_t> groupEnds, Mesh& out,
                                std::string* error);
    std::vector<Vec3> _vertices;
    std::vector<Vec3> _normals;
    std::vector<Vec2> _uv;
    std::vector<Color> _colors;
    std::vector<std::vector<uint32_t>> _subMeshes;
    Bounds _bounds;
    uint64_t _id;
    uint32_t _version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// --- procedural primitives, centred on the origin ------------------------------------------------
// Flat faces get their own vertices (hard edges); curved surfaces share them (smooth shading).
// `divisions`: cells along x, y and z on each face that spans that axis (at least 1).
Mesh CreateBox(Vec3 size = Vec3(1), glm::ivec3 divisions = glm::ivec3(1));
Mesh CreateSphere(float radius = 0.5f, int longitudeSegments = 24, int latitudeSegments = 16);
// Along y, caps included; height is the full height.
Mesh CreateCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Along y; height is the full height including both hemispheres (at least 2 * radius).
Mesh CreateCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
// Base at y = -height / 2, tip at +height / 2.
Mesh CreateCone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// In the xz plane facing +y, split into `subdivisions` squares per side.
Mesh CreatePlane(Vec2 size = Vec2(10), int subdivisions = 10);
// In the xy plane facing -z, that is towards a camera looking along +z.
Mesh CreateQuad(Vec2 size = Vec2(1));

// --- merging ---------------------------------------------------------------------------------------
struct MergeEntry {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Mat4 matrix{1.0f};
};
// Copies each entry's sub-mesh (only the vertices it uses) transformed by its matrix into one mesh:
// all into sub-mesh 0 when mergeSubMeshes, else one sub-mesh per entry in order. Normals use the
// inverse transpose; a mirroring matrix reverses the winding so faces stay front-facing. No entries
// give an empty mesh (one empty sub-mesh when merged, none otherwise). A missing or invalid mesh or
// a sub-mesh out of range: false with the reason, and `out` is left as it was.
bool MergeMeshes(std::span<const MergeEntry> entries, bool mergeSubMeshes, Mesh& out,
                 std::string* error = nullptr);
// Entries in groups, in one pass: sub-mesh k of `out` holds the entries from groupEnds[k - 1] (0 for
// the first) up to groupEnds[k] merged, in order; the last end must be entries.size(). The same mesh
// as merging each group into one sub-mesh and then those meshes one sub-mesh per entry, without the
// intermediate copies. A mesh of one sub-mesh is copied whole, unused vertices included.
bool MergeMeshGroups(std::span<const MergeEntry> entries, std::span<const size_t> groupEnds, Mesh& out,
                 std::string* error = nullptr);

} // namespace platform
