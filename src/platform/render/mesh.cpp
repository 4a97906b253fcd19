#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <compare>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// What one (mesh, sub-mesh) pair contributes, prepared once however many entries copy it (a level
// merges thousands of copies of a handful of pieces). A mesh of one sub-mesh is used in place, every
// vertex taken; a sub-mesh of a larger mesh is compacted to the vertices it uses, in first-use order,
// with its indices renumbered to match.
struct MergeSource {
    size_t vertexCount = 0;
    const Vec3* positions = nullptr;
    const Vec3* normals = nullptr; // null when the mesh has none; likewise below
    const Vec2* uv = nullptr;
    const Color* colors = nullptr;
    const uint32_t* indices = nullptr;
    size_t indexCount = 0; // whole triangles only
    bool unitNormals = false; // every normal of unit length: a rotation keeps them so
    // Storage of a compacted sub-mesh (moving the source keeps these buffers, so the pointers hold).
    std::vector<Vec3> ownPositions, ownNormals;
    std::vector<Vec2> ownUV;
    std::vector<Color> ownColors;
    std::vector<uint32_t> ownIndices;
};
static_assert(std::is_nothrow_move_constructible_v<MergeSource>, "growing the source list must not copy");

bool AllUnit(const Vec3* n, size_t count) {
    for (size_t k = 0; k < count; ++k)
        if (std::fabs(glm::dot(n[k], n[k]) - 1.0f) > 1e-6f) return false;
    return true;
}

// p = linear * p (+ translation) for each point, in place. Plain float arithmetic with no dependency
// from one point to the next, so the compiler can keep several points in flight. Without the
// translation the result plus the translation later is the same float, bit for bit, as with it here.
template <bool Translate> void TransformPointsBy(Vec3* points, size_t count, const Mat3& m, Vec3 t) {
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2],
                m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    if (count == 0) return; // an empty source may have no storage at all
    float* p = &points[0].x;
    for (size_t k = 0; k < count; ++k, p += 3) {
        const float x = p[0], y = p[1], z = p[2];
        if constexpr (Translate) {
            p[0] = m00 * x + m10 * y + m20 * z + t.x;
            p[1] = m01 * x + m11 * y + m21 * z + t.y;
            p[2] = m02 * x + m12 * y + m22 * z + t.z;
        } else {
            p[0] = m00 * x + m10 * y + m20 * z;
            p[1] = m01 * x + m11 * y + m21 * z;
            p[2] = m02 * x + m12 * y + m22 * z;
        }
    }
}
void TransformPoints(Vec3* points, size_t count, const Mat3& m, Vec3 t) { TransformPointsBy<true>(points, count, m, t); }

// n = normalize(m * n) for each normal, in place (a zero result stays zero). Four at a time through
// lane arrays, so that the square roots and divisions run four-wide.
void TransformNormals(Vec3* normals, size_t count, const Mat3& m) {
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m10 = m[1][0], m11 = m[1][1], m12 = m[1][2],
                m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    if (count == 0) return;
    float* p = &normals[0].x;
    size_t k = 0;
    for (; k + 4 <= count; k += 4, p += 12) {
        float x[4], y[4], z[4], scale[4];
        for (int j = 0; j < 4; ++j) {
            const float a = p[3 * j], b = p[3 * j + 1], c = p[3 * j + 2];
            x[j] = m00 * a + m10 * b + m20 * c;
            y[j] = m01 * a + m11 * b + m21 * c;
            z[j] = m02 * a + m12 * b + m22 * c;
        }
#if defined(__SSE2__)
        // The compiler will not vectorise std::sqrt (it may set errno); the same IEEE operations
        // four-wide give the scalar loop's results bit for bit.
        const __m128 vx = _mm_loadu_ps(x), vy = _mm_loadu_ps(y), vz = _mm_loadu_ps(z);
        const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
        const __m128 positive = _mm_cmpgt_ps(len2, _mm_setzero_ps());
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 inverse = _mm_div_ps(one, _mm_sqrt_ps(len2));
        _mm_storeu_ps(scale, _mm_or_ps(_mm_and_ps(positive, inverse), _mm_andnot_ps(positive, one)));
#else
        for (int j = 0; j < 4; ++j) {
            const float len2 = x[j] * x[j] + y[j] * y[j] + z[j] * z[j];
            scale[j] = len2 > 0 ? 1.0f / std::sqrt(len2) : 1.0f;
        }
#endif
        for (int j = 0; j < 4; ++j) {
            p[3 * j] = x[j] * scale[j];
            p[3 * j + 1] = y[j] * scale[j];
            p[3 * j + 2] = z[j] * scale[j];
        }
    }
    for (; k < count; ++k) {
        const Vec3 t = m * normals[k];
        const float len2 = glm::dot(t, t);
        normals[k] = len2 > 0 ? t * (1.0f / std::sqrt(len2)) : t;
    }
}

