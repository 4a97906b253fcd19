#pragma once
// Private to the nav module: Detour's objects behind NavigationMesh, and the Recast build step.
#include "platform/nav/nav.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

namespace platform::nav_detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;

// Polygon flags: one bit per area, so an area mask is a Detour include-flags filter.
inline unsigned short AreaFlag(unsigned char area) {
    return static_cast<unsigned short>(1u << (area & 15));
}

// Runs the whole Recast pipeline on `geometry`. Returns null with report.ok == false on refused input
// or a failed step, null with report.ok == true when nothing is walkable, else the new mesh.
NavMeshPtr BuildDetourMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                           NavBuildReport& report);

} // namespace platform::nav_detail

namespace platform {

struct NavigationMesh::Impl {
    NavBuildSettings settings;
    nav_detail::NavMeshPtr mesh;
    nav_detail::NavQueryPtr query;
    int polygonCount = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    std::vector<dtPolyRef> corridor; // maxPathPolygons, reused by every query
    std::vector<float> straight;     // corner xyz, grown to the corridor length + 2
};

} // namespace platform
