// NavigationMesh: owns the Detour mesh and its query object, and turns Detour's status bits into
// complete / partial / failed paths.
#include "platform/nav/nav_detour.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

using namespace nav_detail;

NavigationMesh::NavigationMesh() : _impl(std::make_unique<Impl>()) {}
NavigationMesh::~NavigationMesh() = default;
NavigationMesh::NavigationMesh(NavigationMesh&&) noexcept = default;
NavigationMesh& NavigationMesh::operator=(NavigationMesh&&) noexcept = default;

NavBuildReport NavigationMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    if (!_impl) _impl = std::make_unique<Impl>(); // a moved-from mesh builds again
    NavBuildReport report;
    NavMeshPtr mesh = BuildDetourMesh(geometry, settings, report);
    if (!report.ok) return report; // refused: the previous mesh stays

    NavQueryPtr query;
    if (mesh) {
        query.reset(dtAllocNavMeshQuery());
        if (!query || dtStatusFailed(query->init(mesh.get(), settings.maxSearchNodes))) {
            report.ok = false;
            report.error = "navigation build failed: the query could not be set up";
            return report;
        }
    }
    Impl& impl = *_impl;
    impl.settings = settings;
    impl.query = std::move(query); // the query points into the mesh: drop it first
    impl.mesh = std::move(mesh);
    impl.polygonCount = report.polygonCount;
    impl.corridor.assign(static_cast<size_t>(settings.maxPathPolygons), 0);
    if (impl.mesh) {
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl.mesh.get())->getTile(0);
        impl.boundsMin = Vec3(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
        impl.boundsMax = Vec3(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
    }
    return report;
}

void NavigationMesh::Clear() {
    if (!_impl) return;
    _impl->query.reset();
    _impl->mesh.reset();
    _impl->polygonCount = 0;
}

bool NavigationMesh::HasMesh() const {
    return _impl && _impl->mesh != nullptr;
}
int NavigationMesh::PolygonCount() const {
    return _impl ? _impl->polygonCount : 0;
}
const NavBuildSettings& NavigationMesh::Settings() const {
    static const NavBuildSettings defaults;
    return _impl ? _impl->settings : defaults;
}

namespace {

dtQueryFilter MakeFilter(uint32_t areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

// The box searched around a point for its polygon: an agent pressed against a wall stands up to one
// radius outside the mesh, so twice that across; its own height up or down.
Vec3 NearExtents(const NavBuildSettings& s) {
    const float across = std::max(2.0f * s.agentRadius, 2.0f * s.cellSize);
    return Vec3(across, std::max(s.agentHeight, 2.0f * s.cellHeight), across);
}

} // namespace

bool NavigationMesh::SamplePosition(Vec3 point, Vec3& onMesh, uint32_t areaMask) {
    if (!HasMesh() || !Finite(point)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const Vec3 extents = NearExtents(_impl->settings);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(_impl->query->findNearestPoly(&point.x, &extents.x, &filter, &ref, nearest)) || !ref)
        return false;
    onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

NavPath NavigationMesh::CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask) {
    NavPath path;
    CalculatePath(start, end, path, areaMask);
    return path;
}

bool NavigationMesh::CalculatePath(Vec3 start, Vec3 end, NavPath& into, uint32_t areaMask) {
    into.Clear();
    auto fail = [&into](const char* why) {
        into.error = why;
        return false;
    };
    if (!HasMesh()) return fail("no navigation mesh has been built");
    if (!Finite(start) || !Finite(end)) return fail("start or end is not a finite point");

    Impl& impl = *_impl;
    dtNavMeshQuery& query = *impl.query;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const Vec3 extents = NearExtents(impl.settings);

    dtPolyRef startRef = 0;
    float startPos[3];
    query.findNearestPoly(&start.x, &extents.x, &filter, &startRef, startPos);
    if (!startRef) return fail("the start is not on the navigation mesh");

    dtPolyRef endRef = 0;
    float endPos[3];
    bool endOver = false;
    query.findNearestPoly(&end.x, &extents.x, &filter, &endRef, endPos, &endOver);
    const bool endNear = endRef != 0;
    if (!endNear) {
        // Far off the mesh: search a box reaching every polygon. Costs one pass over the mesh's
        // bounding-volume tree, paid only by such targets.
        const Vec3 reach =
            glm::max(glm::abs(end - impl.boundsMin), glm::abs(impl.boundsMax - end)) + Vec3(1.0f);
        query.findNearestPoly(&end.x, &reach.x, &filter, &endRef, endPos, &endOver);
        if (!endRef) return fail("no polygon admitted by the area mask");
    }
    // The mesh stays one agent radius clear of walls (plus up to a cell lost to voxel rounding), so an
    // end at a wall's foot is as reached as it can be and counts as on the mesh.
    const float offX = endPos[0] - end.x, offZ = endPos[2] - end.z;
    const float reach = impl.settings.agentRadius + impl.settings.cellSize;
    if (!endNear || (!endOver && offX * offX + offZ * offZ > reach * reach)) into.reasons |= NavEndOffMesh;

    int corridorSize = 0;
    const dtStatus found = query.findPath(startRef, endRef, startPos, endPos, &filter, impl.corridor.data(),
                                          &corridorSize, static_cast<int>(impl.corridor.size()));
    if (dtStatusFailed(found) || corridorSize == 0) return fail("the path search failed");
    // Detour reports an unreachable end and an exhausted node pool as success with detail bits.
    if (dtStatusDetail(found, DT_OUT_OF_NODES)) into.reasons |= NavOutOfNodes;
    if (dtStatusDetail(found, DT_BUFFER_TOO_SMALL)) into.reasons |= NavCorridorTooLong;
    if (dtStatusDetail(found, DT_PARTIAL_RESULT) && !(into.reasons & (NavOutOfNodes | NavCorridorTooLong)))
        into.reasons |= NavUnreachable;

    // A corridor that stops short ends at the point of its last polygon nearest the target.
    float goal[3] = {endPos[0], endPos[1], endPos[2]};
    if (impl.corridor[static_cast<size_t>(corridorSize - 1)] != endRef) {
        query.closestPointOnPoly(impl.corridor[static_cast<size_t>(corridorSize - 1)], endPos, goal, nullptr);
    }

    // Straight-path corners: at most one per portal plus the two ends.
    const size_t maxCorners = static_cast<size_t>(corridorSize) + 2;
    if (impl.straight.size() < maxCorners * 3) impl.straight.resize(maxCorners * 3);
    int cornerCount = 0;
    const dtStatus straightened =
        query.findStraightPath(startPos, goal, impl.corridor.data(), corridorSize, impl.straight.data(),
                               nullptr, nullptr, &cornerCount, static_cast<int>(maxCorners));
    if (dtStatusFailed(straightened) || cornerCount == 0) return fail("the path could not be straightened");

    into.corners.resize(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const float* p = &impl.straight[static_cast<size_t>(3 * i)];
        into.corners[static_cast<size_t>(i)] = Vec3(p[0], p[1], p[2]);
    }
    into.status = into.reasons ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

} // namespace platform
