#pragma once

// A frame the engine drew on the null device, drawn again with plain OpenGL 3.3 core calls in a window and
// context of its own: the same textures, the same vertices in the same order, each run of draws with one
// texture and one scissor rectangle a single draw call from one streamed vertex buffer. It is the yardstick
// for the engine's path with frames that are not a sprite scene of its own, and shares nothing with the
// engine's device.

#include "platform/NullGraphicsDevice.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

class PlainGlDrawReplay
{
public:
    PlainGlDrawReplay() = default;
    PlainGlDrawReplay(const PlainGlDrawReplay&) = delete;
    PlainGlDrawReplay& operator=(const PlainGlDrawReplay&) = delete;
    ~PlainGlDrawReplay() { Close(); }

    // Takes the null device's draws of one frame with the pixels of their textures. Every vertex ends up in
    // pixels of the target, as the engine's programs place it; indexed draws become plain triangle lists.
    // False when a draw is of a kind this replay does not draw (only textured or coloured triangle lists
    // blended by source alpha are).
    bool Capture(const KW50::TNullGraphicsDevice& device, int32_t screenWidth, int32_t screenHeight)
    {
        using namespace KW50;
        m_width = screenWidth;
        m_height = screenHeight;
        m_vertices.clear();
        m_runs.clear();
        m_textures.clear();
        std::map<const TGraphicsTexture*, int32_t> textureIndex;
        for (const TNullGraphicsDevice::TDraw& draw : device.GetDraws())
        {
            if (draw.primitive != TGfxPrimitive::TriangleList || (draw.format != 2 && draw.format != 3))
                return false;
            int32_t texture = -1;
            if (draw.texture)
            {
                const auto [found, added] =
                    textureIndex.emplace(draw.texture, static_cast<int32_t>(m_textures.size()));
                if (added)
                {
                    TTexture image{draw.texture->GetWidth(), draw.texture->GetHeight(), {}};
                    if (!device.GetTexturePixels(draw.texture, 0, image.pixels))
                        return false;
                    m_textures.push_back(std::move(image));
                }
                texture = found->second;
            }
            TRun run{texture, static_cast<int32_t>(m_vertices.size()), 0,
                     draw.renderStates[static_cast<int>(TGfxRenderState::ScissorTestEnable)] != 0,
                     {draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3]}};
            const int32_t count = draw.indexCount > 0 ? draw.indexCount : draw.vertexCount;
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t index = draw.indexCount > 0 ? draw.indices[static_cast<size_t>(i)] : i;
                m_vertices.push_back(ScreenVertex(draw, draw.vertexBytes.data() + static_cast<size_t>(index) *
                                                                                       draw.stride));
            }
            run.count = static_cast<int32_t>(m_vertices.size()) - run.first;
            if (!m_runs.empty() && m_runs.back().SameState(run))
                m_runs.back().count += run.count;
            else
                m_runs.push_back(run);
        }
        return true;
    }

    // Opens the window and context (made current) and the objects; false with a line on stderr when not.
    bool Open()
    {
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("plain OpenGL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, m_width,
                                    m_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        const bool ready = m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && Load() && Build();
        if (!ready)
            std::fprintf(stderr, "The plain OpenGL replay could not be set up: %s\n", SDL_GetError());
        if (previous)
            SDL_GL_MakeCurrent(previousWindow, previous);
        return ready;
    }

    void Close()
    {
        if (m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && m_deleteProgram)
        {
            m_deleteBuffers(1, &m_buffer);
            m_deleteVertexArrays(1, &m_vertexArray);
            if (!m_textureIds.empty())
                m_deleteTextures(static_cast<GLsizei>(m_textureIds.size()), m_textureIds.data());
            m_deleteProgram(m_program);
        }
        m_textureIds.clear();
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_context = nullptr;
        m_window = nullptr;
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

    size_t GetDrawCallCount() const { return m_runs.size(); }

    // Clears the frame to black and draws the captured frame (context current).
    void Draw()
    {
        m_clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_disable(GL_SCISSOR_TEST);
        m_clear(GL_COLOR_BUFFER_BIT);
        if (m_vertices.empty())
            return;
        const auto bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(TVertex));
        // Orphan last frame's storage, then fill the new one.
        m_bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        m_bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
        const TRun* last = nullptr;
        for (const TRun& run : m_runs)
        {
            if (!last || last->texture != run.texture)
                m_bindTexture(GL_TEXTURE_2D,
                              run.texture < 0 ? m_white : m_textureIds[static_cast<size_t>(run.texture)]);
            if (!last || last->scissorOn != run.scissorOn)
                (run.scissorOn ? m_enable : m_disable)(GL_SCISSOR_TEST);
            if (run.scissorOn && (!last || std::memcmp(last->scissor, run.scissor, sizeof(run.scissor)) != 0))
                m_scissor(run.scissor[0], m_height - run.scissor[3], std::max(run.scissor[2] - run.scissor[0], 0),
                          std::max(run.scissor[3] - run.scissor[1], 0));
            m_drawArrays(GL_TRIANGLES, run.first, run.count);
            last = &run;
        }
    }

    // The frame's pixels, rows top down, each pixel the bytes blue, green, red, alpha (context current).
    std::vector<uint32_t> ReadFrame(int32_t width, int32_t height)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row)
            m_readPixels(0, m_height - 1 - row, width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                         pixels.data() + static_cast<size_t>(row) * width);
        return pixels;
    }

