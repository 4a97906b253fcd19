#pragma once
// Private: shader sources. Written in the subset shared by GLSL 3.30 core and GLSL ES 3.00; the
// version line (and nothing else) is chosen at run time, so the same text compiles on phones.
//
// Vertex inputs: 0 position, 1 normal, 2 uv, 3 colour, 4-7 model matrix columns, 8-10 normal matrix
// columns (per instance). Dynamic geometry (trails, particles, labels) leaves 4-10 as constants.

namespace platform::shaders {

constexpr const char* DesktopHeader = "#version 330 core\n";
constexpr const char* EsHeader = "#version 300 es\n";

constexpr const char* MeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormalM0;
layout(location = 9) in vec3 aNormalM1;
layout(location = 10) in vec3 aNormalM2;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
uniform vec3 uCameraPos;
#if defined(TEXTURED) || defined(LINE)
out vec2 vUV;
#endif
#if defined(FOG_VERTEX) || ((defined(LIT) || defined(UNLIT)) && defined(FOG_PIXEL))
uniform vec3 uFog;        // start, 1 / (end - start), on (0/1)
#endif
#if defined(LIT) || defined(UNLIT)
// What the lit and unlit fragments need of the frame and the material goes to them as flat inputs:
// llvmpipe reads a flat input for next to nothing, a uniform at a cost on every pixel (a fogged
// pixel costs about a fifth more with the fog's uniforms read in the fragment).
#if defined(FOG_PIXEL) || defined(FOG_VERTEX)
uniform vec3 uFogColor;
flat out vec3 vFogColor;
#endif
#ifdef FOG_PIXEL
flat out vec2 vFogRamp;   // start, 1 / (end - start); both 0 with fog off
#endif
#endif
#ifdef UNLIT
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform int uMode;        // 0 opaque, 1 alpha-blended, 2 additive
flat out vec4 vBase;      // colour
flat out vec4 vEmissiveMode; // emissive; 1 for additive, else 0
#ifdef FOG_PIXEL
flat out vec3 vEye;
#endif
#endif
#ifdef FOG_VERTEX
out float vFog;
#endif
#ifdef LIT
#if defined(TEXTURED)
uniform vec3 uEmissive;
flat out vec3 vEmissive;
#endif
#ifdef SPECULAR
uniform vec2 uSpecular;   // strength, shininess exponent
flat out vec4 vLightDir;  // the way the light travels; the highlight's strength
flat out vec4 vLightColor; // colour x intensity; the shininess exponent
#endif
#ifdef DECALS
uniform vec3 uDecalCircles[DECALS]; // centre x, z; radius^2
uniform vec4 uDecalColors[DECALS];  // colour, opacity
flat out vec3 vDecalCircles[DECALS]; // the centre as ApplyDecals wants it (see there); radius^2
flat out vec4 vDecalColors[DECALS];
#endif
#endif
#if defined(DECALS) && !(defined(LIT) && (defined(SPECULAR) || defined(FOG_PIXEL)))
#define GROUND_XZ 1
out vec2 vGroundXZ;       // world x, z: the decals are circles in that plane (else from vToEye)
#endif
#ifdef VIEW_SLAB
// Desktop only (GLSL ES 3.00 has no clip distances): clip distances 0 and 1, when enabled, keep the
// part of a mesh between two depths along the view, so that one large mesh is drawn in pieces, each
// with the cheapest build that is right for it (no fog where it is all nearer than the fog's start).
uniform vec3 uViewForward; // unit
uniform vec2 uViewSlab;    // nearest and farthest depth along it, world units from the eye
#endif
#ifdef LIT
// Ambient and diffuse light depend on the normal alone, so they are worked out here: exact on the
// flat-shaded faces most meshes have, and smooth enough across the rest. The fragment keeps what
// varies across a face: the distance for fog and the view direction for the highlight.
uniform vec4 uColor;
uniform vec3 uLightDir;   // the way the light travels
uniform vec3 uLightColor; // colour x intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uTwoSided;  // 1: light the side facing the eye (double-sided materials)
// FACE_LIT: every face has one normal and one vertex colour, so the lit colour is one per face and
// is passed flat: no interpolation per pixel (four values a pixel fewer on a software rasteriser).
#ifdef FACE_LIT
flat out vec4 vLit;       // albedo x (ambient + diffuse), + emissive when untextured; alpha
#else
out vec4 vLit;            // albedo x (ambient + diffuse), + emissive when untextured; alpha
#endif
#ifndef TEXTURED
// Untextured, the emissive colour is a constant added to the lit colour: added here, once a vertex
// instead of once a pixel. (A texture multiplies the lit colour but not the emissive one.)
uniform vec3 uEmissive;
#endif
#if defined(SPECULAR_VERTEX)
uniform vec2 uSpecular;   // strength, shininess exponent
#ifdef TEXTURED
out vec3 vHighlight;      // added after the texture, which does not tint it
#endif
#endif
#if defined(SPECULAR) || defined(FOG_PIXEL)
#define TO_EYE 1
out vec3 vToEye;          // world units from the surface to the eye
#endif
#ifdef SPECULAR
#ifdef SMOOTH_NORMALS
out vec3 vSpecNormal;     // unit normal (facing the eye on double-sided materials)
#else
// On a flat face n.toEye is linear, so interpolating it is exact, and n.l is constant. With them
// the fragment needs no normal: n.h = (n.e + n.l) / |e + l|.
out vec2 vSpecDots;       // n . toEye (world units), n . (to the light)
#endif
#endif
#else
#ifdef FOG_PIXEL
out vec3 vWorldPos;
#endif
#ifndef NO_VERTEX_COLOUR
out vec4 vColor;
#endif
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
#if defined(TEXTURED) || defined(LINE)
    vUV = aUV * uTexScale;
#endif
#ifdef LIT
    vec3 n = normalize(mat3(aNormalM0, aNormalM1, aNormalM2) * aNormal);
    vec3 toEye = uCameraPos - world.xyz;
#ifdef TO_EYE
    vToEye = toEye;
#endif
    // On a flat face the sign of this dot is the face's side to the eye at every point.
    if (uTwoSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec4 albedo = uColor * aColor;
    vLit = vec4(albedo.rgb * (ambient + uLightColor * diffuse), albedo.a);
#ifndef TEXTURED
    vLit.rgb += uEmissive;
#endif
#ifdef SPECULAR_VERTEX
    // Blinn-Phong as the fragment builds have it, at the vertices only.
    float nl = -dot(n, uLightDir);
    vec3 h = normalize(toEye * inversesqrt(max(dot(toEye, toEye), 1e-12)) - uLightDir);
    vec3 highlight = uLightColor * (uSpecular.x * pow(clamp(dot(n, h), 0.0, 1.0), uSpecular.y) * step(0.0001, nl));
#ifdef TEXTURED
    vHighlight = highlight;
#else
    vLit.rgb += highlight;
#endif
#endif
#ifdef SPECULAR
#ifdef SMOOTH_NORMALS
    vSpecNormal = n;
#else
    vSpecDots = vec2(dot(n, toEye), -dot(n, uLightDir));
#endif
#endif
#else
#ifdef FOG_PIXEL
    vWorldPos = world.xyz;
#endif
#ifndef NO_VERTEX_COLOUR
    vColor = aColor;
#endif
#endif
#ifdef FOG_VERTEX
    vFog = uFog.z * clamp((length(uCameraPos - world.xyz) - uFog.x) * uFog.y, 0.0, 1.0);
#endif
#ifdef GROUND_XZ
    vGroundXZ = world.xz;
#endif
#ifdef UNLIT
    vBase = uColor;
    vEmissiveMode = vec4(uEmissive, uMode == 2 ? 1.0 : 0.0);
#if defined(FOG_PIXEL) || defined(FOG_VERTEX)
    vFogColor = uFogColor;
#endif
#ifdef FOG_PIXEL
    vFogRamp = uFog.xy * uFog.z;
    vEye = uCameraPos;
#endif
#endif
#ifdef LIT
#if defined(FOG_PIXEL) || defined(FOG_VERTEX)
    vFogColor = uFogColor;
#endif
#ifdef FOG_PIXEL
    vFogRamp = uFog.xy * uFog.z;
#endif
#ifdef TEXTURED
    vEmissive = uEmissive;
#endif
#ifdef SPECULAR
    vLightDir = vec4(uLightDir, uSpecular.x);
    vLightColor = vec4(uLightColor, uSpecular.y);
#endif
#ifdef DECALS
    for (int i = 0; i < DECALS; ++i) {
#ifdef GROUND_XZ
        vDecalCircles[i] = uDecalCircles[i];
#else
        vDecalCircles[i] = vec3(uCameraPos.xz - uDecalCircles[i].xy, uDecalCircles[i].z);
#endif
        vDecalColors[i] = uDecalColors[i];
    }
#endif
#endif
#ifdef VIEW_SLAB
    float along = dot(world.xyz - uCameraPos, uViewForward);
    gl_ClipDistance[0] = along - uViewSlab.x;
    gl_ClipDistance[1] = uViewSlab.y - along;
#endif
    gl_Position = uViewProj * world;
}
)";

