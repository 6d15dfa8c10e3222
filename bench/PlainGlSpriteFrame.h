#pragma once

// The sprite scene drawn with plain OpenGL 3.3 core calls in a window and context of its own: one small
// shader, one streamed vertex buffer, one draw per frame. It is the yardstick for the engine's path and
// shares nothing with the engine's device.

#include "bench/SpriteScene.h"

#include "bench/PlainGlFunctions.h"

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
        const bool ready = m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && m_gl.Load() && Build();
        if (!ready)
            std::fprintf(stderr, "The plain OpenGL frame could not be set up: %s\n", SDL_GetError());
        if (previous)
            SDL_GL_MakeCurrent(previousWindow, previous);
        return ready;
    }

    void Close()
    {
        if (m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && m_gl.deleteProgram)
        {
            m_gl.deleteBuffers(1, &m_buffer);
            m_gl.deleteVertexArrays(1, &m_vertexArray);
            m_gl.deleteTextures(1, &m_texture);
            m_gl.deleteProgram(m_program);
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
        m_gl.clearColor(SpriteScene::kClearRed / 255.0f, SpriteScene::kClearGreen / 255.0f,
                     SpriteScene::kClearBlue / 255.0f, 1.0f);
        m_gl.clear(GL_COLOR_BUFFER_BIT);
        if (m_vertices.empty())
            return;
        const auto bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(TVertex));
        // Orphan last frame's storage, then fill the new one.
        m_gl.bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        m_gl.bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
        m_gl.drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    }

    // The frame's pixels, rows top down, each pixel the bytes blue, green, red, alpha (context current).
    std::vector<uint32_t> ReadFrame(int32_t width = SpriteScene::kScreenWidth,
                                    int32_t height = SpriteScene::kScreenHeight)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row)
            m_gl.readPixels(0, SpriteScene::kScreenHeight - 1 - row, width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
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

    bool Build()
    {
        m_program = m_gl.BuildSpriteProgram(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        if (!m_program)
            return false;

        m_gl.genVertexArrays(1, &m_vertexArray);
        m_gl.bindVertexArray(m_vertexArray);
        m_gl.genBuffers(1, &m_buffer);
        m_gl.bindBuffer(GL_ARRAY_BUFFER, m_buffer);
        const auto stride = static_cast<GLsizei>(sizeof(TVertex));
        m_gl.enableVertexAttribArray(0);
        m_gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TVertex, x)));
        m_gl.enableVertexAttribArray(1);
        m_gl.vertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TVertex, u)));
        m_gl.enableVertexAttribArray(2);
        m_gl.vertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(TVertex, colour)));

        const std::vector<uint32_t> pixels = SpriteScene::TexturePixels();
        m_gl.genTextures(1, &m_texture);
        m_gl.bindTexture(GL_TEXTURE_2D, m_texture);
        m_gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
        m_gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteScene::kSpriteSize, SpriteScene::kSpriteSize, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels.data());
        m_gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Filtered like the engine's sprites; whole-pixel positions sample texel centres either way.
        m_gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_gl.enable(GL_BLEND);
        m_gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_gl.viewport(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        return true;
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    PlainGlFunctions m_gl;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
    GLuint m_texture = 0;
    std::vector<TVertex> m_vertices;

};
