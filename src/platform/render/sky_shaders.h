// Private: the sky's shaders. Included by shaders.h inside its namespace; not a header of its own.
//
// The sky is drawn as rectangles over the part of the screen the opaque pass may have left (see
// sky_cover.h), at the far plane. The view ray's direction is worked out at their corners and
// interpolated: for a perspective (or orthographic) camera the points on the near and far planes are
// linear in screen position, so their difference is exact at every pixel, whatever the rectangles,
// and the fragment is left one normalize and the colours.
constexpr const char* SkyVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition; // normalised device coordinates
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec4 a = uInvViewProj * vec4(aPosition, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(aPosition, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(aPosition, 1.0, 1.0); // on the far plane: drawn last, only where nothing else is
}
)";

constexpr const char* SkyFragment = R"(
precision highp float;
in vec3 vRay;
layout(location = 0) out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
// The gradients run with x^0.55 above the horizon and x^0.6 below it. A software rasteriser's pow
// is a log and an exp, each a long polynomial, so they are taken as sqrt(x)^1.1 and sqrt(x)^1.2, each
// a cubic in sqrt(x) within 0.004 of the power on 0..1 (half a level of 255 across the gradient).
// Both sides of a branch run on such a rasteriser, hence the selects. The sun's integer powers are
// products.
void main() {
    vec3 d = normalize(vRay);
    bool up = d.y >= 0.0;
    float u = sqrt(up ? d.y : min(-d.y * 3.0, 1.0));
    vec3 k = up ? vec3(0.774177, 0.401324, -0.178152) : vec3(0.593852, 0.687293, -0.285079);
    float t = u * (k.x + u * (k.y + u * k.z));
    vec3 c = mix(uHorizon, up ? uZenith : uGround, t);
    // A soft sun where the light comes from.
    float s = max(dot(d, -uLightDir), 0.0);
    float s4 = (s * s) * (s * s), s12 = s4 * s4 * s4, s24 = s12 * s12, s48 = s24 * s24, s96 = s48 * s48;
    float s192 = s96 * s96, s600 = s192 * s192 * s192 * s24;
    c += uLightColor * (s600 * 0.9 + s12 * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

