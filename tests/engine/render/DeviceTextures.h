#pragma once

#include "platform/GraphicsDevice.h"
#include "tests/support/TestTextures.h"

#include <cstdint>
#include <vector>

// A surface texture with a device texture of its own size on the given device, destroyed with it.
class DeviceBackedTexture : public TestSurfaceTexture
{
public:
    DeviceBackedTexture(KW50::TGraphicsDevice* device, int32_t width, int32_t height,
                        bool isRenderTarget = false)
        : TestSurfaceTexture(width, height), m_device(device)
    {
        renderTarget = isRenderTarget;
        m_texture = device->CreateTexture(width, height, isRenderTarget, nullptr);
    }
    ~DeviceBackedTexture() override { m_device->DestroyTexture(m_texture); }

    KW50::TGraphicsTexture* GetDeviceTexture() override { return m_texture; }

    // A lock reads the device texture into a copy and writes the copy back at Unlock (unless read only).
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override
    {
        if (m_locked || !m_texture || !pixels || !pitch)
            return false;
        m_copy.assign(
            static_cast<size_t>(m_texture->GetWidth()) * static_cast<size_t>(m_texture->GetHeight()), 0);
        if (m_device->ReadTexture(m_texture, reinterpret_cast<uint8_t*>(m_copy.data()),
                                  m_texture->GetWidth() * 4) != KW50::kGfxOk)
            return false;
        m_locked = true;
        m_readOnly = mode == kLockReadOnly;
        *pixels = m_copy.data();
        *pitch = m_texture->GetWidth();
        return true;
    }
    void Unlock() override
    {
        if (m_locked && !m_readOnly)
            m_device->UploadTexture(m_texture, 0, 0, 0, m_texture->GetWidth(), m_texture->GetHeight(),
                                    reinterpret_cast<const uint8_t*>(m_copy.data()),
                                    m_texture->GetWidth() * 4);
        m_locked = false;
    }

    // Fills the whole texture with one pixel value (bytes blue, green, red, alpha).
    void Fill(uint32_t pixel)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight()),
                                     pixel);
        m_device->UploadTexture(m_texture, 0, 0, 0, GetWidth(), GetHeight(),
                                reinterpret_cast<const uint8_t*>(pixels.data()), GetWidth() * 4);
    }

private:
    KW50::TGraphicsDevice* m_device;
    KW50::TGraphicsTexture* m_texture = nullptr;
    std::vector<uint32_t> m_copy;
    bool m_locked = false;
    bool m_readOnly = false;
};
