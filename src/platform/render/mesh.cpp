#include "platform/render/mesh.h"

#include <atomic>
#include <limits>
#include <unordered_map>

namespace platform {

namespace {
std::atomic<uint64_t> nextMeshId{1};
const std::vector<uint32_t> emptyIndices;
} // namespace

Mesh::Mesh() : _id(nextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : Asset(), name(other.name), _vertices(other._vertices), _normals(other._normals), _uv(other._uv),
      _colors(other._colors), _subMeshes(other._subMeshes), _bounds(other._bounds), _id(nextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    _vertices = other._vertices;
    _normals = other._normals;
    _uv = other._uv;
    _colors = other._colors;
    _subMeshes = other._subMeshes;
    _bounds = other._bounds;
    ++_version;
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : Asset(std::move(other)), name(std::move(other.name)), _vertices(std::move(other._vertices)),
      _normals(std::move(other._normals)), _uv(std::move(other._uv)), _colors(std::move(other._colors)),
      _subMeshes(std::move(other._subMeshes)), _bounds(other._bounds), _id(other._id),
      _version(other._version) {
    // Two live meshes must never share an Id: the renderer caches GPU buffers by it.
    other._id = nextMeshId++;
    other.Clear();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    name = std::move(other.name);
    _vertices = std::move(other._vertices);
    _normals = std::move(other._normals);
    _uv = std::move(other._uv);
    _colors = std::move(other._colors);
    _subMeshes = std::move(other._subMeshes);
    _bounds = other._bounds;
    ++_version;
    other.Clear();
    return *this;
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    _vertices = std::move(v);
    RecalculateBounds(); // the renderer culls by these bounds, so they must never lag the vertices
    ++_version;
}
void Mesh::SetNormals(std::vector<Vec3> n) {
    _normals = std::move(n);
    ++_version;
}
void Mesh::SetUV(std::vector<Vec2> uv) {
    _uv = std::move(uv);
    ++_version;
}
void Mesh::SetColors(std::vector<Color> c) {
    _colors = std::move(c);
    ++_version;
}

void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(static_cast<size_t>(std::max(count, 0)));
    ++_version;
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) return emptyIndices;
    return _subMeshes[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    if (subMesh >= SubMeshCount()) _subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    ++_version;
}

std::vector<uint32_t> Mesh::AllTriangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : _subMeshes)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& s : _subMeshes)
        n += s.size() / 3;
    return n;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _subMeshes.clear();
    _bounds = {};
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.center = (lo + hi) * 0.5f;
    _bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(_vertices.size(), Vec3(0));
    for (const auto& s : _subMeshes) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            if (s[i] >= n.size() || s[i + 1] >= n.size() || s[i + 2] >= n.size()) continue;
            Vec3 a = _vertices[s[i]], b = _vertices[s[i + 1]], c = _vertices[s[i + 2]];
            Vec3 face = Cross(b - a, c - a); // length is twice the area: weights by area
            n[s[i]] += face;
            n[s[i + 1]] += face;
            n[s[i + 2]] += face;
        }
    }
    for (Vec3& v : n) {
        v = Normalize(v);
        if (v == Vec3(0)) v = axis::Up;
    }
    SetNormals(std::move(n));
}

bool Mesh::Validate(std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = "mesh '" + name + "': " + why;
        return false;
    };
    const size_t count = _vertices.size();
    if (!_normals.empty() && _normals.size() != count)
        return fail(std::to_string(_normals.size()) + " normals for " + std::to_string(count) + " vertices");
    if (!_uv.empty() && _uv.size() != count)
        return fail(std::to_string(_uv.size()) + " UVs for " + std::to_string(count) + " vertices");
    if (!_colors.empty() && _colors.size() != count)
        return fail(std::to_string(_colors.size()) + " colours for " + std::to_string(count) + " vertices");
    for (size_t s = 0; s < _subMeshes.size(); ++s) {
        const auto& idx = _subMeshes[s];
        if (idx.size() % 3 != 0)
            return fail("sub-mesh " + std::to_string(s) + " has " + std::to_string(idx.size()) +
                        " indices, not a multiple of 3");
        for (uint32_t i : idx)
            if (i >= count)
                return fail("sub-mesh " + std::to_string(s) + " index " + std::to_string(i) +
                            " is out of range for " + std::to_string(count) + " vertices");
    }
    return true;
}

bool MergeMeshes(std::span<const MergeEntry> entries, bool mergeSubMeshes, Mesh& out, std::string* error) {
    bool anyUV = false, anyColor = false, anyNormal = false;
    for (size_t e = 0; e < entries.size(); ++e) {
        const MergeEntry& entry = entries[e];
        if (!entry.mesh) {
            if (error) *error = "merge entry " + std::to_string(e) + " has no mesh";
            return false;
        }
        if (entry.subMesh < 0 || entry.subMesh >= entry.mesh->SubMeshCount()) {
            if (error)
                *error = "merge entry " + std::to_string(e) + ": sub-mesh " + std::to_string(entry.subMesh) +
                         " out of range, mesh '" + entry.mesh->name + "' has " +
                         std::to_string(entry.mesh->SubMeshCount());
            return false;
        }
        std::string why;
        if (!entry.mesh->Validate(&why)) {
            if (error) *error = "merge entry " + std::to_string(e) + ": " + why;
            return false;
        }
        anyUV |= !entry.mesh->UV().empty();
        anyColor |= !entry.mesh->Colors().empty();
        anyNormal |= !entry.mesh->Normals().empty();
    }

    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<uint32_t>> subMeshes(mergeSubMeshes ? 1 : entries.size());
    std::unordered_map<uint32_t, uint32_t> remap;
    for (size_t e = 0; e < entries.size(); ++e) {
        const MergeEntry& entry = entries[e];
        const Mesh& m = *entry.mesh;
        const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(entry.matrix)));
        const bool mirrored = glm::determinant(Mat3(entry.matrix)) < 0;
        auto& dst = subMeshes[mergeSubMeshes ? 0 : e];
        remap.clear();
        const auto& src = m.Triangles(entry.subMesh);
        auto mapped = [&](uint32_t i) {
            auto [it, inserted] = remap.try_emplace(i, static_cast<uint32_t>(vertices.size()));
            if (inserted) {
                vertices.push_back(Vec3(entry.matrix * Vec4(m.Vertices()[i], 1.0f)));
                if (anyNormal)
                    normals.push_back(m.Normals().empty() ? Normalize(normalMatrix * axis::Up)
                                                          : Normalize(normalMatrix * m.Normals()[i]));
                if (anyUV) uv.push_back(m.UV().empty() ? Vec2(0) : m.UV()[i]);
                if (anyColor) colors.push_back(m.Colors().empty() ? Color(1) : m.Colors()[i]);
            }
            return it->second;
        };
        for (size_t t = 0; t + 2 < src.size(); t += 3) {
            uint32_t a = mapped(src[t]), b = mapped(src[t + 1]), c = mapped(src[t + 2]);
            if (mirrored) std::swap(b, c);
            dst.insert(dst.end(), {a, b, c});
        }
    }

    out.Clear();
    out.SetVertices(std::move(vertices));
    out.SetNormals(std::move(normals));
    out.SetUV(std::move(uv));
    out.SetColors(std::move(colors));
    out.SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
        out.SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
    out.RecalculateBounds();
    return true;
}

} // namespace platform
