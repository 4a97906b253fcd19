// ImGui's draw lists through one textured, vertex-coloured program. Vertex offsets are not declared
// to ImGui (no glDrawElementsBaseVertex on GLES 3.0), so it keeps each list under 64k vertices and
// 16-bit indices serve.
#include "platform/overlay/gui.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace platform::overlay_detail {
namespace {

// Has no version line of its own: Create puts the desktop or ES header in front, so the body must
// stay valid in both dialects.
constexpr const char* VertexBody = R"(
uniform mat4 uProjection;
in vec2 aPosition;
in vec2 aUV;
in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The vertex colour tints the texel: a white atlas texel with alpha 0.5 under opaque red gives red
// at half opacity.
constexpr const char* FragmentBody = R"(
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor * texture(uTexture, vUV); }
)";

// Fixed attribute slots, shared by the binding before the link and the vertex array setup after
// it, so neither has to query the program.
constexpr GLuint LocPosition = 0, LocUV = 1, LocColor = 2;

// Returns the shader, which the caller must delete, or 0 with the driver's log in error. error may
// be null; the failed shader is already deleted by then.
GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("overlay shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

std::unique_ptr<GuiRenderer> GuiRenderer::Create(bool gles, std::string* error) {
    // The version directive has to come first in the source. ES fragment shaders have no default
    // float precision, hence the extra line there.
    const std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, header + VertexBody, error);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + FragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    // From here the object owns what is made, so a return on failure releases it through the
    // destructor.
    std::unique_ptr<GuiRenderer> r(new GuiRenderer());
    r->_program = glCreateProgram();
    glAttachShader(r->_program, vs);
    glAttachShader(r->_program, fs);
    // Attribute bindings take effect at the next link, so these must stay ahead of glLinkProgram.
    glBindAttribLocation(r->_program, LocPosition, "aPosition");
    glBindAttribLocation(r->_program, LocUV, "aUV");
    glBindAttribLocation(r->_program, LocColor, "aColor");
    glLinkProgram(r->_program);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program. This holds whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(r->_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(r->_program, sizeof log, nullptr, log);
        if (error) *error = std::string("overlay shader does not link: ") + log;
        return nullptr; // the destructor deletes the program
    }
    r->_locTexture = glGetUniformLocation(r->_program, "uTexture");
    r->_locProjection = glGetUniformLocation(r->_program, "uProjection");

    glGenVertexArrays(1, &r->_vao);
    glGenBuffers(1, &r->_vbo);
    glGenBuffers(1, &r->_ebo);
    glBindVertexArray(r->_vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->_ebo); // recorded in the vertex array
    glEnableVertexAttribArray(LocPosition);
    glEnableVertexAttribArray(LocUV);
    glEnableVertexAttribArray(LocColor);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    // With a buffer bound to GL_ARRAY_BUFFER the last argument is a byte offset into it. The call
    // also records that buffer in the vertex array, so Draw can refill _vbo without describing the
    // layout again.
    glVertexAttribPointer(LocPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(LocUV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Four colour bytes, normalised by GL_TRUE: 255 reaches the shader as 1.0 and 0 as 0.0.
    glVertexAttribPointer(LocColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    // The vertex array is unbound first, so later element buffer bindings elsewhere cannot change
    // what it recorded.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return r;
}

// Needs the GL context current, as in Create. Ids still at zero were not made, which lets a
// half-built renderer be destroyed.
GuiRenderer::~GuiRenderer() {
    if (_fontTexture) glDeleteTextures(1, &_fontTexture);
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

// May be called again: the texture name is made once and its image replaced.
void GuiRenderer::UploadFonts(ImFontAtlas& fonts) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!_fontTexture) glGenTextures(1, &_fontTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    // Linear filtering: labels draw the nearest baked size scaled, rarely at exactly its size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the atlas border from blending in texels from the
    // opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The GL name travels through ImGui as an opaque id; Draw makes the reverse cast when it binds
    // each command's texture.
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_fontTexture)));
    fonts.ClearTexData(); // the CPU copy (4 bytes a texel) is not needed once uploaded
}

void GuiRenderer::Draw(const ImDrawData& data, int fbWidth, int fbHeight) {
    // Covers a window with no area and a frame with nothing to draw; GL state is then left
    // untouched.
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) return;

    // Framebuffer 0 is the window's own, whatever target was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Straight alpha onto the opaque back buffer; its alpha is kept meaningful for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // ImGui does not promise a winding order for its triangles, so culling could drop some. Depth
    // testing is off because list order alone decides what lies on top.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);

    // ImGui's space: pixels from the top-left, y down; GL's clip space has y up.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major. For a display at (0, 0) of 800 by 600, x is scaled by 2/800 and shifted by -1,
    // so 0 maps to -1 and 800 to 1. y is scaled by -2/600 and shifted by 1, so the top, 0, maps to
    // 1 and 600 to -1.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    glUseProgram(_program);
    glUniform1i(_locTexture, 0);
    glUniformMatrix4fv(_locProjection, 1, GL_FALSE, projection);
    glBindVertexArray(_vao);
    glActiveTexture(GL_TEXTURE0);

    // Only the clip rectangles need this scale from display units to framebuffer pixels; the
    // projection already takes vertices to clip space.
    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Each list replaces the whole buffer contents. Draws already issued keep the data they
        // were given, so one pair of buffers serves all the lists.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must
                // not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds left, top, right and bottom in x, y, z and w, in the same space as
            // the vertices.
            const float x0 = (cmd.ClipRect.x - l) * scale.x, y0 = (cmd.ClipRect.y - t) * scale.y;
            const float x1 = (cmd.ClipRect.z - l) * scale.x, y1 = (cmd.ClipRect.w - t) * scale.y;
            // Nothing would be visible, and a negative width or height is a GL error in glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // The scissor box counts from the bottom-left. With a height of 600, a clip from y 100
            // to 150 starts at 600 - 150 = 450 and is 50 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbHeight - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices while GL wants bytes: with 16-bit indices, offset 6 becomes
            // byte 12.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
        }
    }

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

} // namespace platform::overlay_detail
