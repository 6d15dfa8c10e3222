#pragma once

// The sprite scene drawn with plain OpenGL 3.3 core calls in a window and context of its own: one small
// shader, one streamed vertex buffer, one draw per frame. It is the yardstick for the engine's path and
// shares nothing with the engine's device.

#include "bench/SpriteScene.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class PlainGlSpriteFrame
{
public:
    PlainGlSpriteFrame() = default;
    PlainGlSpriteFrame(const PlainGlSpriteFrame&) = delete;
    PlainGlSpriteFrame& operator=(const PlainGlSpriteFrame&) = delete;
    ~PlainGlSpriteFrame() { Close(); }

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
        m_window = SDL_CreateWindow("plain OpenGL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    SpriteScene::kScreenWidth, SpriteScene::kScreenHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        const bool ready = m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && Load() && Build();
        if (!ready)
            std::fprintf(stderr, "The plain OpenGL frame could not be set up: %s\n", SDL_GetError());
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
            m_deleteTextures(1, &m_texture);
            m_deleteProgram(m_program);
        }
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_context = nullptr;
        m_window = nullptr;
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

    // Clears the frame and draws the first count sprites of the scene (context current).
    void Draw(int32_t count)
    {
        m_vertices.clear();
        m_vertices.reserve(static_cast<size_t>(count) * 6);
        const auto size = static_cast<float>(SpriteScene::kSpriteSize);
        for (int32_t i = 0; i < count; ++i)
        {
            const SpriteScene::TPosition at = SpriteScene::SpritePosition(i);
            const auto x = static_cast<float>(at.x);
            const auto y = static_cast<float>(at.y);
            const TVertex a{x, y, 0.0f, 0.0f, kWhite};
            const TVertex b{x + size, y, 1.0f, 0.0f, kWhite};
            const TVertex c{x + size, y + size, 1.0f, 1.0f, kWhite};
            const TVertex d{x, y + size, 0.0f, 1.0f, kWhite};
            m_vertices.insert(m_vertices.end(), {a, b, c, a, c, d});
        }
        m_clearColor(SpriteScene::kClearRed / 255.0f, SpriteScene::kClearGreen / 255.0f,
                     SpriteScene::kClearBlue / 255.0f, 1.0f);
        m_clear(GL_COLOR_BUFFER_BIT);
        if (m_vertices.empty())
            return;
        const auto bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(TVertex));
        // Orphan last frame's storage, then fill the new one.
        m_bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        m_bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
        m_drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    }

    // The frame's pixels, rows top down, each pixel the bytes blue, green, red, alpha (context current).
    std::vector<uint32_t> ReadFrame(int32_t width = SpriteScene::kScreenWidth,
                                    int32_t height = SpriteScene::kScreenHeight)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row)
            m_readPixels(0, SpriteScene::kScreenHeight - 1 - row, width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                         pixels.data() + static_cast<size_t>(row) * width);
        return pixels;
    }

private:
    struct TVertex
    {
        float x, y, u, v;
        uint32_t colour;
    };
    static constexpr uint32_t kWhite = 0xffffffffu;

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
               Get(m_deleteTextures, "glDeleteTextures") && Get(m_enable, "glEnable") &&
               Get(m_blendFunc, "glBlendFunc") && Get(m_viewport, "glViewport") &&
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
        m_uniform2f(m_getUniformLocation(m_program, "uScreen"), static_cast<float>(SpriteScene::kScreenWidth),
                    static_cast<float>(SpriteScene::kScreenHeight));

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
        m_vertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(TVertex, colour)));

        const std::vector<uint32_t> pixels = SpriteScene::TexturePixels();
        m_genTextures(1, &m_texture);
        m_bindTexture(GL_TEXTURE_2D, m_texture);
        m_pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_pixelStorei(GL_PACK_ALIGNMENT, 1);
        m_texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteScene::kSpriteSize, SpriteScene::kSpriteSize, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Filtered like the engine's sprites; whole-pixel positions sample texel centres either way.
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_enable(GL_BLEND);
        m_blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_viewport(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        return true;
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
    GLuint m_texture = 0;
    std::vector<TVertex> m_vertices;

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
    PFNGLBLENDFUNCPROC m_blendFunc = nullptr;
    PFNGLVIEWPORTPROC m_viewport = nullptr;
    PFNGLCLEARCOLORPROC m_clearColor = nullptr;
    PFNGLCLEARPROC m_clear = nullptr;
    PFNGLDRAWARRAYSPROC m_drawArrays = nullptr;
    PFNGLREADPIXELSPROC m_readPixels = nullptr;
    PFNGLPIXELSTOREIPROC m_pixelStorei = nullptr;
};