// Shared fragment preamble: inputs, fog. The lit and unlit fragments come in two builds: with
// TEXTURED defined they sample uTexture; without, for materials that have no texture, they skip the
// filtered lookup of a white texel, which a software rasteriser pays for on every pixel. Fog as in
// the lit fragment: FOG_PIXEL, FOG_VERTEX or none. NO_VERTEX_COLOUR (unlit meshes whose vertices are
// all white) leaves out the colour's four interpolated values.
#define IRONSTRIDE_FRAGMENT_COMMON                                                                           \
    "precision highp float;\n"                                                                               \
    "#ifndef NO_VERTEX_COLOUR\n"                                                                             \
    "in vec4 vColor;\n"                                                                                      \
    "#endif\n"                                                                                               \
    "#if defined(TEXTURED) || defined(LINE)\n"                                                               \
    "in vec2 vUV;\n"                                                                                         \
    "#endif\n"                                                                                               \
    "layout(location = 0) out vec4 fragColor;\n"                                                             \
    "uniform sampler2D uTexture;\n"                                                                          \
    "uniform vec4 uColor;\n"                                                                                 \
    "uniform vec3 uCameraPos;\n"                                                                             \
    "uniform vec3 uFog;\n" /* start, 1 / (end - start), on (0/1) */                                          \
    "uniform vec3 uFogColor;\n"                                                                              \
    "#if defined(FOG_PIXEL)\n"                                                                               \
    "in vec3 vWorldPos;\n"                                                                                   \
    "float FogAmount() {\n"                                                                                  \
    "    float d = length(vWorldPos - uCameraPos);\n"                                                        \
    "    return uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);\n"                                          \
    "}\n"                                                                                                    \
    "#elif defined(FOG_VERTEX)\n"                                                                            \
    "in float vFog;\n"                                                                                       \
    "float FogAmount() { return vFog; }\n"                                                                   \
    "#else\n"                                                                                                \
    "float FogAmount() { return 0.0; }\n"                                                                    \
    "#endif\n"

