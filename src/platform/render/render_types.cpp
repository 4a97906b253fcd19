/*
 * Registers the render asset loaders, then calls TypeOf for the asset, component and decal classes
 * of rendering.
 */
#include "platform/render/render_types.h"

#include "platform/render/ground_decal.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_components.h"

namespace platform {

void RegisterRenderTypes() {
    RegisterRenderAssetLoaders();
    // The results are dropped: these calls are made only for their side effect.
    TypeOf<Texture>();
    TypeOf<Material>();
    TypeOf<Mesh>();
    TypeOf<PrimitiveMeshSpec>();
    TypeOf<MeshFilter>();
    TypeOf<MeshRenderer>();
    TypeOf<Camera>();
    TypeOf<Light>();
    TypeOf<TrailRenderer>();
    TypeOf<ParticleEmitter>();
    TypeOf<TextLabel3D>();
    TypeOf<GroundDecal>();
}

} // namespace platform
