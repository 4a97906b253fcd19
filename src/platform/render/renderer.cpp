#include "platform/render/render.h"
#include "platform/render/ground_decal.h"
#include "platform/render/shaders.h"
#include "platform/render/sky_cover.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr GLuint LocPosition = 0, LocNormal = 1, LocUV = 2, LocColor = 3, LocModel = 4, LocNormalMatrix = 8;
constexpr int64_t EvictAfterFrames = 120; // GPU copies of meshes and textures unused this long are freed

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;
};
static_assert(sizeof(Vertex) == 12 * sizeof(float));

struct Instance {
    float model[16];
    float normal[9];
};
static_assert(sizeof(Instance) == 25 * sizeof(float));

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    bool valid = false;
    std::vector<std::pair<uint32_t, uint32_t>> ranges; // first index, index count per sub-mesh
    std::vector<bool> flat; // per sub-mesh: every triangle's vertex normals are one (flat shading)
    std::vector<bool> oneColourFaces; // per sub-mesh: and its vertex colours are one too
    bool coloured = false;  // some vertex colour is not white
    int64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
};

struct Program {
    GLuint id = 0;
    bool failed = false; // a build linked when first needed that did not link
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

enum class Pass { Opaque, Blended };

// How a run of meshes is fogged; see LitFragment.
enum class FogMode { None, Vertex, Pixel };
constexpr int FogModes = 3;
const char* FogDefine(FogMode fog) {
    return fog == FogMode::Vertex ? "#define FOG_VERTEX 1\n" : fog == FogMode::Pixel ? "#define FOG_PIXEL 1\n" : "";
}
// The lit shader's highlight builds. A whole exponent below 64 is raised by squaring, anything
// else by pow; flat faces work the half vector out from interpolated dot products, curved ones
// from a renormalised normal. PerVertex: worked out at the vertices and interpolated, for meshes
// whose material says they are divided finely enough for it ("HighlightPerVertex"): large panels
// near the eye, where the per-pixel highlight is most of what their pixels cost.
enum class Highlight { None, FlatWholePower, FlatPow, SmoothWholePower, SmoothPow, PerVertex };
constexpr int HighlightKinds = 6;

// Fog changes linearly with distance between its start and end, so per-vertex fog is off only by
// how far distance bends across a triangle: at most r^2 / 2D for a mesh of bounding radius r at
// distance D (the sagitta of its chord), plus up to 2r of the ramp for a mesh across the start or
// the end. Kept under this share of the ramp, about one 8-bit level.
constexpr float VertexFogError = 0.004f;

// `weight`: the most the fogged colour can count in the pixel, the material's opacity for blended
// ones (a translucent surface shows fog's error scaled by its alpha), 1 for opaque ones. No fog
// where even its farthest point would take less than the tolerated error.
FogMode FogFor(const Environment& e, float distance, float radius, float weight) {
    if (!e.fog || distance + radius <= e.fogStart) return FogMode::None;
    const float ramp = std::max(e.fogEnd - e.fogStart, 0.001f);
    if (weight * std::min((distance + radius - e.fogStart) / ramp, 1.0f) <= VertexFogError) return FogMode::None;
    float bend = radius * radius / (2.0f * std::max(distance - radius, 1e-3f));
    const bool acrossAnEnd = (distance - radius < e.fogStart && distance + radius > e.fogStart) ||
                             (distance - radius < e.fogEnd && distance + radius > e.fogEnd);
    if (acrossAnEnd) bend += 2.0f * radius;
    return bend * weight <= VertexFogError * ramp ? FogMode::Vertex : FogMode::Pixel;
}

Pass PassOf(ShaderKind k) {
    return k == ShaderKind::Lit || k == ShaderKind::Unlit ? Pass::Opaque : Pass::Blended;
}

// The six planes of the view volume from a view-projection matrix (Gribb and Hartmann), each as
// (normal, distance) with the inside positive; normals are normalised so sphere tests use world units.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes)
            p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }
    bool SphereVisible(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (Dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Radius of a sphere about the bounds' centre that holds the world-space bounds. Where the model
// matrix is a rotation and a scale (orthogonal columns) that is the scaled box's half-diagonal,
// tight for flat meshes scaled unevenly (a disc 64 wide and 0.02 high); under shear the largest
// scale bounds it.
float WorldRadius(const DrawItem& item) {
    const Mat4& m = item.world;
    const Vec3 e = item.mesh->GetBounds().extents;
    const Vec3 x(m[0]), y(m[1]), z(m[2]);
    const Vec3 s(Length(x), Length(y), Length(z));
    const float loose = Length(e) * std::max({s.x, s.y, s.z});
    const float skew = std::max({std::fabs(glm::dot(x, y)) / std::max(s.x * s.y, 1e-12f),
                                 std::fabs(glm::dot(y, z)) / std::max(s.y * s.z, 1e-12f),
                                 std::fabs(glm::dot(z, x)) / std::max(s.z * s.x, 1e-12f)});
    return skew < 1e-4f ? std::min(Length(e * s), loose) : loose;
}

void WriteInstance(Instance& inst, const Mat4& m) {
    std::memcpy(inst.model, glm::value_ptr(m), sizeof(inst.model));
    Mat3 n = glm::transpose(glm::inverse(Mat3(m)));
    std::memcpy(inst.normal, glm::value_ptr(n), sizeof(inst.normal));
}

// Mesa's llvmpipe and softpipe, Google's SwiftShader: rasterisers on the CPU, where 4x
// multisampling nearly doubles the cost of a frame.
bool IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string r = name;
    for (const char* sw : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (r.find(sw) != std::string::npos) return true;
    return false;
}

// Two materials that draw alike.
bool SameLook(const Material& a, const Material& b) {
    return &a == &b || (a.shader == b.shader && a.color == b.color && a.texture.get() == b.texture.get() &&
                        a.textureScale == b.textureScale && a.emissive == b.emissive &&
                        a.doubleSided == b.doubleSided && a.Floats() == b.Floats());
}

} // namespace

struct Renderer::Impl {
    Window* window = nullptr;
    bool gles = false;
    int msaa = 1;
    FrameStats stats;
    std::vector<std::string> errors;
    std::set<std::string> errorSet;
    FontPtr font;
    std::string fontPath;
    std::map<int, FontPtr> sizedFonts; // Render2D's atlases by pixel size
    Clock::time_point lastFrameStart{};
    bool hasLastFrame = false;

    // lit[textured][highlight][fog][lit colour one per face][decals tested: 0 to MaxDecalsPerFrame],
    // unlit[textured][vertex colours][fog]: see shaders.h for what each build leaves out.
    Program lit[2][HighlightKinds][FogModes][2][MaxDecalsPerFrame + 1], unlit[2][2][FogModes], line, sky,
        screen[2]; // screen[textured]
    std::unordered_map<int, Program> powerBuilds; // lit builds with the highlight's exponent in them, by LitProgram's key
    std::vector<DecalItem> frameDecals; // this frame's, in view; at most MaxDecalsPerFrame drawn
    const RenderFrame* currentFrame = nullptr;         // during Render, for builds linked mid-frame
    Mat4 currentViewProj{1.0f};
    GLuint skyVao = 0, skyVbo = 0;
    size_t skyCapacity = 0; // bytes
    SkyCover skyCover;
    std::vector<Vec2> skyVertices;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0; // bytes
    GLuint dynamicVao = 0, dynamicVbo = 0;
    size_t dynamicCapacity = 0; // bytes
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    ScreenViewport viewport; // zero size: the whole drawable

    // The game's rectangle in a drawable of w x h pixels.
    ScreenViewport GameRect(int w, int h) const {
        return viewport.width > 0 && viewport.height > 0 ? viewport : ScreenViewport{0, 0, w, h};
    }

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint screenSamplers[2] = {0, 0}; // Render2D: clamped, nearest / linear, no mip levels
    TexturePtr spriteTexture;          // soft round particle

    // Per-frame scratch, kept to avoid reallocations.
    std::vector<uint32_t> order;
    std::vector<Instance> instances;
    std::vector<Vertex> dynamicVertices;
    std::vector<float> depthScratch;  // per item: distance from its bounds' centre to the eye
    std::vector<float> radiusScratch; // per item: WorldRadius, for culling and the fog choice
    std::vector<Vec3> centreScratch;  // per item: its bounds' centre in the world, for the decals
    std::vector<float> heightScratch; // per item: half its world bounds' height, for the decals
    struct Run {
        size_t begin, end; // in `order`
        float nearest;     // depth of its first (nearest) item
    };
    std::vector<Run> runs;
    std::vector<uint32_t> runOrder;

    void Error(const std::string& message) {
        if (errorSet.insert(message).second) errors.push_back(message);
    }

    // --- resources ------------------------------------------------------------------------------
    GLuint Compile(GLenum type, const char* body, const char* name, const char* defines) {
        const char* sources[] = {gles ? shaders::EsHeader : shaders::DesktopHeader, defines, body};
        GLuint s = glCreateShader(type);
        glShaderSource(s, 3, sources, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof(log), nullptr, log);
            Error(std::string("shader '") + name + "' does not compile: " + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    bool Link(Program& p, const char* vs, const char* fs, const char* name, const char* defines = "") {
        GLuint v = Compile(GL_VERTEX_SHADER, vs, name, defines),
               f = Compile(GL_FRAGMENT_SHADER, fs, name, defines);
        if (!v || !f) return false;
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
            Error(std::string("shader '") + name + "' does not link: " + log);
            return false;
        }
        glUseProgram(p.id);
        GLint tex = p.U("uTexture");
        if (tex >= 0) glUniform1i(tex, 0);
        // Unbounded unless a piece of a mesh is being drawn (DrawInSlabs): clip distances that are
        // not enabled are to be ignored, but a driver that clipped by them anyway would clip nothing.
        GLint slab = p.U("uViewSlab");
        if (slab >= 0) glUniform2f(slab, -1e30f, 1e30f);
        return true;
    }

    void SetupInstanceAttributes(size_t byteOffset) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(LocModel + c);
            glVertexAttribPointer(LocModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(byteOffset + c * 4 * sizeof(float)));
            glVertexAttribDivisor(LocModel + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(LocNormalMatrix + c);
            glVertexAttribPointer(LocNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(byteOffset + offsetof(Instance, normal) +
                                                                c * 3 * sizeof(float)));
            glVertexAttribDivisor(LocNormalMatrix + c, 1);
        }
    }

    static void SetupVertexAttributes() {
        glEnableVertexAttribArray(LocPosition);
        glVertexAttribPointer(LocPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(LocNormal);
        glVertexAttribPointer(LocNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(LocUV);
        glVertexAttribPointer(LocUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(LocColor);
        glVertexAttribPointer(LocColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
    }

    GpuMesh* Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.Id()];
        g.lastUsed = stats.frameIndex;
        if (g.vao && g.version == mesh.Version()) return g.valid ? &g : nullptr;
        g.version = mesh.Version();
        std::string why;
        g.valid = mesh.Validate(&why);
        if (!g.valid) {
            Error(why);
            return nullptr;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const auto& pos = mesh.Vertices();
        std::vector<Vertex> verts(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            verts[i].position = pos[i];
            verts[i].normal = mesh.Normals().empty() ? axis::Up : mesh.Normals()[i];
            verts[i].uv = mesh.UV().empty() ? Vec2(0) : mesh.UV()[i];
            verts[i].color = mesh.Colors().empty() ? Color(1) : mesh.Colors()[i];
        }
        g.coloured = std::any_of(verts.begin(), verts.end(), [](const Vertex& v) { return v.color != Color(1); });
        std::vector<uint32_t> indices;
        g.ranges.clear();
        g.flat.clear();
        g.oneColourFaces.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& t = mesh.Triangles(s);
            g.ranges.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(t.size()));
            indices.insert(indices.end(), t.begin(), t.end());
            bool flat = true;
            for (size_t i = 0; flat && i + 2 < t.size(); i += 3) {
                const Vec3& a = verts[t[i]].normal;
                flat = glm::dot(a, verts[t[i + 1]].normal) > 0.9999f && glm::dot(a, verts[t[i + 2]].normal) > 0.9999f;
            }
            g.flat.push_back(flat);
            bool oneColour = flat;
            for (size_t i = 0; oneColour && i + 2 < t.size(); i += 3)
                oneColour = verts[t[i]].color == verts[t[i + 1]].color && verts[t[i]].color == verts[t[i + 2]].color;
            g.oneColourFaces.push_back(oneColour);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                     GL_STATIC_DRAW);
        SetupVertexAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return &g;
    }

    GLuint TextureId(const Texture* tex) {
        if (!tex) return whiteTexture;
        GpuTexture& g = textures[tex->Id()];
        g.lastUsed = stats.frameIndex;
        if (g.id && g.version == tex->Version()) return g.id;
        stats.texturesUploaded++;
        if (!g.id) glGenTextures(1, &g.id);
        g.version = tex->Version();
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Rows are stored from the top; UV (0, 0) is the image's bottom-left, so upload bottom-up.
        const size_t row = static_cast<size_t>(tex->Width()) * 4;
        std::vector<uint8_t> flipped(tex->Pixels().size());
        for (int y = 0; y < tex->Height(); ++y)
            std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                        tex->Pixels().data() + static_cast<size_t>(tex->Height() - 1 - y) * row, row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->Width(), tex->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        if (tex->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        GLint mag = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
        GLint min = tex->linearFilter ? (tex->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                      : (tex->mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }
    // Uploads `tex` if it is not on the GPU as it is, keeping the caller's binding.
    void Prepare(const Texture& tex) {
        GpuTexture& g = textures[tex.Id()];
        g.lastUsed = stats.frameIndex;
        if (g.id && g.version == tex.Version()) return;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        TextureId(&tex);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }

    void Evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (stats.frameIndex - it->second.lastUsed > EvictAfterFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (stats.frameIndex - it->second.lastUsed > EvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void EnsureTarget(int w, int h) {
        if (msaa <= 1 || (w == fboWidth && h == fboHeight && msaaFbo)) return;
        if (!msaaFbo) {
            glGenFramebuffers(1, &msaaFbo);
            glGenRenderbuffers(1, &msaaColor);
            glGenRenderbuffers(1, &msaaDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Error("multisampled target incomplete; drawing without multisampling");
            msaa = 1;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        fboWidth = w;
        fboHeight = h;
    }

    // --- state per draw ---------------------------------------------------------------------------
    void SetFrameUniforms(Program& p, const RenderFrame& f, const Mat4& viewProj) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.U("uCameraPos"), 1, glm::value_ptr(f.camera.position));
        const Environment& e = f.environment;
        glUniform3f(p.U("uFog"), e.fogStart, 1.0f / std::max(e.fogEnd - e.fogStart, 0.001f),
                    e.fog ? 1.0f : 0.0f);
        glUniform3fv(p.U("uFogColor"), 1, glm::value_ptr(Vec3(e.fogColor)));
        Vec3 lightDir = Normalize(f.light.Direction());
        glUniform3fv(p.U("uLightDir"), 1, glm::value_ptr(lightDir));
        glUniform3fv(p.U("uLightColor"), 1, glm::value_ptr(Vec3(f.light.color) * f.light.intensity));
        glUniform3fv(p.U("uAmbientSky"), 1, glm::value_ptr(Vec3(e.ambientSky)));
        glUniform3fv(p.U("uAmbientGround"), 1, glm::value_ptr(Vec3(e.ambientGround)));
    }

    // The decals of `mask` (bits into frameDecals), in order, into a build made for that many.
    void SetDecalUniforms(Program& p, uint32_t mask) {
        Vec3 circles[MaxDecalsPerFrame];
        Vec4 colors[MaxDecalsPerFrame];
        GLsizei n = 0;
        for (size_t i = 0; i < frameDecals.size(); ++i) {
            if (!(mask & (1u << i))) continue;
            const DecalItem& d = frameDecals[i];
            circles[n] = Vec3(d.centre, d.radius * d.radius);
            colors[n] = Vec4(d.color);
            ++n;
        }
        if (n == 0) return;
        glUniform3fv(p.U("uDecalCircles"), n, glm::value_ptr(circles[0]));
        glUniform4fv(p.U("uDecalColors"), n, glm::value_ptr(colors[0]));
    }

    // The builds with decals or a lit colour per face are linked when first drawn with (most
    // combinations never are), and given the frame's uniforms then; one that fails to link falls
    // back to the plain build, which draws the same but untinted.
    // `power`: the highlight's whole exponent, for the builds that have it built in (0: none).
    Program& LitProgram(int textured, int highlight, int fog, bool faceLit, int decals, int power) {
        Program& base = lit[textured][highlight][fog][faceLit][decals];
        Program* p = &base;
        if (power > 0) {
            const int key = ((((textured * HighlightKinds + highlight) * FogModes + fog) * 2 + faceLit) *
                                 (MaxDecalsPerFrame + 1) +
                             decals) *
                                64 +
                            power;
            p = &powerBuilds[key];
        } else if ((decals == 0 && !faceLit) || base.id) {
            return base;
        }
        if (p->id) return *p;
        if (p->failed) return p == &base ? lit[textured][highlight][fog][0][0] : LitProgram(textured, highlight, fog, faceLit, decals, 0);
        std::string defines = LitDefines(textured, static_cast<Highlight>(highlight), static_cast<FogMode>(fog));
        if (faceLit) defines += "#define FACE_LIT 1\n";
        if (decals > 0) defines += "#define DECALS " + std::to_string(decals) + "\n";
        if (power > 0) defines += "#define SHININESS_POWER " + std::to_string(power) + "\n";
        if (!Link(*p, shaders::MeshVertex, shaders::LitFragment, "lit", defines.c_str())) {
            p->id = 0;
            p->failed = true; // not tried again each frame
            return LitProgram(textured, highlight, fog, faceLit, decals, 0);
        }
        SetFrameUniforms(*p, *currentFrame, currentViewProj);
        return *p;
    }
    std::string LitDefines(int textured, Highlight kind, FogMode fog) const {
        std::string defines = textured ? "#define LIT 1\n#define TEXTURED 1\n" : "#define LIT 1\n";
        if (!gles) defines += "#define VIEW_SLAB 1\n";
        if (kind == Highlight::PerVertex) defines += "#define SPECULAR_VERTEX 1\n";
        else if (kind != Highlight::None) defines += "#define SPECULAR 1\n";
        if (kind == Highlight::FlatWholePower || kind == Highlight::SmoothWholePower)
            defines += "#define SHININESS_BITS 1\n";
        if (kind == Highlight::SmoothWholePower || kind == Highlight::SmoothPow)
            defines += "#define SMOOTH_NORMALS 1\n";
        return defines + FogDefine(fog);
    }

    // `textured`: the material has a texture, or the caller binds one in its place (particles).
    // `oneColourFaces`: each face has one normal and one vertex colour (see GpuMesh); `decals`: how
    // many decals reach the geometry (0 for materials that receive none).
    Program& ProgramFor(const Material& m, bool textured, FogMode fog, bool flatFaces, bool oneColourFaces,
                        bool vertexColours, int decals) {
        switch (m.shader) {
        case ShaderKind::Lit: {
            const Highlight highlight = HighlightOf(m, flatFaces);
            // A highlight worked out at the vertices varies across a face, and is in the lit colour.
            const bool faceLit = oneColourFaces && highlight != Highlight::PerVertex;
            const bool wholePower = highlight == Highlight::FlatWholePower || highlight == Highlight::SmoothWholePower;
            return LitProgram(textured, static_cast<int>(highlight), static_cast<int>(fog), faceLit, decals,
                              wholePower ? static_cast<int>(ShininessOf(m)) : 0);
        }
        case ShaderKind::Line:
            return line;
        default:
            return unlit[textured][vertexColours][static_cast<int>(fog)];
        }
    }
    static bool HasSpecular(const Material& m) { return m.GetFloat("Specular", 0.0f) > 0.0f; }
    static float ShininessOf(const Material& m) { return std::max(m.GetFloat("Shininess", 32.0f), 1.0f); }
    static bool WholePower(const Material& m) {
        const float s = ShininessOf(m);
        return s < 64.0f && s == std::floor(s);
    }
    static Highlight HighlightOf(const Material& m, bool flatFaces) {
        if (!HasSpecular(m)) return Highlight::None;
        if (m.GetFloat("HighlightPerVertex", 0.0f) > 0.0f) return Highlight::PerVertex;
        if (flatFaces) return WholePower(m) ? Highlight::FlatWholePower : Highlight::FlatPow;
        return WholePower(m) ? Highlight::SmoothWholePower : Highlight::SmoothPow;
    }

    template <class F> void ForEachMeshProgram(F&& f) {
        for (auto& byTexture : lit)
            for (auto& bySpecular : byTexture)
                for (auto& byFog : bySpecular)
                    for (auto& byFaces : byFog)
                        for (Program& p : byFaces)
                            if (p.id) f(p); // builds linked when first needed: only those linked
        for (auto& [key, p] : powerBuilds)
            if (p.id) f(p);
        for (auto& byTexture : unlit)
            for (auto& byColours : byTexture)
                for (Program& p : byColours)
                    f(p);
        f(line);
    }

    static bool ReceivesDecals(const Material& m) { return m.GetFloat("ReceivesDecals", 0.0f) > 0.0f; }

    // Binds a material's program, blending and uniforms. Returns the program. `flatFaces` and
    // `oneColourFaces`: see GpuMesh; `vertexColours`: some vertex colour is not white; `decalMask`:
    // the frame's decals that reach the geometry (bits into frameDecals), tinting it if the material
    // receives decals.
    Program& ApplyMaterial(const Material& m, bool textureBoundByCaller = false, FogMode fog = FogMode::Pixel,
                           bool flatFaces = false, bool oneColourFaces = false, bool vertexColours = true,
                           uint32_t decalMask = 0) {
        if (!ReceivesDecals(m)) decalMask = 0;
        const int decals = std::popcount(decalMask);
        Program& p = ProgramFor(m, m.texture || textureBoundByCaller, fog, flatFaces, oneColourFaces,
                                vertexColours, decals);
        glUseProgram(p.id);
        if (decals > 0) SetDecalUniforms(p, decalMask);
        glUniform4fv(p.U("uColor"), 1, glm::value_ptr(m.color));
        glUniform2fv(p.U("uTexScale"), 1, glm::value_ptr(m.textureScale));
        glUniform3fv(p.U("uEmissive"), 1, glm::value_ptr(Vec3(m.emissive)));
        int mode = m.shader == ShaderKind::Additive ? 2 : m.shader == ShaderKind::Transparent ? 1 : 0;
        if (m.shader == ShaderKind::Unlit || m.shader == ShaderKind::Transparent ||
            m.shader == ShaderKind::Additive)
            glUniform1i(p.U("uMode"), mode);
        if (m.shader == ShaderKind::Lit) {
            glUniform1f(p.U("uTwoSided"), m.doubleSided ? 1.0f : 0.0f);
            if (HasSpecular(m))
                glUniform2f(p.U("uSpecular"), m.GetFloat("Specular", 0.0f), ShininessOf(m));
            if (HasSpecular(m) && WholePower(m)) {
                const int bits = static_cast<int>(ShininessOf(m));
                float b[6];
                for (int i = 0; i < 6; ++i)
                    b[i] = static_cast<float>((bits >> i) & 1);
                glUniform3fv(p.U("uShininessBits"), 2, b);
            }
        }
        if (m.shader == ShaderKind::Line) {
            glUniform1f(p.U("uLength"), m.GetFloat("Length", 1.0f));
            glUniform1f(p.U("uValue"), m.GetFloat("Value", 1.0f));
            glUniform1f(p.U("uDash"), m.GetFloat("DashLength", 0.0f));
            glUniform1f(p.U("uDashSpeed"), m.GetFloat("DashSpeed", 0.0f));
            glUniform1f(p.U("uTime"), m.GetFloat("Time", 0.0f));
            glUniform1f(p.U("uFade"), m.GetFloat("Fade", 1.0f));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(m.texture.get()));
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        if (PassOf(m.shader) == Pass::Opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            if (m.shader == ShaderKind::Additive)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        return p;
    }

    // --- one large mesh in pieces along the view --------------------------------------------------
    // Depths along the view at which an opaque run is cut, each piece drawn clipped to its range
    // with the build it needs: nearer than `fogFree` no pixel is fogged, past `decalFree` none is
    // tinted. A piece costs a draw and the clipping of the run's triangles, so only runs of large
    // items are cut, and only where a cut falls within them. Neighbouring pieces overlap by
    // `margin` each way, so that rounding in the clipping leaves no gap between them; the overlap
    // is drawn twice, alike.
    struct SlabCuts {
        float at[2];
        int count = 0;
        float fogFree = -1e30f, decalFree = 1e30f, margin = 0.0f;
    };
    SlabCuts CutsFor(const RenderFrame& f, size_t begin, size_t end, const Material& m, FogMode fog,
                     uint32_t decals) const {
        SlabCuts cuts;
        const RenderCamera& cam = f.camera;
        if (gles || cam.orthographic || m.shader != ShaderKind::Lit) return cuts;
        const Vec3 forward = Rotate(cam.rotation, axis::Forward);
        float nearest = 1e30f, farthest = -1e30f, largest = 0.0f, yMin = 1e30f, yMax = -1e30f;
        for (size_t i = begin; i < end; ++i) {
            const uint32_t item = order[i];
            const float along = glm::dot(centreScratch[item] - cam.position, forward);
            nearest = std::min(nearest, along - radiusScratch[item]);
            farthest = std::max(farthest, along + radiusScratch[item]);
            largest = std::max(largest, radiusScratch[item]);
            yMin = std::min(yMin, centreScratch[item].y - heightScratch[item]);
            yMax = std::max(yMax, centreScratch[item].y + heightScratch[item]);
        }
        const Environment& e = f.environment;
        if (fog == FogMode::Pixel && e.fog && largest >= 0.25f * e.fogStart) {
            // A point at depth z along the view lies at most z * sqrt(1 + tan^2 h + tan^2 v) from the
            // eye, h and v the half angles of the view: the frustum's corner rays are the longest.
            const float tanV = std::tan(glm::radians(cam.fieldOfView) * 0.5f), tanH = tanV * cam.Aspect();
            cuts.fogFree = e.fogStart / std::sqrt(1.0f + tanH * tanH + tanV * tanV);
        }
        if (decals) {
            float reach = -1e30f, smallest = 1e30f;
            for (size_t i = 0; i < frameDecals.size(); ++i)
                if (decals & (1u << i)) {
                    reach = std::max(reach, DecalFarthestAlong(frameDecals[i], cam.position, forward, yMin, yMax));
                    smallest = std::min(smallest, frameDecals[i].radius);
                }
            if (largest >= smallest) cuts.decalFree = reach;
        }
        // Rounding in `along` grows with the coordinates' size: about 1e-7 of them.
        cuts.margin = 1e-2f + 1e-5f * (Length(cam.position) + std::max(std::fabs(nearest), std::fabs(farthest)));
        for (const float z : {cuts.fogFree - cuts.margin, cuts.decalFree + cuts.margin})
            if (z > nearest && z < farthest) cuts.at[cuts.count++] = z;
        if (cuts.count == 2 && cuts.at[1] < cuts.at[0]) std::swap(cuts.at[0], cuts.at[1]);
        return cuts;
    }

    template <class Draw>
    void DrawInSlabs(const SlabCuts& cuts, const Material& m, FogMode fog, bool flat, bool oneColour, bool coloured,
                     uint32_t decals, Draw&& draw) {
        const Vec3 forward = Rotate(currentFrame->camera.rotation, axis::Forward);
        glEnable(GL_CLIP_DISTANCE0);
        glEnable(GL_CLIP_DISTANCE1);
        for (int piece = 0; piece <= cuts.count; ++piece) {
            const float nearest = piece == 0 ? -1e30f : cuts.at[piece - 1] - cuts.margin;
            const float farthest = piece == cuts.count ? 1e30f : cuts.at[piece] + cuts.margin;
            Program& p = ApplyMaterial(m, false, farthest <= cuts.fogFree ? FogMode::None : fog, flat, oneColour,
                                       coloured, nearest >= cuts.decalFree ? 0u : decals);
            glUniform3fv(p.U("uViewForward"), 1, glm::value_ptr(forward));
            glUniform2f(p.U("uViewSlab"), nearest, farthest);
            draw();
            glUniform2f(p.U("uViewSlab"), -1e30f, 1e30f); // see Link
        }
        glDisable(GL_CLIP_DISTANCE0);
        glDisable(GL_CLIP_DISTANCE1);
    }

    // Dynamic geometry: identity model matrix through constant attributes.
    void DrawDynamic(const std::vector<Vertex>& verts, GLenum mode) {
        if (verts.empty()) return;
        const size_t bytes = verts.size() * sizeof(Vertex);
        glBindVertexArray(dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
        if (bytes > dynamicCapacity) {
            dynamicCapacity = std::max(bytes, dynamicCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttrib4f(LocModel + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f,
                             c == 3 ? 1.0f : 0.0f);
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttrib3f(LocNormalMatrix + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                             c == 2 ? 1.0f : 0.0f);
        glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
        stats.drawCalls++;
        stats.triangles += static_cast<int64_t>(verts.size() / 3);
    }

    // Two triangles, clockwise as the camera sees them when `right` is the viewer's right.
    static void PushQuad(std::vector<Vertex>& out, Vec3 bl, Vec3 tl, Vec3 tr, Vec3 br, Vec2 uvMin, Vec2 uvMax,
                         Color cb, Color ct, Vec3 n) {
        Vertex a{bl, n, uvMin, cb}, b{tl, n, {uvMin.x, uvMax.y}, ct}, c{tr, n, uvMax, ct},
            d{br, n, {uvMax.x, uvMin.y}, cb};
        out.insert(out.end(), {a, b, c, a, c, d});
    }

    // `order` holds the opaque items first, sorted into runs of one material, mesh and sub-mesh,
    // each near to far: moves the runs, whole, into the order of their nearest item.
    void OrderOpaqueRunsNearFirst(const std::vector<DrawItem>& items, const std::vector<float>& depth) {
        runs.clear();
        size_t k = 0;
        while (k < order.size() && PassOf(items[order[k]].material->shader) == Pass::Opaque) {
            const DrawItem& first = items[order[k]];
            size_t end = k + 1;
            while (end < order.size() && items[order[end]].material == first.material &&
                   items[order[end]].mesh == first.mesh && items[order[end]].subMesh == first.subMesh)
                ++end;
            runs.push_back({k, end, depth[order[k]]});
            k = end;
        }
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        runOrder.clear();
        for (const Run& r : runs)
            runOrder.insert(runOrder.end(), order.begin() + static_cast<std::ptrdiff_t>(r.begin),
                            order.begin() + static_cast<std::ptrdiff_t>(r.end));
        std::copy(runOrder.begin(), runOrder.end(), order.begin());
    }

    // Dynamic geometry, one draw per run of consecutive items whose materials draw alike (every
    // tracer and effect carries its own copy of its material): `push` appends an item's vertices,
    // `apply` sets up a run's material. Items with no material from `materialOf` are left out.
    template <class Item, class MaterialOf, class Apply, class Push>
    void DrawByLook(const std::vector<Item>& items, MaterialOf materialOf, Apply apply, Push push) {
        const Material* batch = nullptr;
        dynamicVertices.clear();
        auto flush = [&] {
            if (batch && !dynamicVertices.empty()) {
                apply(*batch);
                DrawDynamic(dynamicVertices, GL_TRIANGLES);
            }
            dynamicVertices.clear();
        };
        for (const Item& item : items) {
            const Material* m = materialOf(item);
            if (!m) continue;
            if (batch && !SameLook(*batch, *m)) flush();
            batch = m;
            push(item);
        }
        flush();
    }

    void Render(const RenderFrame& f);
    // `opaque`: the frame's opaque items, those drawn already.
    void DrawSky(const RenderFrame& f, const Mat4& viewProj, std::span<const uint32_t> opaque);
    void DrawItems(const RenderFrame& f, const Mat4& viewProj);
    void DrawTrails(const RenderFrame& f, const Mat4& viewProj);
    void DrawParticles(const RenderFrame& f, const Mat4& viewProj);
    void DrawLabels(const RenderFrame& f, const Mat4& viewProj);
    void Render2D(const std::vector<Draw2DItem>& items);
    const FontPtr& FontForSize(float pixelSize);
};

std::string DefaultFontFile() {
    return IRONSTRIDE_DEFAULT_FONT_FILE;
}

std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererOptions& options,
                                           std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->_impl = std::make_unique<Impl>();
    Impl& im = *r->_impl;
    im.window = &window;
    im.gles = window.IsGLES();
    im.msaa = options.msaaSamples >= 0 ? options.msaaSamples
                                       : (IsSoftwareRenderer() ? 1 : RendererOptions::GpuMsaaSamples);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    im.msaa = std::min(im.msaa, static_cast<int>(maxSamples));

    bool ok = true;
    for (int textured = 0; textured < 2; ++textured) {
        const std::string texturedDefine = textured ? "#define TEXTURED 1\n" : "";
        for (int highlight = 0; highlight < HighlightKinds; ++highlight)
            for (int fog = 0; fog < FogModes; ++fog)
                ok = ok && im.Link(im.lit[textured][highlight][fog][0][0], shaders::MeshVertex, shaders::LitFragment,
                                   "lit",
                                   im.LitDefines(textured, static_cast<Highlight>(highlight),
                                                    static_cast<FogMode>(fog))
                                       .c_str());
        for (int coloured = 0; coloured < 2; ++coloured)
            for (int fog = 0; fog < FogModes; ++fog)
                ok = ok && im.Link(im.unlit[textured][coloured][fog], shaders::MeshVertex, shaders::UnlitFragment,
                                   "unlit",
                                   (texturedDefine + "#define UNLIT 1\n" + (coloured ? "" : "#define NO_VERTEX_COLOUR 1\n") +
                                    FogDefine(static_cast<FogMode>(fog)))
                                       .c_str());
    }
    ok = ok && im.Link(im.line, shaders::MeshVertex, shaders::LineFragment, "line", "#define LINE 1\n#define FOG_PIXEL 1\n") &&
         im.Link(im.sky, shaders::SkyVertex, shaders::SkyFragment, "sky") &&
         im.Link(im.screen[0], shaders::ScreenVertex, shaders::ScreenFragment, "screen") &&
         im.Link(im.screen[1], shaders::ScreenVertex, shaders::ScreenFragment, "screen",
                 "#define TEXTURED 1\n");
    if (!ok) {
        if (error) *error = im.errors.empty() ? "shader build failed" : im.errors.back();
        return nullptr;
    }
    std::string fontError;
    im.font = FontAtlas::Load(options.fontPath, 48.0f, &fontError);
    if (!im.font) {
        if (error) *error = fontError + " (package fonts-dejavu-core)";
        return nullptr;
    }
    im.fontPath = options.fontPath;

    glGenVertexArrays(1, &im.skyVao);
    glGenBuffers(1, &im.skyVbo);
    glBindVertexArray(im.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.skyVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glGenBuffers(1, &im.instanceBuffer);
    glGenVertexArrays(1, &im.dynamicVao);
    glGenBuffers(1, &im.dynamicVbo);
    glBindVertexArray(im.dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.dynamicVbo);
    Impl::SetupVertexAttributes();
    glBindVertexArray(0);

    // Screen-space images are drawn near their own size and never tile: clamping keeps a sprite's
    // edge from blending with its opposite edge, whatever the texture says for 3D use.
    glGenSamplers(2, im.screenSamplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(im.screenSamplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(im.screenSamplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(im.screenSamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(im.screenSamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    glGenTextures(1, &im.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, im.whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Particle sprite: a soft disc, bright core fading to the rim.
    constexpr int S = 64;
    std::vector<uint8_t> px(S * S * 4);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / S * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / S * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Clamp01(1.0f - d);
            a = a * a * (3 - 2 * a);
            size_t i = static_cast<size_t>(y * S + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(a * 255.0f);
        }
    im.spriteTexture = std::make_shared<Texture>(S, S, std::move(px));
    im.spriteTexture->repeat = false;

    glFrontFace(GL_CW); // the engine's front faces run clockwise on screen
    glCullFace(GL_BACK);
    return r;
}

Renderer::~Renderer() {
    if (!_impl) return;
    Impl& im = *_impl;
    for (auto& [id, g] : im.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : im.textures)
        glDeleteTextures(1, &t.id);
    im.ForEachMeshProgram([](Program& p) {
        if (p.id) glDeleteProgram(p.id);
    });
    for (Program* p : {&im.sky, &im.screen[0], &im.screen[1]})
        if (p->id) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &im.skyVao);
    glDeleteBuffers(1, &im.skyVbo);
    glDeleteVertexArrays(1, &im.dynamicVao);
    glDeleteBuffers(1, &im.dynamicVbo);
    glDeleteBuffers(1, &im.instanceBuffer);
    glDeleteTextures(1, &im.whiteTexture);
    glDeleteSamplers(2, im.screenSamplers);
    if (im.msaaFbo) {
        glDeleteFramebuffers(1, &im.msaaFbo);
        glDeleteRenderbuffers(1, &im.msaaColor);
        glDeleteRenderbuffers(1, &im.msaaDepth);
    }
}

void Renderer::Render(const RenderFrame& frame) {
    _impl->Render(frame);
}
void Renderer::SetViewport(ScreenViewport viewport) {
    _impl->viewport = viewport;
}
void Renderer::Render2D(const std::vector<Draw2DItem>& items) {
    _impl->Render2D(items);
}
const FontPtr& Renderer::FontForSize(float pixelSize) {
    return _impl->FontForSize(pixelSize);
}
void Renderer::Prepare(const Texture& texture) {
    _impl->Prepare(texture);
}
const FrameStats& Renderer::Stats() const {
    return _impl->stats;
}
int Renderer::MsaaSamples() const {
    return std::max(_impl->msaa, 1);
}
const FontPtr& Renderer::Font() const {
    return _impl->font;
}
const std::vector<std::string>& Renderer::Errors() const {
    return _impl->errors;
}

void Renderer::Impl::Render(const RenderFrame& f) {
    const auto start = Clock::now();
    const int64_t frameIndex = stats.frameIndex + 1;
    stats = {};
    stats.frameIndex = frameIndex;
    stats.frameMilliseconds =
        hasLastFrame ? std::chrono::duration<double, std::milli>(start - lastFrameStart).count() : 0.0;
    lastFrameStart = start;
    hasLastFrame = true;

    const int w = window->Width(), h = window->Height();
    if (w <= 0 || h <= 0) return; // minimised: nothing to draw into
    EnsureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa > 1 ? msaaFbo : 0);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); // the letterbox bars too
    const ScreenViewport game = GameRect(w, h);
    glViewport(game.x, game.y, game.width, game.height);

    const Mat4 viewProj = f.camera.ViewProjection();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Decals out of view are left out: each one costs every receiving pixel a test. Receiving
    // surfaces are taken to lie within a radius of the decal's height.
    const Frustum view(viewProj);
    frameDecals.clear();
    for (const DecalItem& d : f.decals)
        if (view.SphereVisible(Vec3(d.centre.x, d.height, d.centre.y), d.radius)) frameDecals.push_back(d);
    KeepNearestDecals(frameDecals, f.camera.position);
    currentFrame = &f;
    currentViewProj = viewProj;
    ForEachMeshProgram([&](Program& p) { SetFrameUniforms(p, f, viewProj); });

    DrawItems(f, viewProj);
    DrawTrails(f, viewProj);
    DrawParticles(f, viewProj);
    DrawLabels(f, viewProj);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (msaa > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (stats.frameIndex % 60 == 0) Evict();
    stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Renderer::Impl::DrawSky(const RenderFrame& f, const Mat4& viewProj, std::span<const uint32_t> opaque) {
    // Only over what the opaque pass may have left: a software rasteriser walks and depth-tests
    // every block a triangle touches, even behind the cockpit and the ground.
    const ScreenViewport game = GameRect(window->Width(), window->Height());
    skyCover.Begin(game.width, game.height);
    for (uint32_t i : opaque) {
        const DrawItem& it = f.items[i];
        const auto g = meshes.find(it.mesh->Id());
        if (g == meshes.end() || !g->second.valid || g->second.version != it.mesh->Version()) continue; // not drawn
        const SkyOccluderShape& shape = skyCover.ShapeOf(*it.mesh, it.subMesh);
        if (shape.kind != SkyOccluderShape::Kind::None) skyCover.Add(shape, viewProj * it.world, it.material->doubleSided);
    }
    skyVertices.clear();
    const Vec2 toNdc(2.0f / static_cast<float>(std::max(game.width, 1)), 2.0f / static_cast<float>(std::max(game.height, 1)));
    for (const SkyRect& r : skyCover.Rects()) {
        const Vec2 lo = Vec2(r.x0, r.y0) * toNdc - 1.0f, hi = Vec2(r.x1, r.y1) * toNdc - 1.0f;
        skyVertices.insert(skyVertices.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
    }
    if (skyVertices.empty()) return; // every pixel covered
    // After the opaque pass, at the far plane behind the depth test: a software rasteriser shades
    // only the pixels nothing covers.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    const Mat4 invViewProj = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3fv(sky.U("uZenith"), 1, glm::value_ptr(Vec3(f.environment.skyZenith)));
    glUniform3fv(sky.U("uHorizon"), 1, glm::value_ptr(Vec3(f.environment.skyHorizon)));
    glUniform3fv(sky.U("uGround"), 1, glm::value_ptr(Vec3(f.environment.skyGround)));
    glUniform3fv(sky.U("uLightDir"), 1, glm::value_ptr(Normalize(f.light.Direction())));
    glUniform3fv(sky.U("uLightColor"), 1, glm::value_ptr(Vec3(f.light.color) * f.light.intensity));
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    const size_t bytes = skyVertices.size() * sizeof(Vec2);
    skyCapacity = std::max(bytes, skyCapacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyCapacity), nullptr, GL_STREAM_DRAW); // orphan
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), skyVertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyVertices.size()));
    stats.drawCalls++;
    stats.triangles += static_cast<int64_t>(skyVertices.size() / 3);
}

void Renderer::Impl::DrawItems(const RenderFrame& f, const Mat4& viewProj) {
    const auto& items = f.items;
    stats.items = static_cast<int>(items.size());
    order.clear();
    order.reserve(items.size());
    const Frustum frustum(viewProj);
    const Vec3 eye = f.camera.position;
    std::vector<float>& depth = depthScratch;
    std::vector<float>& radius = radiusScratch;
    depth.assign(items.size(), 0.0f);
    radius.assign(items.size(), 0.0f);
    centreScratch.assign(items.size(), Vec3(0.0f));
    heightScratch.assign(items.size(), 0.0f);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (!it.mesh || !it.material || it.subMesh < 0 || it.subMesh >= it.mesh->SubMeshCount()) {
            stats.skippedItems++;
            continue;
        }
        // Mesh bounds to a world-space sphere: the box centre moved by the matrix.
        const Vec3 centre = Vec3(it.world * Vec4(it.mesh->GetBounds().center, 1.0f));
        const float r = WorldRadius(it);
        if (!frustum.SphereVisible(centre, r)) {
            stats.culledItems++;
            continue;
        }
        order.push_back(i);
        depth[i] = Distance(centre, eye);
        radius[i] = r;
        centreScratch[i] = centre;
        const Vec3 e = it.mesh->GetBounds().extents;
        heightScratch[i] = std::fabs(it.world[0].y) * e.x + std::fabs(it.world[1].y) * e.y + std::fabs(it.world[2].y) * e.z;
    }
    // Opaque: grouped by material, mesh and sub-mesh into instanced runs, the runs drawn nearest
    // first and each run's instances near to far, so that the depth test rejects hidden pixels
    // before they are shaded (the cockpit in front of the battlefield saves most of the field's
    // pixels on a software rasteriser). Blended: far to near, then queue.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        Pass px = PassOf(x.material->shader), py = PassOf(y.material->shader);
        if (px != py) return px < py;
        if (px == Pass::Opaque) {
            if (x.material != y.material) return x.material < y.material;
            if (x.mesh != y.mesh) return x.mesh < y.mesh;
            if (x.subMesh != y.subMesh) return x.subMesh < y.subMesh;
            if (depth[a] != depth[b]) return depth[a] < depth[b];
            return a < b;
        }
        if (x.material->renderQueue != y.material->renderQueue)
            return x.material->renderQueue < y.material->renderQueue;
        if (depth[a] != depth[b]) return depth[a] > depth[b];
        return a < b;
    });
    OrderOpaqueRunsNearFirst(items, depth);

    instances.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        WriteInstance(instances[k], items[order[k]].world);
    const size_t bytes = instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                     GL_STREAM_DRAW); // orphan
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    const Material* boundMaterial = nullptr;
    FogMode boundFog = FogMode::Pixel;
    bool boundFlat = false, boundOneColour = false, boundColoured = true;
    uint32_t boundDecals = 0;
    bool skyDrawn = false;
    for (size_t k = 0; k < order.size();) {
        const DrawItem& first = items[order[k]];
        if (!skyDrawn && PassOf(first.material->shader) == Pass::Blended) {
            DrawSky(f, viewProj, {order.data(), k}); // between the opaque and the blended items
            skyDrawn = true;
            boundMaterial = nullptr;
        }
        size_t end = k + 1;
        while (end < order.size() && items[order[end]].material == first.material &&
               items[order[end]].mesh == first.mesh && items[order[end]].subMesh == first.subMesh)
            ++end;
        GpuMesh* g = Upload(*first.mesh);
        if (!g) {
            stats.skippedItems += static_cast<int>(end - k);
            k = end;
            continue;
        }
        FogMode fog = FogMode::Pixel;
        if (first.material->shader != ShaderKind::Line) {
            const float weight =
                PassOf(first.material->shader) == Pass::Blended ? Clamp01(first.material->color.w) : 1.0f;
            fog = FogMode::None;
            for (size_t i = k; i < end; ++i)
                fog = std::max(fog, FogFor(f.environment, depth[order[i]], radius[order[i]], weight));
        }
        const bool flat = g->flat[static_cast<size_t>(first.subMesh)];
        const bool oneColour = g->oneColourFaces[static_cast<size_t>(first.subMesh)];
        // Only the decals that reach one of the run's items are tested on its pixels.
        uint32_t decals = 0;
        if (!frameDecals.empty() && ReceivesDecals(*first.material))
            for (size_t i = k; i < end; ++i)
                decals |= DecalsReaching(frameDecals, centreScratch[order[i]], radius[order[i]]);
        if (first.material != boundMaterial || fog != boundFog || flat != boundFlat || oneColour != boundOneColour ||
            g->coloured != boundColoured || decals != boundDecals) {
            ApplyMaterial(*first.material, false, fog, flat, oneColour, g->coloured, decals);
            boundDecals = decals;
            boundMaterial = first.material;
            boundFog = fog;
            boundFlat = flat;
            boundOneColour = oneColour;
            boundColoured = g->coloured;
        }
        glBindVertexArray(g->vao);
        SetupInstanceAttributes(k * sizeof(Instance));
        // Plain names, not a structured binding: the draw lambda below captures them, which
        // clang 15 refuses for bindings.
        const auto& range = g->ranges[static_cast<size_t>(first.subMesh)];
        const auto firstIndex = range.first;
        const auto count = range.second;
        const GLsizei n = static_cast<GLsizei>(end - k);
        auto draw = [&] {
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)), n);
            stats.drawCalls++;
            stats.triangles += static_cast<int64_t>(count / 3) * n;
        };
        if (count > 0) {
            const SlabCuts cuts = CutsFor(f, k, end, *first.material, fog, decals);
            if (cuts.count == 0) {
                draw();
            } else {
                DrawInSlabs(cuts, *first.material, fog, flat, oneColour, g->coloured, decals, draw);
                boundMaterial = nullptr; // the pieces left other builds bound
            }
        }
        k = end;
    }
    if (!skyDrawn) DrawSky(f, viewProj, order);
}

void Renderer::Impl::DrawTrails(const RenderFrame& f, const Mat4&) {
    auto materialOf = [](const TrailItem& t) {
        return t.trail && t.material && t.trail->Points().size() >= 2 ? t.material : nullptr;
    };
    auto apply = [&](const Material& m) {
        ApplyMaterial(m);
        glDisable(GL_CULL_FACE); // a ribbon is seen from either side as it twists
    };
    DrawByLook(f.trails, materialOf, apply, [&](const TrailItem& t) {
        const auto& pts = t.trail->Points();
        // Each segment is a quad whose width faces the camera; the head end is newest.
        auto side = [&](size_t i) {
            Vec3 a = pts[i > 0 ? i - 1 : 0].position, b = pts[std::min(i + 1, pts.size() - 1)].position;
            Vec3 along = Normalize(b - a);
            Vec3 toEye = Normalize(f.camera.position - pts[i].position);
            Vec3 s = Normalize(Cross(along, toEye));
            return s;
        };
        auto width = [&](size_t i) {
            float age = t.trail->Age01(pts[i]);
            return t.trail->startWidth + (t.trail->endWidth - t.trail->startWidth) * age;
        };
        auto color = [&](size_t i) {
            float age = t.trail->Age01(pts[i]);
            return t.trail->startColor + (t.trail->endColor - t.trail->startColor) * age;
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec3 s0 = side(i) * (width(i) * 0.5f), s1 = side(i + 1) * (width(i + 1) * 0.5f);
            Vec3 p0 = pts[i].position, p1 = pts[i + 1].position;
            float v0 = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
            float v1 = static_cast<float>(i + 1) / static_cast<float>(pts.size() - 1);
            Vertex a{p0 - s0, axis::Up, {0, v0}, color(i)}, b{p0 + s0, axis::Up, {1, v0}, color(i)},
                c{p1 + s1, axis::Up, {1, v1}, color(i + 1)}, d{p1 - s1, axis::Up, {0, v1}, color(i + 1)};
            dynamicVertices.insert(dynamicVertices.end(), {a, b, c, a, c, d});
        }
    });
}

void Renderer::Impl::DrawParticles(const RenderFrame& f, const Mat4&) {
    const Vec3 right = Rotate(f.camera.rotation, axis::Right), up = Rotate(f.camera.rotation, axis::Up);
    const Vec3 towardEye = -Rotate(f.camera.rotation, axis::Forward);
    auto materialOf = [](const ParticleItem& p) {
        return p.simulation && p.material && p.simulation->Alive() ? p.material : nullptr;
    };
    auto apply = [&](const Material& m) {
        ApplyMaterial(m, /*textureBoundByCaller=*/true);
        if (!m.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureId(spriteTexture.get()));
        }
    };
    DrawByLook(f.particles, materialOf, apply, [&](const ParticleItem& p) {
        for (const auto& particle : p.simulation->Particles()) {
            float h = p.simulation->SizeOf(particle) * 0.5f;
            Color c = p.simulation->ColorOf(particle);
            Vec3 o = particle.position, r = right * h, u = up * h;
            PushQuad(dynamicVertices, o - r - u, o - r + u, o + r + u, o + r - u, {0, 0}, {1, 1}, c, c,
                     towardEye);
        }
    });
}

void Renderer::Impl::DrawLabels(const RenderFrame& f, const Mat4&) {
    if (f.labels.empty()) return;
    Material text(ShaderKind::Transparent);
    text.texture = font->Atlas();
    text.doubleSided = true;
    for (int pass = 0; pass < 2; ++pass) {
        const bool depthTested = pass == 0;
        dynamicVertices.clear();
        for (const LabelItem& label : f.labels) {
            if (label.depthTest != depthTested || label.text.empty()) continue;
            TextLayout layout = font->Layout(label.text, label.align, label.verticalAlign);
            const float scale = label.size / font->LineHeight();
            Quat rot = label.faceCamera ? f.camera.rotation : label.rotation;
            Vec3 r = Rotate(rot, axis::Right) * scale, u = Rotate(rot, axis::Up) * scale;
            Vec3 n = -Rotate(rot, axis::Forward);
            for (const GlyphQuad& q : layout.quads) {
                Vec3 bl = label.position + r * q.min.x + u * q.min.y;
                Vec3 tl = label.position + r * q.min.x + u * q.max.y;
                Vec3 tr = label.position + r * q.max.x + u * q.max.y;
                Vec3 br = label.position + r * q.max.x + u * q.min.y;
                PushQuad(dynamicVertices, bl, tl, tr, br, q.uvMin, q.uvMax, label.color, label.color, n);
            }
        }
        if (dynamicVertices.empty()) continue;
        ApplyMaterial(text);
        if (depthTested)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        DrawDynamic(dynamicVertices, GL_TRIANGLES);
    }
    glEnable(GL_DEPTH_TEST);
}

// Whole pixel sizes keep glyph edges on the pixel grid; past the largest baked size the atlas is
// scaled up, where a few texels of softness do not show.
constexpr int MaxBakedFontSize = 160;

const FontPtr& Renderer::Impl::FontForSize(float pixelSize) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 6, MaxBakedFontSize);
    auto it = sizedFonts.find(size);
    if (it != sizedFonts.end()) return it->second;
    std::string why;
    FontPtr baked = FontAtlas::Load(fontPath, static_cast<float>(size), &why);
    if (baked) {
        // Sampled at about one texel per pixel (two across: the atlas is oversampled horizontally
        // for bilinear filtering); mip levels would only blur it.
        baked->Atlas()->mipmaps = false;
    } else {
        Error(why); // the file was readable at start: fall back to scaling the label font
        baked = font;
    }
    return sizedFonts.emplace(size, std::move(baked)).first->second;
}

void Renderer::Impl::Render2D(const std::vector<Draw2DItem>& items) {
    const int w = window->Width(), h = window->Height();
    if (w <= 0 || h <= 0 || items.empty()) return;
    // Render() resolved its multisampled target already: the UI goes straight to the back buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const ScreenViewport game = GameRect(w, h);
    glViewport(game.x, game.y, game.width, game.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (Program& p : screen) {
        glUseProgram(p.id);
        glUniform2f(p.U("uScreen"), static_cast<float>(game.width), static_cast<float>(game.height));
    }
    glActiveTexture(GL_TEXTURE0);

    // Consecutive items sharing a texture and blending go out as one draw. Plain quads of full
    // opacity skip the texture lookup and the blend's read of what lies beneath.
    const Texture* batchTexture = nullptr;
    bool batchBlended = true, batchOpen = false;
    dynamicVertices.clear();
    auto flush = [&] {
        if (dynamicVertices.empty()) return;
        glUseProgram(screen[batchTexture != nullptr].id);
        if (batchBlended)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (batchTexture) {
            glBindTexture(GL_TEXTURE_2D, TextureId(batchTexture));
            glBindSampler(0, screenSamplers[batchTexture->linearFilter ? 1 : 0]);
        }
        DrawDynamic(dynamicVertices, GL_TRIANGLES);
        dynamicVertices.clear();
    };
    auto use = [&](const Texture* t, bool blended) {
        if (batchOpen && t == batchTexture && blended == batchBlended) return;
        flush();
        batchTexture = t;
        batchBlended = blended;
        batchOpen = true;
    };
    const Vec3 n = -axis::Forward;
    for (const Draw2DItem& item : items) {
        stats.items2D++;
        // Blended at zero opacity it leaves every pixel as it was (colour and alpha): a full-screen
        // fade or hit flash at rest costs nothing.
        if (item.color.w <= 0.0f) continue;
        if (item.kind == Draw2DItem::Kind::Quad) {
            if (item.max.x <= item.min.x || item.max.y <= item.min.y) continue;
            use(item.texture, item.texture || item.color.w < 1.0f);
            PushQuad(dynamicVertices, Vec3(item.min, 0), Vec3(item.min.x, item.max.y, 0), Vec3(item.max, 0),
                     Vec3(item.max.x, item.min.y, 0), item.uvMin, item.uvMax, item.color, item.color, n);
            continue;
        }
        if (item.text.empty() || item.fontSize <= 0) continue;
        const FontPtr& f = FontForSize(item.fontSize);
        const TextLayout layout = f->Layout(item.text, item.align, item.verticalAlign);
        // Layout units are the atlas' pixels; a size past the largest bake scales them.
        const float scale = item.fontSize / f->PixelHeight();
        const float ox = item.align == TextAlign::Left     ? item.min.x
                         : item.align == TextAlign::Center ? (item.min.x + item.max.x) * 0.5f
                                                           : item.max.x;
        const float oy = item.verticalAlign == TextVerticalAlign::Top      ? item.max.y
                         : item.verticalAlign == TextVerticalAlign::Middle ? (item.min.y + item.max.y) * 0.5f
                                                                           : item.min.y;
        // Whole-pixel origin at 1:1 so glyph texels land on pixels rather than between them.
        const Vec2 origin = scale == 1.0f ? Vec2(std::round(ox), std::round(oy)) : Vec2(ox, oy);
        use(f->Atlas().get(), true);
        for (const GlyphQuad& q : layout.quads) {
            const Vec2 a = origin + q.min * scale, b = origin + q.max * scale;
            PushQuad(dynamicVertices, Vec3(a, 0), Vec3(a.x, b.y, 0), Vec3(b, 0), Vec3(b.x, a.y, 0), q.uvMin,
                     q.uvMax, item.color, item.color, n);
        }
    }
    flush();
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace platform