// The lit fragment's builds: TEXTURED as above; SPECULAR for materials with a highlight (most of
// what a pixel costs on a software rasteriser, so materials without one skip it; SPECULAR_VERTEX
// instead works it out in the vertex shader, for finely divided meshes), and with SPECULAR
// SHININESS_BITS where the exponent is a whole number below 64, raised by squaring instead of
// pow's log and exp (SHININESS_POWER n: the same with the exponent built in, linked when first
// needed; the bits from uniforms serve if that fails), and SMOOTH_NORMALS on meshes whose normals vary across a triangle; fog per
// pixel (FOG_PIXEL), per vertex (FOG_VERTEX: for meshes small against their distance, where the
// fog's change across a triangle is close to linear) or none (wholly nearer than the fog's start).
// DECALS (1 to 4), for materials that receive them: each circle mixes its colour into the lit colour before
// fog, which is what a translucent layer of that colour, fogged alike, blended over it would give.
// The edge is exact (a compare per pixel), not a polygon's.
constexpr const char* LitFragment = R"(
precision highp float;
#ifdef FACE_LIT
flat in vec4 vLit;
#else
in vec4 vLit;
#endif
#if defined(SPECULAR) || defined(FOG_PIXEL)
in vec3 vToEye;
#endif
#ifdef FOG_VERTEX
in float vFog;
#endif
#ifdef SPECULAR
#ifdef SMOOTH_NORMALS
in vec3 vSpecNormal;
#else
in vec2 vSpecDots;
#endif
#endif
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uTexture;
#ifdef SPECULAR_VERTEX
in vec3 vHighlight;
#endif
#endif
layout(location = 0) out vec4 fragColor;
#ifdef TEXTURED
flat in vec3 vEmissive;
#endif
#ifdef SPECULAR
flat in vec4 vLightDir;   // the way the light travels; the highlight's strength
flat in vec4 vLightColor; // colour x intensity; the shininess exponent
#endif
#if defined(SHININESS_POWER)
// The exponent is in the build: only the squarings and products it needs remain, about 40% of what
// a pixel's highlight costs with the exponent's bits as uniforms.
float Highlight(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return ((SHININESS_POWER & 1) != 0 ? x : 1.0) * ((SHININESS_POWER & 2) != 0 ? x2 : 1.0) *
           ((SHININESS_POWER & 4) != 0 ? x4 : 1.0) * ((SHININESS_POWER & 8) != 0 ? x8 : 1.0) *
           ((SHININESS_POWER & 16) != 0 ? x16 : 1.0) * ((SHININESS_POWER & 32) != 0 ? x32 : 1.0);
}
#elif defined(SHININESS_BITS)
uniform vec3 uShininessBits[2]; // the exponent's bits 0-2 and 3-5, each 0 or 1
float Highlight(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    vec3 lo = mix(vec3(1.0), vec3(x, x2, x4), uShininessBits[0]);
    vec3 hi = mix(vec3(1.0), vec3(x8, x16, x32), uShininessBits[1]);
    return lo.x * lo.y * lo.z * hi.x * hi.y * hi.z;
}
#elif defined(SPECULAR)
float Highlight(float x) { return pow(x, vLightColor.w); }
#endif
#if defined(FOG_PIXEL) || defined(FOG_VERTEX)
flat in vec3 vFogColor;
#endif
#ifdef FOG_PIXEL
flat in vec2 vFogRamp; // start, 1 / (end - start); both 0 with fog off
#endif
#ifdef DECALS
flat in vec3 vDecalCircles[DECALS];
flat in vec4 vDecalColors[DECALS]; // colour, opacity
#if defined(SPECULAR) || defined(FOG_PIXEL)
// The eye's offset is there for fog or highlight already: from it and the eye's offset from the
// centre (the circle's x, y), the point's offset from the centre, without two more interpolated values.
#define DECAL_OFFSET(i) (vDecalCircles[i].xy - vToEye.xz)
#else
in vec2 vGroundXZ;
#define DECAL_OFFSET(i) (vGroundXZ - vDecalCircles[i].xy)
#endif
// DECALS is the frame's count: each costs about as much per pixel as the rest of a plain lit
// surface, so a build tests exactly as many as there are, written out decal by decal with constant
// indices (a loop, even of constant length, may index the arrays per pixel).
#define DECAL_MIX(i) v = DECAL_OFFSET(i); c = mix(c, vDecalColors[i].rgb, vDecalColors[i].a * step(dot(v, v), vDecalCircles[i].z))
vec3 ApplyDecals(vec3 c) {
    vec2 v;
    DECAL_MIX(0);
#if DECALS > 1
    DECAL_MIX(1);
#endif
#if DECALS > 2
    DECAL_MIX(2);
#endif
#if DECALS > 3
    DECAL_MIX(3);
#endif
    return c;
}
#else
vec3 ApplyDecals(vec3 c) { return c; }
#endif
void main() {
    vec4 c = vLit;
#ifdef TEXTURED
    c *= texture(uTexture, vUV);
#endif
#ifdef TEXTURED
    vec3 lit = c.rgb + vEmissive;
#else
    vec3 lit = c.rgb; // the emissive colour is in vLit
#endif
#if defined(SPECULAR_VERTEX) && defined(TEXTURED)
    lit += vHighlight;
#endif
#ifdef SPECULAR
    float d2 = max(dot(vToEye, vToEye), 1e-12);
    float inv = inversesqrt(d2); // one root serves the fog's distance and the view direction
    float eyeDistance = d2 * inv;
#elif defined(FOG_PIXEL)
    float eyeDistance = length(vToEye);
#endif
#ifdef SPECULAR
#ifdef SMOOTH_NORMALS
    // Renormalised: on curved meshes the highlight is narrower than the spacing of their vertices.
    vec3 n = normalize(vSpecNormal);
    float nh = dot(n, normalize(vToEye * inv - vLightDir.xyz));
    float nl = -dot(n, vLightDir.xyz);
#else
    float el = -dot(vToEye, vLightDir.xyz) * inv; // e . l, both unit
    float nh = (vSpecDots.x * inv + vSpecDots.y) * inversesqrt(max(2.0 + 2.0 * el, 1e-8));
    float nl = vSpecDots.y;
#endif
    float spec = vLightDir.w * Highlight(clamp(nh, 0.0, 1.0)) * step(0.0001, nl);
    lit += vLightColor.rgb * spec;
#endif
    lit = ApplyDecals(lit);
#if defined(FOG_PIXEL)
    float fog = clamp((eyeDistance - vFogRamp.x) * vFogRamp.y, 0.0, 1.0);
    fragColor = vec4(mix(lit, vFogColor, fog), c.a);
#elif defined(FOG_VERTEX)
    fragColor = vec4(mix(lit, vFogColor, vFog), c.a);
#else
    fragColor = vec4(lit, c.a);
#endif
}
)";

