#pragma once

// The sprite scene drawn the way a game frame draws it: one surface texture shown by a sprite per quad,
// sprites drawn as a tree through the renderer, its draw cache and the device, on a background filled
// the way a screen fills it.

#include "bench/SpriteScene.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSprite.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EngineSpriteFrame
{
public:
    // The texture and the sprites; the renderer must have its device. False when the texture failed.
    bool Build(int32_t count)
    {
        using namespace KW50;
        m_texture = CreateSurfaceTexture(SpriteScene::kSpriteSize, SpriteScene::kSpriteSize, true,
                                         TSurfaceTexture::kKindManaged, true, false);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        if (!m_texture || !m_texture->Lock(&pixels, &pitch, TTexture::kLockWriteOnly))
            return false;
        const std::vector<uint32_t> image = SpriteScene::TexturePixels();
        for (int32_t y = 0; y < SpriteScene::kSpriteSize; ++y)
            for (int32_t x = 0; x < SpriteScene::kSpriteSize; ++x)
                pixels[static_cast<size_t>(y) * pitch + x] =
                    image[static_cast<size_t>(y) * SpriteScene::kSpriteSize + x];
        m_texture->Unlock();
        m_root = MakeSprite(0, nullptr);
        for (int32_t i = 0; i < count; ++i)
        {
            const SpriteScene::TPosition at = SpriteScene::SpritePosition(i);
            std::shared_ptr<TSprite> sprite = MakeSprite(0, m_texture);
            // A sprite is placed by its centre.
            const float half = static_cast<float>(SpriteScene::kSpriteSize) / 2.0f;
            sprite->spec = TDrawSpec(TVec2(static_cast<float>(at.x) + half, static_cast<float>(at.y) + half), 1.0f,
                                     1.0f, 0);
            m_root->AddChild(sprite, true);
        }
        return true;
    }

    // The sprites go before the texture, and both before the device.
    void Release()
    {
        if (m_root)
            m_root->RemoveAllChildren();
        m_root.reset();
        m_texture.reset();
    }

    // One frame: the background filled, the sprites drawn, the scene ended. False when no frame began.
    bool Draw()
    {
        using namespace KW50;
        TRenderer* renderer = TRenderer::GetInstance();
        if (!renderer->BeginDraw())
            return false;
        renderer->Begin2d();
        TColor background;
        background.Set(SpriteScene::kClearRed, SpriteScene::kClearGreen, SpriteScene::kClearBlue, 255);
        renderer->FillRect(TRect(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight), background);
        m_root->Draw(TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), TSprite::kAllLevels);
        renderer->End2d();
        renderer->EndDraw(true);
        return true;
    }

private:
    std::shared_ptr<KW50::TSurfaceTexture> m_texture;
    std::shared_ptr<KW50::TSprite> m_root;
};
