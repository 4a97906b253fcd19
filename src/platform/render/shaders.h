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
#ifdef FOG_VERTEX
uniform vec3 uFog;        // start, 1 / (end - start), on (0/1)
out float vFog;
#endif
#ifdef DECALS
out vec2 vGroundXZ;       // world x, z: the decals are circles in that plane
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
out vec4 vLit;            // albedo x (ambient + diffuse); alpha
#ifdef SPECULAR_VERTEX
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
#ifdef DECALS
    vGroundXZ = world.xz;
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
// pow's log and exp, and SMOOTH_NORMALS on meshes whose normals vary across a triangle; fog per
// pixel (FOG_PIXEL), per vertex (FOG_VERTEX: for meshes small against their distance, where the
// fog's change across a triangle is close to linear) or none (wholly nearer than the fog's start).
// DECALS (1 to 4), for materials that receive them: each circle mixes its colour into the lit colour before
// fog, which is what a translucent layer of that colour, fogged alike, blended over it would give.
// The edge is exact (a compare per pixel), not a polygon's.
constexpr const char* LitFragment = R"(
precision highp float;
in vec4 vLit;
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
uniform vec3 uEmissive;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec2 uSpecular; // strength, shininess exponent
#ifdef SHININESS_BITS
uniform vec3 uShininessBits[2]; // the exponent's bits 0-2 and 3-5, each 0 or 1
float Highlight(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    vec3 lo = mix(vec3(1.0), vec3(x, x2, x4), uShininessBits[0]);
    vec3 hi = mix(vec3(1.0), vec3(x8, x16, x32), uShininessBits[1]);
    return lo.x * lo.y * lo.z * hi.x * hi.y * hi.z;
}
#else
float Highlight(float x) { return pow(x, uSpecular.y); }
#endif
uniform vec3 uFog;      // start, 1 / (end - start), on (0/1)
uniform vec3 uFogColor;
#ifdef DECALS
in vec2 vGroundXZ;
// DECALS is the frame's count: each costs about as much per pixel as the rest of a plain lit
// surface, so a build tests exactly as many as there are. Per decal 2 * centre and
// radius^2 - |centre|^2: a point p is inside where 2 p.centre + (radius^2 - |centre|^2) >= |p|^2.
uniform vec3 uDecalCircles[DECALS];
uniform vec4 uDecalColors[DECALS]; // colour, opacity
vec3 ApplyDecals(vec3 c) {
    float q = dot(vGroundXZ, vGroundXZ);
    for (int i = 0; i < DECALS; ++i) {
        float inside = step(q, dot(vGroundXZ, uDecalCircles[i].xy) + uDecalCircles[i].z);
        c = mix(c, uDecalColors[i].rgb, uDecalColors[i].a * inside);
    }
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
    vec3 lit = c.rgb + uEmissive;
#if defined(SPECULAR_VERTEX) && defined(TEXTURED)
    lit += vHighlight;
#endif
#if defined(SPECULAR) || defined(FOG_PIXEL)
    float d2 = max(dot(vToEye, vToEye), 1e-12);
    float inv = inversesqrt(d2); // one root serves the fog's distance and the view direction
#endif
#ifdef SPECULAR
#ifdef SMOOTH_NORMALS
    // Renormalised: on curved meshes the highlight is narrower than the spacing of their vertices.
    vec3 n = normalize(vSpecNormal);
    float nh = dot(n, normalize(vToEye * inv - uLightDir));
    float nl = -dot(n, uLightDir);
#else
    float el = -dot(vToEye, uLightDir) * inv; // e . l, both unit
    float nh = (vSpecDots.x * inv + vSpecDots.y) * inversesqrt(max(2.0 + 2.0 * el, 1e-8));
    float nl = vSpecDots.y;
#endif
    float spec = uSpecular.x * Highlight(clamp(nh, 0.0, 1.0)) * step(0.0001, nl);
    lit += uLightColor * spec;
#endif
    lit = ApplyDecals(lit);
#if defined(FOG_PIXEL)
    float fog = uFog.z * clamp((d2 * inv - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), c.a);
#elif defined(FOG_VERTEX)
    fragColor = vec4(mix(lit, uFogColor, vFog), c.a);
#else
    fragColor = vec4(lit, c.a);
#endif
}
)";

constexpr const char* UnlitFragment = IRONSTRIDE_FRAGMENT_COMMON R"(
uniform vec3 uEmissive;
uniform int uMode; // 0 opaque, 1 alpha-blended, 2 additive (premultiplied, so fog fades it to nothing)
void main() {
#ifdef TEXTURED
    vec4 c = uColor * texture(uTexture, vUV);
#else
    vec4 c = uColor;
#endif
#ifndef NO_VERTEX_COLOUR
    c *= vColor;
#endif
    c.rgb += uEmissive;
    float fog = FogAmount();
    if (uMode == 2) {
        fragColor = vec4(c.rgb * c.a * (1.0 - fog), 0.0);
    } else {
        fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
    }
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
