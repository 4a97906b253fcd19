// Private: the path strip's fragment shader (ShaderKind::Line). Included by shaders.h inside its
// namespace, after the shared fragment preamble it starts with; not a header of its own.
//
// The strip's u runs across it (0 left, 1 right), v along it (0 start, 1 end). Material floats:
// "Length" (world units of the whole line), "Value" (the share still to walk, measured from the end,
// so the walker stands at v = 1 - Value), "DashLength" (world units per dash period; 0 draws the rest
// solid), "DashSpeed" (world units per second the dashes travel towards the end), "Time" (seconds,
// set by whoever owns the line every frame) and "Fade" (world units over which the walked part fades
// out behind the walker). The walked part shows as a short fading tail; the rest as dashes moving
// towards the goal, with faint gaps so that the route still reads as one line.

constexpr const char* LineFragment = IRONSTRIDE_FRAGMENT_COMMON R"(
uniform float uLength;
uniform float uValue;
uniform float uDash;
uniform float uDashSpeed;
uniform float uTime;
uniform float uFade;
void main() {
    float along = vUV.y * uLength;
    float walker = (1.0 - uValue) * uLength;
    float a;
    if (along < walker) {
        a = 0.5 * (1.0 - smoothstep(0.0, max(uFade, 0.001), walker - along));
    } else if (uDash > 0.0) {
        float phase = fract((along - uTime * uDashSpeed) / uDash);
        float dash = smoothstep(0.0, 0.06, phase) * (1.0 - smoothstep(0.5, 0.56, phase));
        a = mix(0.3, 1.0, dash);
    } else {
        a = 1.0;
    }
    vec4 c = uColor * texture(uTexture, vUV) * vColor;
    float edge = smoothstep(0.0, 0.18, vUV.x) * smoothstep(1.0, 0.82, vUV.x); // soft sides
    a *= edge * c.a;
    if (a <= 0.004) discard;
    fragColor = vec4(mix(c.rgb, uFogColor, FogAmount()), a);
}
)";
