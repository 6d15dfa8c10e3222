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
};
