#pragma once
// A circle of colour laid on the ground (a zone or target marker). Drawn not as a translucent layer
// over the ground but as a tint the receiving materials (float "ReceivesDecals" = 1) add to their own
// pixels, so the covered ground is shaded once: a few multiply-adds per pixel instead of a second
// blended pixel. Surfaces that do not receive decals (props, units) are not tinted.
#include "platform/reflect/reflect.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

#include <span>
#include <vector>

namespace platform {

// The centre is the object's position, projected straight down (along -y); the circle lies in the
// world's XZ plane at every height, so it tints whatever receiving surface lies beneath it.
class GroundDecal : public Component {
  public:
    float radius = 0.5f;              // in the object's units: times its scale along x
    Color color{1, 1, 1, 0.5f};       // alpha is the opacity of the tint
    static void Describe(TypeBuilder<GroundDecal>& t);
};

// The at most MaxDecalsPerFrame decals nearest `eye` (by distance to their rim; 0 inside), nearest
// first. Farther ones are left out of the frame: they are the smallest on screen
// and the most fogged.
// Sorts and cuts `decals` in place, so that a frame's list keeps its storage.
void KeepNearestDecals(std::vector<DecalItem>& decals, Vec3 eye);

// Bit i set where decals[i] (i < 32) can tint a point of the sphere (centre, radius): the circle
// reaches the sphere's outline seen from above. A surface none reaches is drawn without the test.
uint32_t DecalsReaching(std::span<const DecalItem> decals, Vec3 centre, float radius);

// The farthest a point the decal can tint lies along `forward` (unit) from `eye`, among points
// whose height is within [yMin, yMax]: past it, along that direction, the decal tints nothing.
float DecalFarthestAlong(const DecalItem& decal, Vec3 eye, Vec3 forward, float yMin, float yMax);

} // namespace platform