// Built with UNLIT defined: its constants come as flat inputs (see MeshVertex).
constexpr const char* UnlitFragment = IRONSTRIDE_FRAGMENT_COMMON R"(
flat in vec4 vBase;
flat in vec4 vEmissiveMode; // emissive; 1 for additive (premultiplied, so fog fades it to nothing)
#if defined(FOG_PIXEL) || defined(FOG_VERTEX)
flat in vec3 vFogColor;
#endif
#ifdef FOG_PIXEL
flat in vec2 vFogRamp;
flat in vec3 vEye;
#endif
void main() {
#ifdef TEXTURED
    vec4 c = vBase * texture(uTexture, vUV);
#else
    vec4 c = vBase;
#endif
#ifndef NO_VERTEX_COLOUR
    c *= vColor;
#endif
    c.rgb += vEmissiveMode.rgb;
#if defined(FOG_PIXEL)
    float fog = clamp((length(vWorldPos - vEye) - vFogRamp.x) * vFogRamp.y, 0.0, 1.0);
    vec3 fogged = mix(c.rgb, vFogColor, fog);
#elif defined(FOG_VERTEX)
    float fog = vFog;
    vec3 fogged = mix(c.rgb, vFogColor, fog);
#else
    float fog = 0.0;
    vec3 fogged = c.rgb;
#endif
    // Both sides are worked out on a software rasteriser anyway; a select keeps each exact.
    fragColor = vEmissiveMode.w > 0.5 ? vec4(c.rgb * c.a * (1.0 - fog), 0.0) : vec4(fogged, c.a);
}
)";

// LineFragment: the path strip, in its own file.
#include "platform/render/line_shader.h"

// SkyVertex, SkyFragment: the gradient sky and the sun, in their own file.
#include "platform/render/sky_shaders.h"

// Screen-space quads and text: positions in pixels from the bottom-left, colour x texture.
constexpr const char* ScreenVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen; // pixels
#ifdef TEXTURED
out vec2 vUV;
#endif
out vec4 vColor;
void main() {
#ifdef TEXTURED
    vUV = aUV;
#endif
    vColor = aColor;
    gl_Position = vec4(aPosition.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* ScreenFragment = R"(
precision highp float;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uTexture;
#endif
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUV);
#else
    fragColor = vColor;
#endif
}
)";

#undef IRONSTRIDE_FRAGMENT_COMMON

} // namespace platform::shaders
