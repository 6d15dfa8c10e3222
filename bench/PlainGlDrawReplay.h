#pragma once

// A frame the engine drew on the null device, drawn again with plain OpenGL 3.3 core calls in a window and
// context of its own: the same textures, the same vertices in the same order, each run of draws with one
// texture and one scissor rectangle a single draw call from one streamed vertex buffer. It is the yardstick
// for the engine's path with frames that are not a sprite scene of its own, and shares nothing with the
// engine's device.

#include "platform/NullGraphicsDevice.h"

#include "bench/PlainGlFunctions.h"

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
            TRun run{texture,
                     static_cast<int32_t>(m_vertices.size()),
                     0,
                     draw.renderStates[static_cast<int>(TGfxRenderState::ScissorTestEnable)] != 0,
                     {draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3]}};
            const int32_t count = draw.indexCount > 0 ? draw.indexCount : draw.vertexCount;
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t index = draw.indexCount > 0 ? draw.indices[static_cast<size_t>(i)] : i;
                m_vertices.push_back(
                    ScreenVertex(draw, draw.vertexBytes.data() + static_cast<size_t>(index) * draw.stride));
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
        return m_context.Open(m_width, m_height, "replay", [this] { return Build(); });
    }

    void Close()
    {
        m_context.Close(
            [this]
            {
                m_context.gl.deleteBuffers(1, &m_buffer);
                m_context.gl.deleteVertexArrays(1, &m_vertexArray);
                if (!m_textureIds.empty())
                    m_context.gl.deleteTextures(static_cast<GLsizei>(m_textureIds.size()),
                                                m_textureIds.data());
                m_context.gl.deleteProgram(m_program);
            });
        m_textureIds.clear();
    }

    void MakeCurrent() { m_context.MakeCurrent(); }

    size_t GetDrawCallCount() const { return m_runs.size(); }

    // Clears the frame to black and draws the captured frame (context current).
    void Draw()
    {
        m_context.gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_context.gl.disable(GL_SCISSOR_TEST);
        m_context.gl.clear(GL_COLOR_BUFFER_BIT);
        if (m_vertices.empty())
            return;
        const auto bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(TVertex));
        // Orphan last frame's storage, then fill the new one.
        m_context.gl.bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        m_context.gl.bufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
        const TRun* last = nullptr;
        for (const TRun& run : m_runs)
        {
            if (!last || last->texture != run.texture)
                m_context.gl.bindTexture(GL_TEXTURE_2D, run.texture < 0
                                                            ? m_white
                                                            : m_textureIds[static_cast<size_t>(run.texture)]);
            if (!last || last->scissorOn != run.scissorOn)
                (run.scissorOn ? m_context.gl.enable : m_context.gl.disable)(GL_SCISSOR_TEST);
            if (run.scissorOn && (!last || std::memcmp(last->scissor, run.scissor, sizeof(run.scissor)) != 0))
                m_context.gl.scissor(run.scissor[0], m_height - run.scissor[3],
                                     std::max(run.scissor[2] - run.scissor[0], 0),
                                     std::max(run.scissor[3] - run.scissor[1], 0));
            m_context.gl.drawArrays(GL_TRIANGLES, run.first, run.count);
            last = &run;
        }
    }

    // The frame's pixels, rows top down, each pixel the bytes blue, green, red, alpha (context current).
    std::vector<uint32_t> ReadFrame(int32_t width, int32_t height)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int32_t row = 0; row < height; ++row)
            m_context.gl.readPixels(0, m_height - 1 - row, width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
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

    GLuint MakeTexture(int32_t width, int32_t height, const void* pixels)
    {
        GLuint id = 0;
        m_context.gl.genTextures(1, &id);
        m_context.gl.bindTexture(GL_TEXTURE_2D, id);
        m_context.gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                                pixels);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_context.gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    bool Build()
    {
        m_program = m_context.gl.BuildSpriteProgram(m_width, m_height);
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
        // The packed colour a << 24 | r << 16 | g << 8 | b lies in memory as blue, green, red, alpha.
        m_context.gl.vertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                         reinterpret_cast<void*>(offsetof(TVertex, colour)));

        m_context.gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_context.gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
        // Untextured draws sample a white texel, so that one program draws everything.
        const uint32_t white = 0xffffffffu;
        m_white = MakeTexture(1, 1, &white);
        m_textureIds.push_back(m_white);
        for (const TTexture& texture : m_textures)
            m_textureIds.push_back(MakeTexture(texture.width, texture.height, texture.pixels.data()));
        // The captured textures follow the white one.
        m_textureIds.erase(m_textureIds.begin());
        m_context.gl.enable(GL_BLEND);
        m_context.gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_context.gl.viewport(0, 0, m_width, m_height);
        return true;
    }

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<TVertex> m_vertices;
    std::vector<TRun> m_runs;
    std::vector<TTexture> m_textures;

    PlainGlContext m_context;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;
    GLuint m_white = 0;
    std::vector<GLuint> m_textureIds;
};