// Bounds of the points in blocks of four (twelve floats), so that the minimum and maximum run
// lane-wise; the lanes are folded back to x, y and z at the end.
void GrowBounds(const Vec3* points, size_t count, Vec3& lo, Vec3& hi) {
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    if (count == 0) return; // an empty source may have no storage at all
    const float* p = &points[0].x;
    float blockLo[12], blockHi[12];
    for (int j = 0; j < 12; ++j) blockLo[j] = lo[j % 3], blockHi[j] = hi[j % 3];
    const size_t blocks = count / 4;
    for (size_t b = 0; b < blocks; ++b, p += 12)
        for (int j = 0; j < 12; ++j) {
            blockLo[j] = std::min(blockLo[j], p[j]);
            blockHi[j] = std::max(blockHi[j], p[j]);
        }
    for (int j = 0; j < 12; ++j) lo[j % 3] = std::min(lo[j % 3], blockLo[j]), hi[j % 3] = std::max(hi[j % 3], blockHi[j]);
    for (size_t k = blocks * 4; k < count; ++k) lo = glm::min(lo, points[k]), hi = glm::max(hi, points[k]);
}

MergeSource PrepareSource(const Mesh& m, int subMesh) {
    MergeSource s;
    const auto& src = m.Triangles(subMesh);
    s.indexCount = src.size() / 3 * 3;
    if (m.SubMeshCount() == 1) {
        s.vertexCount = m.Vertices().size();
        s.positions = m.Vertices().data();
        s.normals = m.Normals().empty() ? nullptr : m.Normals().data();
        s.uv = m.UV().empty() ? nullptr : m.UV().data();
        s.colors = m.Colors().empty() ? nullptr : m.Colors().data();
        s.indices = src.data();
        s.unitNormals = s.normals && AllUnit(s.normals, s.vertexCount);
        return s;
    }
    constexpr uint32_t unused = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> remap(m.Vertices().size(), unused);
    std::vector<uint32_t> order; // source vertex of each compacted one
    s.ownIndices.resize(s.indexCount);
    for (size_t i = 0; i < s.indexCount; ++i) {
        uint32_t& to = remap[src[i]];
        if (to == unused) {
            to = uint32_t(order.size());
            order.push_back(src[i]);
        }
        s.ownIndices[i] = to;
    }
    auto gather = [&](const auto& from, auto& into) -> decltype(from.data()) {
        if (from.empty()) return nullptr;
        into.reserve(order.size());
        for (uint32_t v : order) into.push_back(from[v]);
        return into.data();
    };
    s.vertexCount = order.size();
    s.positions = gather(m.Vertices(), s.ownPositions);
    s.normals = gather(m.Normals(), s.ownNormals);
    s.unitNormals = s.normals && AllUnit(s.normals, s.vertexCount);
    s.uv = gather(m.UV(), s.ownUV);
    s.colors = gather(m.Colors(), s.ownColors);
    s.indices = s.ownIndices.data();
    return s;
}

// Reads a source array through `f` as it is appended, so that each value is written once into the
// result (appending and then adjusting in place reads back what was just stored, and stalls on it).
// Random access, so that the vector sizes the insertion up front.
template <class T, class F> struct Mapped {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::invoke_result_t<const F&, const T&>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;
    const T* p;
    const F* f;
    value_type operator*() const { return (*f)(*p); }
    value_type operator[](difference_type n) const { return (*f)(p[n]); }
    Mapped& operator++() { return ++p, *this; }
    Mapped operator++(int) { Mapped m = *this; ++p; return m; }
    Mapped& operator--() { return --p, *this; }
    Mapped operator--(int) { Mapped m = *this; --p; return m; }
    Mapped& operator+=(difference_type n) { return p += n, *this; }
    Mapped& operator-=(difference_type n) { return p -= n, *this; }
    Mapped operator+(difference_type n) const { return {p + n, f}; }
    Mapped operator-(difference_type n) const { return {p - n, f}; }
    difference_type operator-(const Mapped& o) const { return p - o.p; }
    bool operator==(const Mapped& o) const { return p == o.p; }
    auto operator<=>(const Mapped& o) const { return p <=> o.p; }
};
template <class T, class F> void AppendMapped(std::vector<std::invoke_result_t<const F&, const T&>>& into, const T* from,
                                              size_t n, const F& f) {
    into.insert(into.end(), Mapped<T, F>{from, &f}, Mapped<T, F>{from + n, &f});
}

