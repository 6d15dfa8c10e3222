#pragma once

#include "engine/render/TTexture.h"

#include <memory>

// Textures for renderer tests: a surface texture of a given image and device size, and a proxy of a
// region of another texture.

// The operations the renderer tests do not use: nothing drawn, copied, locked or saved.
class TestTextureBase : public KW50::TTexture
{
public:
    void Draw(const KW50::TDrawSpec&) override {}
    void CopyTo(int32_t, int32_t, const KW50::TRect*, const std::shared_ptr<KW50::TTexture>&) override {}
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    KW50::str GetName() const override { return KW50::str(); }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const KW50::str&, float) override { return false; }
};

// A loaded surface texture whose image occupies the top-left part of its device texture.
class TestSurfaceTexture : public TestTextureBase
{
public:
    TestSurfaceTexture(int32_t width, int32_t height, int32_t textureWidth = 0, int32_t textureHeight = 0)
        : m_width(width), m_height(height), m_textureWidth(textureWidth ? textureWidth : width),
          m_textureHeight(textureHeight ? textureHeight : height)
    {
        SetState(kLoaded);
    }

    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    bool IsSlow() override { return slow; }
    bool IsRenderTarget() override { return renderTarget; }
    bool GetUVRect(float rect[4], bool& rotated) override
    {
        rect[0] = 0.0f;
        rect[1] = 0.0f;
        rect[2] = static_cast<float>(m_width) / static_cast<float>(m_textureWidth);
        rect[3] = static_cast<float>(m_height) / static_cast<float>(m_textureHeight);
        rotated = false;
        return true;
    }
    bool IsSurface() override { return true; }
    void GetTextureSize(int32_t& width, int32_t& height) override
    {
        width = m_textureWidth;
        height = m_textureHeight;
    }
    bool HasTextureData() override { return true; }

    // Lets a test grow the device texture after the texture was first drawn.
    void SetTextureSize(int32_t width, int32_t height)
    {
        m_textureWidth = width;
        m_textureHeight = height;
    }

    bool slow = false;
    bool renderTarget = false;

private:
    int32_t m_width;
    int32_t m_height;
    int32_t m_textureWidth;
    int32_t m_textureHeight;
};

// A region of another texture, as the atlas hands them out.
class TestProxyTexture : public TestTextureBase
{
public:
    TestProxyTexture(std::shared_ptr<KW50::TTexture> target, float u, float v, float width, float height)
        : m_target(std::move(target)), m_rect{u, v, width, height}
    {
        SetState(kLoaded);
    }

    int32_t GetWidth() override { return 1; }
    int32_t GetHeight() override { return 1; }
    bool IsSlow() override { return m_target->IsSlow(); }
    bool IsRenderTarget() override { return m_target->IsRenderTarget(); }
    bool GetUVRect(float rect[4], bool& rotated) override
    {
        for (int i = 0; i < 4; ++i)
            rect[i] = m_rect[i];
        rotated = false;
        return true;
    }
    std::shared_ptr<KW50::TTexture> GetProxyTarget() override { return m_target; }

private:
    std::shared_ptr<KW50::TTexture> m_target;
    float m_rect[4];
};

// A texture of frames; the current frame is set by the test.
class TestAnimatedTexture : public TestTextureBase
{
public:
    TestAnimatedTexture() { SetState(kLoaded); }

    int32_t GetWidth() override { return frame ? frame->GetWidth() : 0; }
    int32_t GetHeight() override { return frame ? frame->GetHeight() : 0; }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() override { return false; }
    bool GetUVRect(float[4], bool&) override { return false; }
    bool IsAnimated() override { return true; }
    std::shared_ptr<KW50::TTexture> GetCurrentFrame() override { return frame; }

    std::shared_ptr<KW50::TTexture> frame;
};
