#pragma once
// A guard's field of view drawn on the floor: a flat fan of `angle` one-degree rays of length `step`
// from the object's origin, in its local x-z plane from +x towards +z, each ray cut where a line cast
// against `layerMask` first hits. Built once before the first frame; reshaped in a physics step only
// when the object's world position, world rotation or local scale has changed since the last shape,
// so a standing guard costs no line casts. Reshaping casts `angle` lines in one batch (one collider
// sync) and rewrites the fan's vertices and UVs in place.
//
// The cut fan is open to other components: Contains tells whether a world point lies inside it (an
// alarm rule), and mesh() gives its vertices and triangles in the object's local space.
#include "platform/physics/line_casts.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene.h"

#include <memory>
#include <vector>

namespace game {

class SectorVision : public platform::Component {
  public:
    platform::Ref<platform::Component> _gameSystem; // looked up at creation, not used
    int32_t angle = 45; // arc vertices, one per whole degree from 0 to angle - 1
    int32_t step = 5;   // the fan's radius, local units
    int32_t layerMask = -1; // layers whose colliders cut the rays (bit per layer)

    void OnCreate() override;
    void OnStart() override;      // installs the uncut fan
    void OnPhysicsStep() override; // reshapes when moved

    // The uncut fan: centre, then one vertex per degree; triangles (i + 1, i, 0).
    std::shared_ptr<platform::Mesh> SectorInit() const;
    // Cuts the fan at the obstacles: vertices and UVs of `oldMesh` rewritten from the uncut fan.
    void SectorMesh(platform::Mesh& oldMesh);

    // Whether `worldPoint`, dropped onto the fan's plane, lies inside the cut fan.
    bool Contains(platform::Vec3 worldPoint) const;
    const platform::Mesh* mesh() const { return _mesh.get(); }

    static void Describe(platform::TypeBuilder<SectorVision>& t);

  private:
    platform::Vec2 FanUV(platform::Vec3 local) const;

    platform::Ref<platform::MeshFilter> _meshFilter;
    std::shared_ptr<platform::Mesh> _mesh;
    std::vector<platform::Vec3> _initialPosition;
    std::vector<platform::Vec2> _initialUV;
    platform::Vec3 _oldPosition{0};
    platform::Quat _oldRotation{0, 0, 0, 0}; // all zero, so that the first physics step reshapes
    platform::Vec3 _oldScale{0};
    std::vector<platform::LineCast> _lines; // reused by every reshape
    std::vector<platform::LineCastHit> _hits;
};

} // namespace game