// Maps in the pages of a buffer that is about to be written whole, in one call: a block this large
// usually comes straight from the kernel, which otherwise traps on each 4 KiB page at its first
// write. Memory the allocator reuses is mapped in already (its first page tells), and asking again
// would only walk its page tables. Where the calls are unknown or refused, the pages fault in one by
// one as before.
template <class T> void Prefault(const std::vector<T>& v) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const size_t bytes = v.capacity() * sizeof(T);
    if (bytes < (size_t(256) << 10)) return;
    const uintptr_t page = 4096, from = (uintptr_t(v.data()) + page - 1) & ~(page - 1),
                    to = (uintptr_t(v.data()) + bytes) & ~(page - 1);
    unsigned char resident = 0;
    if (to <= from || (mincore(reinterpret_cast<void*>(from), page, &resident) == 0 && (resident & 1))) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)v;
#endif
}

// Appends n values from `from`, or n copies of `neutral` when the source lacks the stream.
template <class T> void AppendStream(std::vector<T>& into, const T* from, size_t n, const T& neutral) {
    if (from)
        into.insert(into.end(), from, from + n);
    else
        into.insert(into.end(), n, neutral);
}

// How a linear part treats normals: they take the inverse transpose, which is the cofactor matrix
// over the determinant; they are normalised afterwards, so only the determinant's sign is kept.
struct NormalTransform {
    Mat3 matrix{1.0f};
    bool mirrored = false;    // the winding must be reversed to keep faces outward
    bool keepsLength = true;  // a rotation (or a mirrored one): unit normals stay unit, no square root
};

NormalTransform NormalTransformOf(const Mat3& linear) {
    NormalTransform n;
    const float det = glm::determinant(linear);
    n.mirrored = det < 0;
    n.matrix = Mat3(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                    glm::cross(linear[0], linear[1])) *
               (det < 0 ? -1.0f : 1.0f);
    // Columns of unit length and at right angles (a determinant of 1 alone is not enough: a scale of
    // 2 by 0.5 has one too).
    auto unit = [](Vec3 c) { return std::fabs(glm::dot(c, c) - 1.0f) < 1e-5f; };
    n.keepsLength = unit(linear[0]) && unit(linear[1]) && unit(linear[2]) &&
                    std::fabs(glm::dot(linear[0], linear[1])) < 1e-5f &&
                    std::fabs(glm::dot(linear[1], linear[2])) < 1e-5f &&
                    std::fabs(glm::dot(linear[0], linear[2])) < 1e-5f;
    return n;
}

// Appends the normals of `count` vertices, final: transformed and normalised. Copied in bulk and
// then transformed in place while they are still in cache.
void AppendNormals(std::vector<Vec3>& into, const MergeSource& s, size_t count, const NormalTransform& n) {
    if (!s.normals) {
        into.insert(into.end(), count, Normalize(n.matrix * axis::Up));
        return;
    }
    const size_t first = into.size();
    into.insert(into.end(), s.normals, s.normals + count);
    if (n.keepsLength && s.unitNormals)
        TransformPoints(into.data() + first, count, n.matrix, Vec3(0));
    else
        TransformNormals(into.data() + first, count, n.matrix);
}

// A source seen under one linear part: positions by the linear part alone (the translation is added
// as an entry copies them), final normals, the bounds of those positions and the winding. A level
// places thousands of copies of a handful of pieces in a handful of orientations, so most entries
// find their source already transformed and only copy and translate it; and since rounding is
// monotonic, min(p + t) over the copy is min(p) + t, so an entry's bounds cost nothing per vertex.
struct Transformed {
    uint32_t source = 0;
    Mat3 linear{1.0f};
    size_t first = 0; // into the cache's streams
    Vec3 lo{0}, hi{0};
    bool mirrored = false;
};

class TransformCache {
  public:
    // Room for `limit` vertices: past it, entries are transformed straight into the result (a merge
    // of pieces in ever new orientations would otherwise copy everything twice).
    TransformCache(size_t limit, bool normals) : _limit(limit), _withNormals(normals) { _slots.assign(64, -1); }

