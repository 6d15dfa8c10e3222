#include "engine/foundation/DeviceAcceptance.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/str.h"
#include "platform/DeviceFramework.h"

namespace KW50
{

namespace
{

// An OpenGL version as one comparable number: 3.3 gives 303.
constexpr int GlVersion(int major, int minor)
{
    return major * 100 + minor;
}

// The renderer's alpha test is a comparison in its fragment shaders, written for the 3.3 core profile.
constexpr int kAlphaTestGlVersion = GlVersion(3, 3);
// Separate blend functions for colour and alpha.
constexpr int kAlphaBlendingGlVersion = GlVersion(1, 4);
// Repeat addressing and mipmaps on textures of any size.
constexpr int kWrapAndMipGlVersion = GlVersion(2, 0);
// Pixel-unpack buffers, through which textures are rewritten while in use.
constexpr int kDynamicTexturesGlVersion = GlVersion(2, 1);
// Shaders in GLSL 1.40 (OpenGL 3.1), the first version without the fixed-function leftovers; one
// language serves both the vertex and the fragment stage.
constexpr int kNeededShadingLanguageVersion = 140;

constexpr int kDecimalBase = 10;
constexpr int kDigitBits = 4;

// The shading-language version logged last in this run; 0 before the first.
uint32_t g_lastLoggedShaderVersion = 0;

bool Reject(const char* message)
{
    LogWrite(message);
    return false;
}

} // namespace

uint32_t ShaderVersionCode(int shadingLanguageVersion)
{
    uint32_t code = 0;
    int shift = 0;
    for (int rest = shadingLanguageVersion > 0 ? shadingLanguageVersion : 0; rest > 0; rest /= kDecimalBase)
    {
        code |= static_cast<uint32_t>(rest % kDecimalBase) << shift;
        shift += kDigitBits;
    }
    return code;
}

bool IsDeviceAcceptable(const TDeviceCaps& caps)
{
    const int glVersion = GlVersion(caps.glMajorVersion, caps.glMinorVersion);

    if (!IsSettingEnabled("disablealphatest") && glVersion < kAlphaTestGlVersion)
        return Reject("Device failed: No support for alpha test in shaders (OpenGL 3.3).");

    // The texture formats the renderer uses are required ones of every OpenGL version; a device must
    // still be able to hold and sample textures at all.
    if (caps.maxTextureSize <= 0 || caps.maxTextureUnits <= 0)
        return false;

    if (glVersion < kAlphaBlendingGlVersion)
        return Reject("Device failed: No support for alpha blending.");
    if (glVersion < kWrapAndMipGlVersion)
        return Reject("Device failed: No support for texture wrapping and mipmapping.");
    if (!caps.framebufferObjects)
        return Reject("Device failed: No support for render target textures.");
    if (glVersion < kDynamicTexturesGlVersion)
        return Reject("Device failed: No support for dynamic textures.");

    const uint32_t shaderVersion = ShaderVersionCode(caps.shadingLanguageVersion);
    if (shaderVersion != g_lastLoggedShaderVersion)
    {
        LogWrite(str::Format("Pixel Shader Version: %x", shaderVersion));
        g_lastLoggedShaderVersion = shaderVersion;
    }

    if (IsSettingEnabled("needshaders") && caps.shadingLanguageVersion < kNeededShadingLanguageVersion)
        return Reject("Device failed: No support for GLSL 1.40 shaders.");

    return caps.backBufferFormat == TBackBufferFormat::Xrgb8888;
}

} // namespace KW50
