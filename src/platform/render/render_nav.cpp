// Render meshes as navigation geometry: a surface that collects render meshes gets every active
// MeshFilter's mesh (all sub-meshes) in world space.
#include "platform/nav/nav_components.h"
#include "platform/render/render_components.h"

#include <mutex>

namespace platform::detail {

void RegisterMeshNavSource() {
    static std::once_flag once;
    std::call_once(once, [] {
        NavGeometrySources::Add(NavGeometryKind::RenderMeshes, [](const Object& object, NavGeometry& into) {
            std::vector<int> indices;
            for (const auto& c : object.components()) {
                const auto* filter = dynamic_cast<const MeshFilter*>(c.get());
                if (!filter) continue; // enabled or not, like drawing: a filter has no behaviour
                const Mesh* mesh = filter->mesh();
                if (!mesh || mesh->Vertices().empty()) continue;
                const std::vector<uint32_t> all = mesh->AllTriangles();
                indices.assign(all.begin(), all.end());
                // Append refuses a mesh with bad indices whole; the renderer reports such meshes.
                (void)into.Append(mesh->Vertices(), indices, object.transform().localToWorld());
            }
        });
    });
}

} // namespace platform::detail
