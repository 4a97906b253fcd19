#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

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

namespace {

// Each distinct mesh is validated once, however many entries use it (a level merges thousands of
// copies of a handful of pieces).
bool CheckEntries(std::span<const MergeEntry> entries, std::string* error, bool& anyNormal, bool& anyUV,
                  bool& anyColor) {
    std::vector<const Mesh*> valid;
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
        if (std::find(valid.begin(), valid.end(), entry.mesh) == valid.end()) {
            std::string why;
            if (!entry.mesh->Validate(&why)) {
                if (error) *error = "merge entry " + std::to_string(e) + ": " + why;
                return false;
            }
            valid.push_back(entry.mesh);
        }
        anyUV |= !entry.mesh->UV().empty();
        anyColor |= !entry.mesh->Colors().empty();
        anyNormal |= !entry.mesh->Normals().empty();
    }
    return true;
}

// A mesh of one sub-mesh is copied whole (its every vertex is taken to be used); a sub-mesh of a
// larger mesh takes only the vertices it uses, in first-use order.
bool CopiesWhole(const MergeEntry& e) { return e.mesh->SubMeshCount() == 1; }

} // namespace

bool MergeMeshGroups(std::span<const MergeEntry> entries, std::span<const size_t> groupEnds, Mesh& out,
                 std::string* error) {
    if (!groupEnds.empty() && groupEnds.back() != entries.size()) {
        if (error) *error = "merge groups end at " + std::to_string(groupEnds.back()) + " of " +
                            std::to_string(entries.size()) + " entries";
        return false;
    }
    for (size_t g = 1; g < groupEnds.size(); ++g)
        if (groupEnds[g] < groupEnds[g - 1]) {
            if (error) *error = "merge group " + std::to_string(g) + " ends before it starts";
            return false;
        }
    bool anyUV = false, anyColor = false, anyNormal = false;
    if (!CheckEntries(entries, error, anyNormal, anyUV, anyColor)) return false;

    // Pass 1: exact sizes, so that pass 2 writes through plain pointers with no growth.
    constexpr uint32_t unused = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> remap; // per source vertex of a partially used mesh; `unused` when not taken
    size_t vertexTotal = 0, indexTotal = 0;
    std::vector<uint32_t> taken(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        const MergeEntry& entry = entries[e];
        const auto& src = entry.mesh->Triangles(entry.subMesh);
        const size_t triangles = src.size() / 3 * 3;
        indexTotal += triangles;
        if (CopiesWhole(entry)) {
            taken[e] = uint32_t(entry.mesh->Vertices().size());
        } else {
            remap.assign(entry.mesh->Vertices().size(), unused);
            uint32_t n = 0;
            for (size_t i = 0; i < triangles; ++i)
                if (remap[src[i]] == unused) remap[src[i]] = n++;
            taken[e] = n;
        }
        vertexTotal += taken[e];
    }

    std::vector<Vec3> vertices(vertexTotal), normals(anyNormal ? vertexTotal : 0);
    std::vector<Vec2> uv(anyUV ? vertexTotal : 0);
    std::vector<Color> colors(anyColor ? vertexTotal : 0);
    std::vector<std::vector<uint32_t>> subMeshes(groupEnds.size());

    // Pass 2: vertices in entry order; a group's indices land in its sub-mesh.
    uint32_t base = 0;
    size_t entry0 = 0;
    for (size_t g = 0; g < groupEnds.size(); ++g) {
        size_t groupIndices = 0;
        for (size_t e = entry0; e < groupEnds[g]; ++e)
            groupIndices += entries[e].mesh->Triangles(entries[e].subMesh).size() / 3 * 3;
        std::vector<uint32_t>& dst = subMeshes[g];
        dst.resize(groupIndices);
        uint32_t* idx = dst.data();
        for (size_t e = entry0; e < groupEnds[g]; ++e) {
            const MergeEntry& entry = entries[e];
            const Mesh& m = *entry.mesh;
            const auto& src = m.Triangles(entry.subMesh);
            const size_t triangles = src.size() / 3 * 3;
            const bool whole = CopiesWhole(entry);
            const bool identity = entry.matrix == Mat4(1.0f);
            const Mat3 linear(entry.matrix);
            const Mat3 normalMatrix = identity ? Mat3(1.0f) : glm::transpose(glm::inverse(linear));
            const bool mirrored = !identity && glm::determinant(linear) < 0;
            const Vec3 translation(entry.matrix[3]);
            // The source vertex of each output vertex of this entry.
            std::vector<uint32_t> order;
            if (!whole) {
                remap.assign(m.Vertices().size(), unused);
                order.reserve(taken[e]);
                for (size_t i = 0; i < triangles; ++i)
                    if (remap[src[i]] == unused) {
                        remap[src[i]] = uint32_t(order.size());
                        order.push_back(src[i]);
                    }
            }
            const uint32_t count = taken[e];
            auto source = [&](uint32_t k) { return whole ? k : order[k]; };
            Vec3* pos = vertices.data() + base;
            if (identity && whole) {
                std::copy_n(m.Vertices().data(), count, pos);
            } else {
                for (uint32_t k = 0; k < count; ++k)
                    pos[k] = linear * m.Vertices()[source(k)] + translation;
            }
            if (anyNormal) {
                Vec3* nrm = normals.data() + base;
                if (m.Normals().empty()) {
                    std::fill_n(nrm, count, Normalize(normalMatrix * axis::Up));
                } else if (identity && whole) {
                    std::copy_n(m.Normals().data(), count, nrm);
                } else {
                    for (uint32_t k = 0; k < count; ++k) {
                        const Vec3 n = normalMatrix * m.Normals()[source(k)];
                        const float len2 = glm::dot(n, n);
                        nrm[k] = len2 > 0 ? n * (1.0f / std::sqrt(len2)) : n;
                    }
                }
            }
            // A stream this mesh lacks reads as the stream's neutral value.
            auto copyStream = [&](auto& into, const auto& from, auto neutral) {
                auto* dst = into.data() + base;
                if (from.empty())
                    std::fill_n(dst, count, neutral);
                else if (whole)
                    std::copy_n(from.data(), count, dst);
                else
                    for (uint32_t k = 0; k < count; ++k) dst[k] = from[order[k]];
            };
            if (anyUV) copyStream(uv, m.UV(), Vec2(0));
            if (anyColor) copyStream(colors, m.Colors(), Color(1));
            for (size_t t = 0; t < triangles; t += 3) {
                uint32_t a = src[t], b = src[t + 1], c = src[t + 2];
                if (!whole) a = remap[a], b = remap[b], c = remap[c];
                if (mirrored) std::swap(b, c); // a mirroring matrix would turn the faces away
                idx[0] = base + a;
                idx[1] = base + b;
                idx[2] = base + c;
                idx += 3;
            }
            base += count;
        }
        entry0 = groupEnds[g];
    }

    out.Clear();
    out.SetVertices(std::move(vertices));
    out.SetNormals(std::move(normals));
    out.SetUV(std::move(uv));
    out.SetColors(std::move(colors));
    out.SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
        out.SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
    return true;
}

bool MergeMeshes(std::span<const MergeEntry> entries, bool mergeSubMeshes, Mesh& out, std::string* error) {
    std::vector<size_t> ends;
    if (mergeSubMeshes) {
        ends.push_back(entries.size());
    } else {
        for (size_t e = 1; e <= entries.size(); ++e) ends.push_back(e);
    }
    return MergeMeshGroups(entries, ends, out, error);
}

} // namespace platform
