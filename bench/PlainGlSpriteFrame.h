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
        return m_context.Open(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight, "frame",
                              [this] { return Build(); });
    }

    void Close()
    {
        m_context.Close(
            [this]
            {
                m_context.gl.deleteBuffers(1, &m_buffer);
                m_context.gl.deleteVertexArrays(1, &m_vertexArray);
                m_context.gl.deleteTextures(1, &m_texture);
                m_context.gl.deleteProgram(m_program);
            });
    }

    void MakeCurrent() { m_context.MakeCurrent(); }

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
        m_context.gl.clearColor(SpriteScene::kClearRed / 255.0f, SpriteScene::kClearGreen / 255.0f,
                                SpriteScene::kClearBlue / 255.0f, 1.0f);
        m_context.gl.clear(GL_COLOR_BUFFER_BIT);
        if (m_vertices.empty())
            return;
        const auto bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(TVertex));
        // Orphan last frame's storage, then fill the new one.
        m_context.gl.bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        m_context.gl.bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
        m_context.gl.drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    }

    // The frame's pixels, rows top down, each pixel the bytes blue, green, red, alpha (context current).
    std::vector<uint32_t> ReadFrame(int32_t width = SpriteScene::kScreenWidth,
                                    int32_t height = SpriteScene::kScreenHeight)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row)
            m_context.gl.readPixels(0, SpriteScene::kScreenHeight - 1 - row, width, 1, GL_BGRA,
                                    GL_UNSIGNED_BYTE, pixels.data() + static_cast<size_t>(row) * width);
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
        m_program = m_context.gl.BuildSpriteProgram(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        if (!m_program)
            return false;

        m_context.gl.genVertexArrays(1, &m_vertexArray);
        m_context.gl.bindVertexArray(m_vertexArray);
        m_context.gl.genBuffers(1, &m_buffer);
        m_context.gl.bindBuffer(GL_ARRAY_BUFFER, m_buffer);
        const auto stride = static_cast<GLsizei>(sizeof(TVertex));
        m_context.gl.enableVertexAttribArray(0);
        m_context.gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<void*>(offsetof(TVertex, x)));
        m_context.gl.enableVertexAttribArray(1);
        m_context.gl.vertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                         reinterpret_cast<void*>(offsetof(TVertex, u)));
        m_context.gl.enableVertexAttribArray(2);
        m_context.gl.vertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                         reinterpret_cast<void*>(offsetof(TVertex, colour)));

        const std::vector<uint32_t> pixels = SpriteScene::TexturePixels();
        m_context.gl.genTextures(1, &m_texture);
        m_context.gl.bindTexture(GL_TEXTURE_2D, m_texture);
        m_context.gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_context.gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
        m_context.gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteScene::kSpriteSize,
                                SpriteScene::kSpriteSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Filtered like the engine's sprites; whole-pixel positions sample texel centres either way.
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_context.gl.enable(GL_BLEND);
        m_context.gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_context.gl.viewport(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
        return true;
    }

    PlainGlContext m_context;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
    GLuint m_texture = 0;
    std::vector<TVertex> m_vertices;
};