    // The source under `linear`, transformed on first use; null when the cache is full.
    const Transformed* Find(uint32_t source, const MergeSource& s, const Mat3& linear) {
        const uint64_t h = Hash(source, linear);
        size_t slot = h & (_slots.size() - 1);
        for (; _slots[slot] >= 0; slot = (slot + 1) & (_slots.size() - 1)) {
            const Transformed& t = _items[size_t(_slots[slot])];
            if (t.source == source && std::memcmp(&t.linear, &linear, sizeof(Mat3)) == 0) return &t;
        }
        if (_positions.size() + s.vertexCount > _limit) return nullptr;
        Transformed t;
        t.source = source;
        t.linear = linear;
        t.first = _positions.size();
        const NormalTransform n = NormalTransformOf(linear);
        t.mirrored = n.mirrored;
        _positions.insert(_positions.end(), s.positions, s.positions + s.vertexCount);
        TransformPointsBy<false>(_positions.data() + t.first, s.vertexCount, linear, Vec3(0));
        t.lo = Vec3(std::numeric_limits<float>::max());
        t.hi = Vec3(-std::numeric_limits<float>::max());
        GrowBounds(_positions.data() + t.first, s.vertexCount, t.lo, t.hi);
        if (_withNormals) AppendNormals(_normals, s, s.vertexCount, n);
        _slots[slot] = int32_t(_items.size());
        _items.push_back(t);
        if (_items.size() * 2 > _slots.size()) Rehash();
        return &_items.back();
    }
    const Vec3* positions(const Transformed& t) const { return _positions.data() + t.first; }
    const Vec3* normals(const Transformed& t) const { return _normals.data() + t.first; }

  private:
    static uint64_t Hash(uint32_t source, const Mat3& m) {
        uint32_t bits[9];
        std::memcpy(bits, &m, sizeof(bits));
        uint64_t h = 0xcbf29ce484222325ull ^ source;
        for (uint32_t b : bits) h = (h ^ b) * 0x100000001b3ull;
        return h ^ (h >> 32);
    }
    void Rehash() {
        _slots.assign(_slots.size() * 2, -1);
        for (size_t i = 0; i < _items.size(); ++i) {
            size_t slot = Hash(_items[i].source, _items[i].linear) & (_slots.size() - 1);
            while (_slots[slot] >= 0) slot = (slot + 1) & (_slots.size() - 1);
            _slots[slot] = int32_t(i);
        }
    }
    size_t _limit;
    bool _withNormals;
    std::vector<int32_t> _slots; // open addressing into _items; -1 is empty
    std::vector<Transformed> _items;
    std::vector<Vec3> _positions, _normals;
};

// Sources keyed by (mesh, sub-mesh), each mesh validated the first time it is met. A level's entries
// cycle through a handful of meshes, so a short list searched from the last hit beats a hash map.
class SourceList {
  public:
    // The entry's source, prepared on first use; false with the reason for a bad entry.
    bool Resolve(const MergeEntry& entry, size_t e, uint32_t& source, std::string* error) {
        if (!entry.mesh) {
            if (error) *error = "merge entry " + std::to_string(e) + " has no mesh";
            return false;
        }
        if (_last < _keys.size() && _keys[_last].mesh == entry.mesh && _keys[_last].subMesh == entry.subMesh) {
            source = _keys[_last].source;
            return true;
        }
        if (entry.subMesh < 0 || entry.subMesh >= entry.mesh->SubMeshCount()) {
            if (error)
                *error = "merge entry " + std::to_string(e) + ": sub-mesh " + std::to_string(entry.subMesh) +
                         " out of range, mesh '" + entry.mesh->name + "' has " +
                         std::to_string(entry.mesh->SubMeshCount());
            return false;
        }
        bool meshKnown = false;
        for (size_t k = 0; k < _keys.size(); ++k) {
            if (_keys[k].mesh != entry.mesh) continue;
            meshKnown = true;
            if (_keys[k].subMesh == entry.subMesh) {
                _last = k;
                source = _keys[k].source;
                return true;
            }
        }
        std::string why;
        if (!meshKnown && !entry.mesh->Validate(&why)) {
            if (error) *error = "merge entry " + std::to_string(e) + ": " + why;
            return false;
        }
        sources.push_back(PrepareSource(*entry.mesh, entry.subMesh));
        _last = _keys.size();
        _keys.push_back({entry.mesh, entry.subMesh, uint32_t(sources.size() - 1)});
        source = _keys.back().source;
        return true;
    }
    std::vector<MergeSource> sources;