private:
    struct TVertex
    {
        float x, y, u, v;
        uint32_t colour;
    };
    struct TTexture
    {
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };
    struct TRun
    {
        int32_t texture; // -1: untextured
        int32_t first, count;
        bool scissorOn;
        int32_t scissor[4];
        bool SameState(const TRun& other) const
        {
            return texture == other.texture && scissorOn == other.scissorOn &&
                   (!scissorOn || std::memcmp(scissor, other.scissor, sizeof(scissor)) == 0);
        }
    };

    // The vertex in pixels of the target: pre-transformed vertices as the engine's program moves them onto
    // pixel centres, transformed ones through world, view and projection (row vectors) and the viewport.
    static TVertex ScreenVertex(const KW50::TNullGraphicsDevice::TDraw& draw, const uint8_t* bytes)
    {
        float position[4] = {};
        TVertex out{};
        if (draw.format == 3)
        {
            std::memcpy(position, bytes, sizeof(float) * 4);
            std::memcpy(&out.colour, bytes + 16, 4);
            std::memcpy(&out.u, bytes + 20, sizeof(float) * 2);
            constexpr float kCentreShift = 0.5f - 1.0f / 64.0f;
            out.x = position[0] + kCentreShift;
            out.y = position[1] + kCentreShift;
            return out;
        }
        std::memcpy(position, bytes, sizeof(float) * 3);
        position[3] = 1.0f;
        std::memcpy(&out.colour, bytes + 12, 4);
        std::memcpy(&out.u, bytes + 16, sizeof(float) * 2);
        for (const float* m : {draw.transforms[0], draw.transforms[1], draw.transforms[2]})
        {
            float result[4] = {};
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    result[column] += position[row] * m[row * 4 + column];
            std::memcpy(position, result, sizeof(result));
        }
        const float w = position[3] != 0.0f ? position[3] : 1.0f;
        out.x = static_cast<float>(draw.viewport.x) + (position[0] / w + 1.0f) * 0.5f * draw.viewport.width;
        out.y = static_cast<float>(draw.viewport.y) + (1.0f - position[1] / w) * 0.5f * draw.viewport.height;
        return out;
    }

    template <typename T> bool Get(T& function, const char* name)
    {
        function = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        return function != nullptr;
    }

    bool Load()
    {
        return Get(m_createShader, "glCreateShader") && Get(m_shaderSource, "glShaderSource") &&
               Get(m_compileShader, "glCompileShader") && Get(m_getShaderiv, "glGetShaderiv") &&
               Get(m_createProgram, "glCreateProgram") && Get(m_attachShader, "glAttachShader") &&
               Get(m_bindAttribLocation, "glBindAttribLocation") && Get(m_linkProgram, "glLinkProgram") &&
               Get(m_getProgramiv, "glGetProgramiv") && Get(m_useProgram, "glUseProgram") &&
               Get(m_deleteShader, "glDeleteShader") && Get(m_deleteProgram, "glDeleteProgram") &&
               Get(m_getUniformLocation, "glGetUniformLocation") && Get(m_uniform1i, "glUniform1i") &&
               Get(m_uniform2f, "glUniform2f") && Get(m_genVertexArrays, "glGenVertexArrays") &&
               Get(m_bindVertexArray, "glBindVertexArray") && Get(m_deleteVertexArrays, "glDeleteVertexArrays") &&
               Get(m_genBuffers, "glGenBuffers") && Get(m_bindBuffer, "glBindBuffer") &&
               Get(m_bufferData, "glBufferData") && Get(m_bufferSubData, "glBufferSubData") &&
               Get(m_deleteBuffers, "glDeleteBuffers") && Get(m_vertexAttribPointer, "glVertexAttribPointer") &&
               Get(m_enableVertexAttribArray, "glEnableVertexAttribArray") &&
               Get(m_genTextures, "glGenTextures") && Get(m_bindTexture, "glBindTexture") &&
               Get(m_texImage2D, "glTexImage2D") && Get(m_texParameteri, "glTexParameteri") &&
               Get(m_deleteTextures, "glDeleteTextures") && Get(m_enable, "glEnable") && Get(m_disable, "glDisable") &&
               Get(m_blendFunc, "glBlendFunc") && Get(m_viewport, "glViewport") && Get(m_scissor, "glScissor") &&
               Get(m_clearColor, "glClearColor") && Get(m_clear, "glClear") &&
               Get(m_drawArrays, "glDrawArrays") && Get(m_readPixels, "glReadPixels") &&
               Get(m_pixelStorei, "glPixelStorei");
    }

    GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = m_createShader(kind);
        m_shaderSource(shader, 1, &source, nullptr);
        m_compileShader(shader);
        GLint compiled = GL_FALSE;
        m_getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        return compiled == GL_TRUE ? shader : 0;
    }

    GLuint MakeTexture(int32_t width, int32_t height, const void* pixels)
    {
        GLuint id = 0;
        m_genTextures(1, &id);
        m_bindTexture(GL_TEXTURE_2D, id);
        m_texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    bool Build()
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, R"(#version 330 core
in vec2 aPosition;
in vec2 aTexCoord;
in vec4 aColour;
uniform vec2 uScreen;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    vTexCoord = aTexCoord;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)");
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main()
{
    fragColour = texture(uTexture, vTexCoord) * vColour;
}
)");
        if (!vertex || !fragment)
            return false;
        m_program = m_createProgram();
        m_attachShader(m_program, vertex);
        m_attachShader(m_program, fragment);
        m_bindAttribLocation(m_program, 0, "aPosition");
        m_bindAttribLocation(m_program, 1, "aTexCoord");
        m_bindAttribLocation(m_program, 2, "aColour");
        m_linkProgram(m_program);
        m_deleteShader(vertex);
        m_deleteShader(fragment);
        GLint linked = GL_FALSE;
        m_getProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            return false;
        m_useProgram(m_program);
        m_uniform1i(m_getUniformLocation(m_program, "uTexture"), 0);
        m_uniform2f(m_getUniformLocation(m_program, "uScreen"), static_cast<float>(m_width),
                    static_cast<float>(m_height));

        m_genVertexArrays(1, &m_vertexArray);
        m_bindVertexArray(m_vertexArray);
        m_genBuffers(1, &m_buffer);
        m_bindBuffer(GL_ARRAY_BUFFER, m_buffer);
        const auto stride = static_cast<GLsizei>(sizeof(TVertex));
        m_enableVertexAttribArray(0);
        m_vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TVertex, x)));
        m_enableVertexAttribArray(1);
        m_vertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TVertex, u)));
        m_enableVertexAttribArray(2);
        // The packed colour a << 24 | r << 16 | g << 8 | b lies in memory as blue, green, red, alpha.
        m_vertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(TVertex, colour)));

        m_pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_pixelStorei(GL_PACK_ALIGNMENT, 1);
        // Untextured draws sample a white texel, so that one program draws everything.
        const uint32_t white = 0xffffffffu;
        m_white = MakeTexture(1, 1, &white);
        m_textureIds.push_back(m_white);
        for (const TTexture& texture : m_textures)
            m_textureIds.push_back(MakeTexture(texture.width, texture.height, texture.pixels.data()));
        // The captured textures follow the white one.
        m_textureIds.erase(m_textureIds.begin());
        m_enable(GL_BLEND);
        m_blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_viewport(0, 0, m_width, m_height);
        return true;
    }

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<TVertex> m_vertices;
    std::vector<TRun> m_runs;
    std::vector<TTexture> m_textures;

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
    GLuint m_white = 0;
    std::vector<GLuint> m_textureIds;

    PFNGLCREATESHADERPROC m_createShader = nullptr;
    PFNGLSHADERSOURCEPROC m_shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC m_compileShader = nullptr;
    PFNGLGETSHADERIVPROC m_getShaderiv = nullptr;
    PFNGLCREATEPROGRAMPROC m_createProgram = nullptr;
    PFNGLATTACHSHADERPROC m_attachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC m_bindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC m_linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC m_getProgramiv = nullptr;
    PFNGLUSEPROGRAMPROC m_useProgram = nullptr;
    PFNGLDELETESHADERPROC m_deleteShader = nullptr;
    PFNGLDELETEPROGRAMPROC m_deleteProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC m_getUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC m_uniform1i = nullptr;
    PFNGLUNIFORM2FPROC m_uniform2f = nullptr;
    PFNGLGENVERTEXARRAYSPROC m_genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC m_bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC m_deleteVertexArrays = nullptr;
    PFNGLGENBUFFERSPROC m_genBuffers = nullptr;
    PFNGLBINDBUFFERPROC m_bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC m_bufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC m_bufferSubData = nullptr;
    PFNGLDELETEBUFFERSPROC m_deleteBuffers = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC m_vertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC m_enableVertexAttribArray = nullptr;
    PFNGLGENTEXTURESPROC m_genTextures = nullptr;
    PFNGLBINDTEXTUREPROC m_bindTexture = nullptr;
    PFNGLTEXIMAGE2DPROC m_texImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC m_texParameteri = nullptr;
    PFNGLDELETETEXTURESPROC m_deleteTextures = nullptr;
    PFNGLENABLEPROC m_enable = nullptr;
    PFNGLDISABLEPROC m_disable = nullptr;
    PFNGLBLENDFUNCPROC m_blendFunc = nullptr;
    PFNGLVIEWPORTPROC m_viewport = nullptr;
    PFNGLSCISSORPROC m_scissor = nullptr;
    PFNGLCLEARCOLORPROC m_clearColor = nullptr;
    PFNGLCLEARPROC m_clear = nullptr;
    PFNGLDRAWARRAYSPROC m_drawArrays = nullptr;
    PFNGLREADPIXELSPROC m_readPixels = nullptr;
    PFNGLPIXELSTOREIPROC m_pixelStorei = nullptr;
};
