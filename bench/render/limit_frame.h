#pragma once
// The least a frame of the same triangles can cost on this renderer: every visible triangle of a
// collected frame moved into world space once, as one vertex buffer and one index buffer, drawn in
// one call with a position-only shader and one colour, depth-tested, over a plain clear. No
// textures, lighting, fog, sky, blending, UI or state changes. Front faces run clockwise as in the
// engine; a double-sided material's triangles are stored twice, once each way round, so the one
// draw culls back faces throughout.
#include "platform/render/render.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class LimitFrame {
  public:
    // Builds the buffers from `frame`'s items (meshes and materials must live for this call only).
    // Items the engine's renderer would cull (bounding sphere outside the view) are left out.
    // Empty error(): ready to draw.
    explicit LimitFrame(const platform::RenderFrame& frame) {
        using namespace platform;
        _viewProj = frame.camera.ViewProjection();
        std::vector<Vec3> positions;
        std::vector<uint32_t> indices;
        const Mat4 t = glm::transpose(_viewProj);
        const Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (const DrawItem& item : frame.items) {
            if (!item.mesh || !item.material || item.subMesh < 0 || item.subMesh >= item.mesh->SubMeshCount())
                continue;
            const Bounds& b = item.mesh->GetBounds();
            const Vec3 c = Vec3(item.world * Vec4(b.center, 1.0f));
            const float s = std::max(
                {Length(Vec3(item.world[0])), Length(Vec3(item.world[1])), Length(Vec3(item.world[2]))});
            const float r = Length(b.extents) * s;
            bool visible = true;
            for (const Vec4& p : planes)
                visible = visible && Dot(Vec3(p), c) + p.w >= -r * glm::length(Vec3(p));
            if (!visible) continue;
            const auto base = static_cast<uint32_t>(positions.size());
            for (const Vec3& v : item.mesh->Vertices())
                positions.push_back(Vec3(item.world * Vec4(v, 1.0f)));
            const std::vector<uint32_t>& tris = item.mesh->Triangles(item.subMesh);
            for (uint32_t i : tris)
                indices.push_back(base + i);
            if (item.material->doubleSided)
                for (size_t i = 0; i + 2 < tris.size(); i += 3)
                    indices.insert(indices.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
            ++_items;
        }
        _indexCount = static_cast<GLsizei>(indices.size());

        if (!Link()) return;
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(Vec3)),
                     positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    ~LimitFrame() {
        glDeleteVertexArrays(1, &_vao);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
        if (_program) glDeleteProgram(_program);
    }
    LimitFrame(const LimitFrame&) = delete;
    LimitFrame& operator=(const LimitFrame&) = delete;

    // One frame into the window's back buffer (the caller swaps).
    void Draw(int width, int height) const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glClearColor(0.5f, 0.6f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(_program);
        glUniformMatrix4fv(_viewProjLocation, 1, GL_FALSE, glm::value_ptr(_viewProj));
        glBindVertexArray(_vao);
        glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }

    int64_t triangles() const { return _indexCount / 3; }
    int items() const { return _items; }
    const std::string& error() const { return _error; }

  private:
    bool Link() {
        const char* vs = "#version 330 core\n"
                         "layout(location = 0) in vec3 aPosition;\n"
                         "uniform mat4 uViewProj;\n"
                         "void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }\n";
        const char* fs = "#version 330 core\n"
                         "layout(location = 0) out vec4 fragColor;\n"
                         "void main() { fragColor = vec4(0.6, 0.6, 0.6, 1.0); }\n";
        GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
        if (!v || !f) return false;
        _program = glCreateProgram();
        glAttachShader(_program, v);
        glAttachShader(_program, f);
        glLinkProgram(_program);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            _error = "the limit frame's shader does not link";
            return false;
        }
        _viewProjLocation = glGetUniformLocation(_program, "uViewProj");
        return true;
    }
    GLuint Compile(GLenum type, const char* source) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            _error = "the limit frame's shader does not compile";
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    platform::Mat4 _viewProj{1.0f};
    GLuint _program = 0, _vao = 0, _vbo = 0, _ibo = 0;
    GLint _viewProjLocation = -1;
    GLsizei _indexCount = 0;
    int _items = 0;
    std::string _error;
};

} // namespace bench