  private:
    struct Key {
        const Mesh* mesh;
        int subMesh;
        uint32_t source;
    };
    std::vector<Key> _keys;
    size_t _last = 0;
};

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

    // Pass 1: each distinct source prepared once, and the exact sizes, so that pass 2 only appends
    // into storage reserved up front (no growth, no zero-filling of what is about to be written).
    SourceList list;
    std::vector<uint32_t> sourceOf(entries.size());
    size_t vertexTotal = 0;
    bool fromOut = false;
    for (size_t e = 0; e < entries.size(); ++e) {
        if (!list.Resolve(entries[e], e, sourceOf[e], error)) return false;
        vertexTotal += list.sources[sourceOf[e]].vertexCount;
        fromOut |= entries[e].mesh == &out;
    }
    const std::vector<MergeSource>& sources = list.sources;
    bool anyUV = false, anyColor = false, anyNormal = false;
    for (const MergeSource& s : sources) {
        anyNormal |= s.normals != nullptr;
        anyUV |= s.uv != nullptr;
        anyColor |= s.colors != nullptr;
    }

    // The result is built in `out`'s own storage, so merging into the same mesh again reuses its
    // capacity instead of fresh pages, unless `out` is itself one of the sources.
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<uint32_t>> subMeshes;
    if (!fromOut) {
        vertices.swap(out._vertices);
        normals.swap(out._normals);
        uv.swap(out._uv);
        colors.swap(out._colors);
        subMeshes.swap(out._subMeshes);
    }
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    vertices.reserve(vertexTotal);
    if (anyNormal) normals.reserve(vertexTotal);
    if (anyUV) uv.reserve(vertexTotal);
    if (anyColor) colors.reserve(vertexTotal);
    Prefault(vertices);
    Prefault(normals);
    Prefault(uv);
    Prefault(colors);
    subMeshes.resize(groupEnds.size());
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    TransformCache cache(vertexTotal / 2, anyNormal);

    // Pass 2: vertices in entry order; a group's indices land in its sub-mesh.
    uint32_t base = 0;
    size_t entry0 = 0;
    for (size_t g = 0; g < groupEnds.size(); ++g) {
        size_t groupIndices = 0;
        for (size_t e = entry0; e < groupEnds[g]; ++e) groupIndices += sources[sourceOf[e]].indexCount;
        std::vector<uint32_t>& dst = subMeshes[g];
        dst.clear();
        dst.reserve(groupIndices);
        Prefault(dst);
        for (size_t e = entry0; e < groupEnds[g]; ++e) {
            const MergeEntry& entry = entries[e];
            const MergeSource& s = sources[sourceOf[e]];
            const size_t count = s.vertexCount;
            const Mat3 linear(entry.matrix);
            const Vec3 translation(entry.matrix[3]);
            const bool identity = entry.matrix == Mat4(1.0f);
            const Transformed* t = identity ? nullptr : cache.Find(sourceOf[e], s, linear);
            bool mirrored = false;
            if (t) {
                AppendMapped(vertices, cache.positions(*t), count, [translation](Vec3 p) { return p + translation; });
                if (anyNormal) normals.insert(normals.end(), cache.normals(*t), cache.normals(*t) + count);
                lo = glm::min(lo, t->lo + translation);
                hi = glm::max(hi, t->hi + translation);
                mirrored = t->mirrored;
            } else {
                const NormalTransform n = identity ? NormalTransform{} : NormalTransformOf(linear);
                vertices.insert(vertices.end(), s.positions, s.positions + count);
                if (!identity) TransformPoints(vertices.data() + base, count, linear, translation);
                GrowBounds(vertices.data() + base, count, lo, hi);
                if (anyNormal && identity && s.normals)
                    normals.insert(normals.end(), s.normals, s.normals + count);
                else if (anyNormal)
                    AppendNormals(normals, s, count, n);
                mirrored = n.mirrored;
            }
            if (anyUV) AppendStream(uv, s.uv, count, Vec2(0));
            if (anyColor) AppendStream(colors, s.colors, count, Color(1));

            const size_t first = dst.size();
            AppendMapped(dst, s.indices, s.indexCount, [base](uint32_t i) { return i + base; });
            if (mirrored) { // a mirroring matrix would turn the faces away
                uint32_t* idx = dst.data() + first;
                for (size_t k = 0; k < s.indexCount; k += 3) std::swap(idx[k + 1], idx[k + 2]);
            }
            base += uint32_t(count);
        }
        entry0 = groupEnds[g];
    }

    // The same bounds as RecalculateBounds: each entry's, gathered as it was copied.
    out._bounds = vertices.empty() ? Bounds{} : Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    out._vertices = std::move(vertices);
    out._normals = std::move(normals);
    out._uv = std::move(uv);
    out._colors = std::move(colors);
    out._subMeshes = std::move(subMeshes);
    ++out._version;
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
