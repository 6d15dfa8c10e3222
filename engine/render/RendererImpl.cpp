/*
 * Turns the engine's drawing requests into calls on a graphics device, either a GL or a null one.
 * Setters such as those for blend mode or texture write into a block of requested state; a draw
 * first commits that block, sending what differs from the applied block, and process-wide caches
 * below hold back repeated values. Fills go through 2D mode, a clear or a texture lock. A render
 * target swaps the target rectangle, viewport and clip, and they are put back when it ends. A
 * device reset clears the applied state, so the next commit sends the whole request again.
 */
#include "engine/render/RendererImpl.h"

#include "engine/foundation/DeviceErrors.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TMat3.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/QuadBuilders.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/render/TextureFormats.h"
#include "platform/DeviceFramework.h"
#include "platform/GraphicsDevice.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KW50
{

// The device's codes go unchanged into GetDxErrorText and the log, so both sets need equal
// numbers; a mismatch stops the build here.
static_assert(kGfxErrOutOfVideoMemory == kDeviceErrOutOfVideoMemory &&
                  kGfxErrDeviceLost == kDeviceErrDeviceLost && kGfxErrInvalidCall == kDeviceErrInvalidCall &&
                  kGfxErrNotAvailable == kDeviceErrNotAvailable && kGfxErrGlBase == kDeviceErrGlBase,
              "the device's result codes are the engine's device-layer codes");

namespace
{

constexpr const char* kSourceFile = "RendererImpl.cpp";

// Set by the constructor and cleared by the destructor only if it still points to the object being
// destroyed, so a newer instance stays registered.
RendererImpl* g_rendererImpl = nullptr;
// Every device object gets a serial of its own, also across device layers.
uint64_t g_deviceSerial = 0;

// Redundant-state caches, one set for the process. A state is sent only when its value differs from the
// one last sent; the invalid value is one that no state takes.
constexpr uint32_t kCacheInvalid = 0xCDCDCDCDu;
constexpr int kRenderStateCount = static_cast<int>(TGfxRenderState::Count);
constexpr int kStageStateCount = static_cast<int>(TGfxStageState::Count);
constexpr int kSamplerStateCount = static_cast<int>(TGfxSamplerState::Count);
// These outlive a single RendererImpl and a single device. Whoever replaces the device has to
// invalidate them, otherwise values sent to the old device would hide those the new one still
// needs.
uint32_t g_renderStateCache[kRenderStateCount];
uint32_t g_stageStateCache[kGfxStageCount][kStageStateCount];
uint32_t g_samplerStateCache[kGfxStageCount][kSamplerStateCount];

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int32_t kAlphaReferenceMask = 0xFF;
constexpr int32_t kCubeMapEdge = 128;
constexpr float kCubeByteScale = 127.0f;
constexpr int32_t kTargetBytesPerPixel = 4;
constexpr uint8_t kOpaqueByte = 255;
// The toon program's threshold constant, kept in the alpha of the material colour register.
constexpr float kToonThreshold = 0.4f;
constexpr float kFillDepth = 0.1f;
// The texture stages of the toon program.
constexpr int32_t kToonRampStage = 2;
constexpr int32_t kToonTextureStage = 3;
constexpr int32_t kFillCorners = 4;

uint32_t Enum(TGfxBlend v)
{
    return static_cast<uint32_t>(v);
}

uint32_t Enum(TGfxTextureOp v)
{
    return static_cast<uint32_t>(v);
}

uint32_t Enum(TGfxTextureArg v)
{
    return static_cast<uint32_t>(v);
}

uint32_t Enum(TGfxFilter v)
{
    return static_cast<uint32_t>(v);
}

uint32_t Enum(TGfxAddress v)
{
    return static_cast<uint32_t>(v);
}

// Writes the rows one after another: row r, column c lands at out[r * 4 + c]. FloatsToMatrix reads
// the same order, so a matrix comes back from the device as it was sent.
void MatrixToFloats(const TMat4& m, float out[16])
{
    for (int r = 0; r < 4; ++r)
    {
        out[r * 4 + 0] = m.row[r].x;
        out[r * 4 + 1] = m.row[r].y;
        out[r * 4 + 2] = m.row[r].z;
        out[r * 4 + 3] = m.row[r].w;
    }
}

TMat4 FloatsToMatrix(const float in[16])
{
    return TMat4(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10], in[11], in[12],
                 in[13], in[14], in[15]);
}

TGfxColour ToGfx(const TColor& c)
{
    return TGfxColour{c.r, c.g, c.b, c.a};
}

// Copies the light's values only. Its enabled flag is not among them: ApplyLights turns that into
// a LightEnable call of its own.
TGfxLight ToGfx(const TLight& light)
{
    TGfxLight out;
    out.type = light.type;
    out.diffuse = ToGfx(light.diffuse);
    out.specular = ToGfx(light.specular);
    out.ambient = ToGfx(light.ambient);
    out.position[0] = light.position.x;
    out.position[1] = light.position.y;
    out.position[2] = light.position.z;
    out.direction[0] = light.direction.x;
    out.direction[1] = light.direction.y;
    out.direction[2] = light.direction.z;
    out.range = light.range;
    out.falloff = light.falloff;
    out.attenuation0 = light.attenuation0;
    out.attenuation1 = light.attenuation1;
    out.attenuation2 = light.attenuation2;
    out.innerAngle = light.innerAngle;
    out.outerAngle = 1.0f;
    return out;
}

TGfxMaterial ToGfx(const TMaterial& material)
{
    TGfxMaterial out;
    out.diffuse = ToGfx(material.diffuse);
    out.ambient = ToGfx(material.ambient);
    out.specular = ToGfx(material.specular);
    out.emissive = ToGfx(material.emissive);
    out.power = material.power;
    return out;
}

// The engine's numbers are cast as they are, so TGfxPrimitive has to use the same numbering. Draw
// lets only 1 to 6 through IsKnownPrimitive before it comes here.
TGfxPrimitive ToGfxPrimitive(int32_t primitive)
{
    return static_cast<TGfxPrimitive>(primitive);
}

bool IsKnownPrimitive(int32_t primitive)
{
    return primitive >= kPrimitivePointList && primitive <= kPrimitiveTriangleFan;
}

// Null when there is no platform; the callers then work without a centring offset and without a
// viewport scale.
TPlatformData* PlatformData()
{
    TPlatform* platform = TPlatform::Get();
    return platform ? platform->GetData() : nullptr;
}

// The unit vector from the cube's centre through the centre of texel (column, row) of a face, in the
// usual cube-face orientation (faces +x, -x, +y, -y, +z, -z).
void CubeDirection(int32_t face, int32_t column, int32_t row, float out[3])
{
    // The half moves to the texel's centre: column 0 gives 0.5 / 128 * 2 - 1 = -0.9921875 and
    // column 127 gives 0.9921875, so the face's edge itself is not reached.
    const float s = (static_cast<float>(column) + 0.5f) / kCubeMapEdge * 2.0f - 1.0f;
    const float t = (static_cast<float>(row) + 0.5f) / kCubeMapEdge * 2.0f - 1.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    switch (face)
    {
    case 0:
        x = 1.0f, y = -t, z = -s;
        break;
    case 1:
        x = -1.0f, y = -t, z = s;
        break;
    case 2:
        x = s, y = 1.0f, z = t;
        break;
    case 3:
        x = s, y = -1.0f, z = -t;
        break;
    case 4:
        x = s, y = -t, z = 1.0f;
        break;
    default:
        x = -s, y = -t, z = -1.0f;
        break;
    }
    // One component is 1 or -1 on every face, so the length is at least 1 and the divisions cannot
    // be by zero.
    const float length = std::sqrt(x * x + y * y + z * z);
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}

// Maps -1..1 to 0..254: -1 gives 0, 0 gives 127 and 1 gives 254. The component has to come from a
// unit vector, since a much larger or smaller one would not fit the byte.
uint8_t CubeByte(float component)
{
    return static_cast<uint8_t>(std::floor(kCubeByteScale * component + kCubeByteScale));
}

} // namespace

RendererImpl* RendererImpl::Get()
{
    return g_rendererImpl;
}

// The back end is chosen here already, so m_device exists from construction on, while HasDevice
// may stay false until the created event.
RendererImpl::RendererImpl()
{
    g_rendererImpl = this;
    InvalidateStateCaches();
    SelectBackEnd(IsSettingEnabled("gfxnull"));
}

// Releases in order of dependence: first the loader's hold, then whatever may own device textures,
// and the device last.
RendererImpl::~RendererImpl()
{
    EnableResourceStats(false);
    // The hold is taken in OnDeviceEvent when the device is lost. The flag makes sure that it is
    // given back once, here or at the reset event.
    if (m_loaderHeld)
    {
        m_loaderHeld = false;
        if (TLoader* loader = TLoader::Get())
            loader->ReleaseDeviceHold();
    }
    SetCursor(nullptr, 0, 0);
    ReleaseNormalisationCubeMap();
    // The textures the blocks hold may free device textures: they go while the device is still there.
    m_requested = TRenderStateBlock();
    m_applied = TRenderStateBlock();
    m_renderTarget = nullptr;
    m_renderTargetTexture.reset();
    m_device.reset();
    if (g_rendererImpl == this)
        g_rendererImpl = nullptr;
}

// Replaces the device by one of the other kind, or makes the first one; a device that is already
// of the wanted kind stays. The cube map and the render target belong to the old device and are
// dropped before it goes. The reset of the applied state at the end makes the next commit send
// everything to the new device.
void RendererImpl::SelectBackEnd(bool null)
{
    if (m_device && m_device->IsNull() == null)
        return;
    ReleaseNormalisationCubeMap();
    m_renderTarget = nullptr;
    m_renderTargetTexture.reset();
    if (m_device)
        m_device->OnDestroyed();
    m_device = null ? CreateNullGraphicsDevice() : CreateGlGraphicsDevice();
    // The counter is global, so two devices never share a serial, not even when they belong to
    // different RendererImpl objects.
    m_deviceSerial = ++g_deviceSerial;
    // A device that exists already (the renderer made after the window) is set up at once.
    if (m_device->OnCreated())
    {
        ChooseTextureFormats();
        // A size set earlier through SetTargetSize is kept; only an empty rectangle takes over the
        // size of the back buffer.
        if (m_targetRect.right <= m_targetRect.left || m_targetRect.bottom <= m_targetRect.top)
        {
            int32_t width = 0, height = 0;
            m_device->GetBackBufferSize(&width, &height);
            m_targetRect = TRect(0, 0, width, height);
        }
        BuildNormalisationCubeMap();
    }
    m_lost = false;
    ResetAppliedState();
}

void RendererImpl::ChooseTextureFormats()
{
    if (!SelectTextureFormats(*m_device))
        LogWrite("The device offers no texture format for alpha, opaque or render-target textures.");
}

// m_device is the back end, which can exist while its actual device does not. CommitState, Draw
// and the scene calls therefore check this and not just the pointer.
bool RendererImpl::HasDevice() const
{
    return m_device && m_device->HasDevice();
}

// Gives true only for kGfxOk, so calls can be tested in conditions. Running out of video memory is
// also told to the platform before the line is logged; other failures are just logged, and nothing
// is retried here.
bool RendererImpl::ReportResult(uint32_t result, const char* file, int line) const
{
    if (result == kGfxOk)
        return true;
    if (result == kGfxErrOutOfVideoMemory)
        if (TPlatform* platform = TPlatform::Get())
            platform->ReportOutOfVideoMemory();
    LogWrite(FormatDxError(kDeviceErrorLine, GetDxErrorText(result), result, file, line));
    return false;
}

// A macro, so that __LINE__ is the line of the device call. For cached states that is the line
// inside the Set...Cached helper, not the line of its caller.
#define KW50_REPORT(call) ReportResult((call), kSourceFile, __LINE__)

// --- requested render state ---------------------------------------------------------------------

void RendererImpl::SetRenderMode(int32_t mode)
{
    // Like its neighbours, this only records the request. The device hears of it in CommitState,
    // so several changes between two draws cost at most one update.
    m_requested.renderMode = mode;
}

void RendererImpl::SetBlendMode(int32_t mode)
{
    m_requested.blendMode = mode;
}

void RendererImpl::SetTextureFilter(int32_t filter)
{
    m_requested.textureFilter = filter;
}

void RendererImpl::SetTextureAddressing(int32_t u, int32_t v, int32_t stage)
{
    // The stage indexes the addressing array, so values outside 0..7 are dropped.
    if (stage < 0 || stage >= kTextureStageCount)
        return;
    m_requested.addressing[stage].u = u;
    m_requested.addressing[stage].v = v;
}

void RendererImpl::SetCullMode(int32_t mode)
{
    m_requested.cullMode = mode;
}

void RendererImpl::SetTexture(std::shared_ptr<TTexture> texture)
{
    // No texture is a valid request too: the commit then unbinds stage 0.
    m_requested.texture = TRenderStateBlock::TTextureSlot::Of(std::move(texture));
}

const std::shared_ptr<TTexture>& RendererImpl::GetTexture() const
{
    return m_requested.texture.texture;
}

void RendererImpl::SetSecondTexture(std::shared_ptr<TTexture> texture)
{
    // Read by the toon set-up as its ramp. CommitState does not compare it, so a change of this
    // texture alone sends nothing.
    m_requested.secondTexture = TRenderStateBlock::TTextureSlot::Of(std::move(texture));
}

void RendererImpl::SetDepthWrite(bool on)
{
    m_requested.depthWrite = on ? 1 : 0;
}

void RendererImpl::SetDepthTest(bool on)
{
    m_requested.depthTest = on ? 1 : 0;
}

void RendererImpl::SetWriteColour(bool on)
{
    m_requested.writeColour = on ? 1 : 0;
}

void RendererImpl::SetWriteAlpha(bool on)
{
    m_requested.writeAlpha = on ? 1 : 0;
}

void RendererImpl::SetAlphaTest(uint32_t reference)
{
    // Only the low byte counts: 0x180 becomes 0x80, and 0x100 becomes 0, which ApplyAlphaTest
    // takes as no test.
    m_requested.alphaTestReference = static_cast<int32_t>(reference & kAlphaReferenceMask);
}

void RendererImpl::SetAmbientColor(const TColor& colour)
{
    m_requested.ambientColor = colour;
}

void RendererImpl::SetMaterial(const TMaterial& material)
{
    m_requested.material = material;
}

void RendererImpl::SetLight(int32_t index, const TLight& light)
{
    // The device lights this many; a larger index (from a damaged scene file, say) must not make the list
    // grow without bound.
    if (index < 0 || index >= kGfxMaxLights)
        return;
    // The list grows up to the index: setting light 3 on an empty list makes four entries, of
    // which 0 to 2 are default lights until they are set themselves.
    if (static_cast<size_t>(index) >= m_requested.lights.size())
        m_requested.lights.resize(static_cast<size_t>(index) + 1);
    m_requested.lights[static_cast<size_t>(index)] = light;
}

// --- the caches ------------------------------------------------------------------------------------

void RendererImpl::InvalidateStateCaches()
{
    // Static arrays start as zeros, and 0 is a real value for switches such as Lighting or
    // BlendEnable. Without this fill the first request for 0 would be taken as already sent.
    std::fill(std::begin(g_renderStateCache), std::end(g_renderStateCache), kCacheInvalid);
    for (auto& stage : g_stageStateCache)
        std::fill(std::begin(stage), std::end(stage), kCacheInvalid);
    for (auto& sampler : g_samplerStateCache)
        std::fill(std::begin(sampler), std::end(sampler), kCacheInvalid);
}

// Both layers have to be forgotten together. With m_applied alone reset, the commit would call the
// cached helpers, which would find the old values and send nothing; with the caches alone reset,
// the commit would see no difference and not call them.
void RendererImpl::ResetAppliedState()
{
    m_applied.Reset();
    InvalidateStateCaches();
}

// The filter below CommitState: a value equal to the last one sent by this route goes no further.
// Code that sends a cached state straight to the device must invalidate its entry, as CommitState
// does for the depth states.
void RendererImpl::SetRenderStateCached(TGfxRenderState state, uint32_t value)
{
    uint32_t& cached = g_renderStateCache[static_cast<int>(state)];
    if (cached == value)
        return;
    // A failed state counts as sent: it is not retried until it changes.
    cached = value;
    KW50_REPORT(m_device->SetRenderState(state, value));
}

// Works like SetRenderStateCached, with one row of the cache for each stage. The stage is the
// row's index and must be below kGfxStageCount.
void RendererImpl::SetTextureStageStateCached(int32_t stage, TGfxStageState type, uint32_t value)
{
    uint32_t& cached = g_stageStateCache[stage][static_cast<int>(type)];
    if (cached == value)
        return;
    cached = value;
    KW50_REPORT(m_device->SetTextureStageState(stage, type, value));
}

// The sampler must be below kGfxStageCount as well. Values are kept for each sampler apart, so the
// wrap addressing that the toon set-up gives stage 3 does not count as sent for stage 0.
void RendererImpl::SetSamplerStateCached(int32_t sampler, TGfxSamplerState type, uint32_t value)
{
    uint32_t& cached = g_samplerStateCache[sampler][static_cast<int>(type)];
    if (cached == value)
        return;
    cached = value;
    KW50_REPORT(m_device->SetSamplerState(sampler, type, value));
}

// --- commit ------------------------------------------------------------------------------------------

TGraphicsTexture* RendererImpl::DeviceTextureOf(const std::shared_ptr<TTexture>& texture) const
{
    // No texture gives a null device texture, which unbinds the stage when it is passed on.
    return texture ? texture->GetDeviceTexture() : nullptr;
}

// Puts a texture on stage 0 and records in m_applied.boundTexture what is really there. That can
// differ from the requested texture: for a proxy, the texture it points to is bound instead.
void RendererImpl::BindStage0(const std::shared_ptr<TTexture>& texture)
{
    using TSlot = TRenderStateBlock::TTextureSlot;
    if (!texture)
    {
        KW50_REPORT(m_device->SetTexture(0, nullptr));
        // The null texture differs from every request, so the next commit without a texture unbinds again.
        m_applied.texture = TSlot::Null();
        m_applied.boundTexture = TSlot::Null();
        return;
    }
    std::shared_ptr<TTexture> base = texture->GetProxyTarget();
    if (base)
    {
        // Sprites cut from one atlas keep the atlas bound.
        if (m_applied.boundTexture != TSlot::Of(base))
        {
            KW50_REPORT(m_device->SetTexture(0, DeviceTextureOf(base)));
            m_applied.boundTexture = TSlot::Of(base);
        }
        return;
    }
    // Bound without a look at boundTexture, because CommitState comes here only after the
    // requested texture has changed.
    KW50_REPORT(m_device->SetTexture(0, DeviceTextureOf(texture)));
    m_applied.boundTexture = TSlot::Of(texture);
}

// True means that the mode may be recorded as applied. A refused call gives false, so the next
// commit tries again. Modes other than flat and Gouraud send no shade mode and count as done.
bool RendererImpl::ApplyShadeMode(int32_t mode)
{
    if (!HasDevice())
        return false;
    if (mode == kRenderModeFlat)
        return KW50_REPORT(
            m_device->SetRenderState(TGfxRenderState::ShadeMode, static_cast<uint32_t>(TGfxShade::Flat)));
    if (mode == kRenderModeGouraud)
        return KW50_REPORT(
            m_device->SetRenderState(TGfxRenderState::ShadeMode, static_cast<uint32_t>(TGfxShade::Gouraud)));
    return true;
}

// Chooses the blend factors for a mode. It reads the write flags from m_applied, so CommitState
// has to copy those first. The result is the source times the source factor plus the target times
// the destination factor.
bool RendererImpl::ApplyBlendMode(int32_t mode)
{
    if (!HasDevice())
        return false;
    const bool writeColour = m_applied.writeColour != 0;
    const bool writeAlpha = m_applied.writeAlpha != 0;
    // When alpha is written, the source's replaces the target's (One, Zero); when not, the
    // target's stays (Zero, One). The two factors count only while SeparateAlphaBlend is 1.
    const uint32_t alphaSource = Enum(writeAlpha ? TGfxBlend::One : TGfxBlend::Zero);
    const uint32_t alphaDest = Enum(writeAlpha ? TGfxBlend::Zero : TGfxBlend::One);
    SetRenderStateCached(TGfxRenderState::SrcBlendAlpha, alphaSource);
    SetRenderStateCached(TGfxRenderState::DestBlendAlpha, alphaDest);
    if (!writeColour)
    {
        // The colour stays as it is.
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 1);
        SetRenderStateCached(TGfxRenderState::SrcBlendAlpha, alphaSource);
        SetRenderStateCached(TGfxRenderState::DestBlendAlpha, alphaDest);
        SetRenderStateCached(TGfxRenderState::SrcBlend, Enum(TGfxBlend::Zero));
        SetRenderStateCached(TGfxRenderState::DestBlend, Enum(TGfxBlend::One));
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
    }
    auto colourFactors = [this](TGfxBlend source, TGfxBlend dest)
    {
        SetRenderStateCached(TGfxRenderState::SrcBlend, Enum(source));
        SetRenderStateCached(TGfxRenderState::DestBlend, Enum(dest));
    };
    switch (mode)
    {
    case kBlendAlpha:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 0);
        // An alpha of 0.25 gives a quarter of the source plus three quarters of the target.
        colourFactors(TGfxBlend::SrcAlpha, TGfxBlend::InvSrcAlpha);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    case kBlendOpaque:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 0);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 0);
        break;
    case kBlendAdditive:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 0);
        // The target is kept whole and the source added: 200 at alpha 0.5 on a target of 100 gives
        // 100 + 100 = 200.
        colourFactors(TGfxBlend::SrcAlpha, TGfxBlend::One);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    case kBlendDarken:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 0);
        // The source is not added but only scales the target, by one minus its colour: a source
        // channel of 0.25 turns 200 into 150, and black changes nothing.
        colourFactors(TGfxBlend::Zero, TGfxBlend::InvSrcColour);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    case kBlendMultiply:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 0);
        // The source scales the target directly: a channel of 0.25 turns 200 into 50, and white
        // changes nothing.
        colourFactors(TGfxBlend::Zero, TGfxBlend::SrcColour);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    case kBlendReplace:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 1);
        SetRenderStateCached(TGfxRenderState::SrcBlendAlpha, alphaSource);
        SetRenderStateCached(TGfxRenderState::DestBlendAlpha, alphaDest);
        // The colour is a plain copy, yet blending stays on, because the alpha has factors of its
        // own that would not apply with blending off.
        colourFactors(TGfxBlend::One, TGfxBlend::Zero);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    case kBlendKeepAlpha:
        SetRenderStateCached(TGfxRenderState::SeparateAlphaBlend, 1);
        SetRenderStateCached(TGfxRenderState::SrcBlendAlpha, alphaSource);
        // The target's alpha keeps the factor One. With writeAlpha set the source's is added, so
        // 100 over 50 gives 150; without it the source's factor is Zero and 50 stays 50.
        SetRenderStateCached(TGfxRenderState::DestBlendAlpha, Enum(TGfxBlend::One));
        if (writeColour)
            colourFactors(TGfxBlend::SrcAlpha, TGfxBlend::InvSrcAlpha);
        else
            colourFactors(TGfxBlend::Zero, TGfxBlend::One);
        SetRenderStateCached(TGfxRenderState::BlendEnable, 1);
        break;
    default:
        // The function still returns true, so CommitState records the unknown mode as applied and
        // the message comes once for each change instead of at every draw.
        LogWrite(str::Format("Unknown blendMode %x", static_cast<unsigned>(mode)));
        break;
    }
    return true;
}

// With a reference of 0 every pixel would pass, so the test is switched off instead. With 0x80,
// pixels of alpha 128 and above are drawn.
void RendererImpl::ApplyAlphaTest(int32_t reference)
{
    if (reference == 0)
    {
        SetRenderStateCached(TGfxRenderState::AlphaTestEnable, 0);
        return;
    }
    SetRenderStateCached(TGfxRenderState::AlphaTestEnable, 1);
    SetRenderStateCached(TGfxRenderState::AlphaRef, static_cast<uint32_t>(reference));
    SetRenderStateCached(TGfxRenderState::AlphaFunc, static_cast<uint32_t>(TGfxCompare::GreaterEqual));
}

// One setting serves minification, magnification and mip levels. An unknown filter sends nothing,
// but CommitState records it as applied, so it is not looked at again until the request changes.
void RendererImpl::ApplyTextureFilter(int32_t filter)
{
    if (filter != kFilterPoint && filter != kFilterLinear)
        return;
    const uint32_t value = Enum(filter == kFilterLinear ? TGfxFilter::Linear : TGfxFilter::Point);
    SetSamplerStateCached(0, TGfxSamplerState::MinFilter, value);
    SetSamplerStateCached(0, TGfxSamplerState::MagFilter, value);
    SetSamplerStateCached(0, TGfxSamplerState::MipFilter, value);
}

// The two culling modes go to the device under the engine's own numbers; everything else, 0
// included, becomes kCullNone. The call goes past the caches, so the comparison with
// m_applied.cullMode is what prevents repeats, and a refused mode is tried again at the next
// commit.
bool RendererImpl::ApplyCullMode(int32_t mode)
{
    if (!HasDevice())
        return false;
    const uint32_t value = mode == kCullClockwise || mode == kCullCounterClockwise
                               ? static_cast<uint32_t>(mode)
                               : static_cast<uint32_t>(kCullNone);
    return KW50_REPORT(m_device->SetRenderState(TGfxRenderState::CullMode, value));
}

// Sets how stage 0 combines the texture with its other inputs. The colour is the texture times the
// current colour in every mode; where the alpha comes from depends on the blend mode. It reads the
// blend mode and the texture from m_applied, so it has to run after both are committed.
void RendererImpl::SetUpTextureStage0()
{
    SetRenderStateCached(TGfxRenderState::TextureFactor, kOpaqueWhite);
    SetTextureStageStateCached(0, TGfxStageState::ColourArg1, Enum(TGfxTextureArg::Texture));
    SetTextureStageStateCached(0, TGfxStageState::ColourArg2, Enum(TGfxTextureArg::Current));
    SetTextureStageStateCached(0, TGfxStageState::ColourOp, Enum(TGfxTextureOp::Modulate));
    const int32_t mode = m_applied.blendMode;
    if (mode == kBlendOpaque || mode == kBlendDarken)
    {
        // The texture factor was set to kOpaqueWhite above, whose alpha is 255: the source counts
        // as opaque, whatever alpha the texture holds.
        SetTextureStageStateCached(0, TGfxStageState::AlphaArg1, Enum(TGfxTextureArg::TextureFactor));
        SetTextureStageStateCached(0, TGfxStageState::AlphaOp, Enum(TGfxTextureOp::SelectArg1));
    }
    else if (mode == kBlendReplace)
    {
        // Replace writes the source's alpha: the texture's, or, without one (a fill), the vertex colour's.
        const bool textured = m_applied.texture.texture && !m_applied.texture.isNullTexture;
        SetTextureStageStateCached(0, TGfxStageState::AlphaArg1,
                                   Enum(textured ? TGfxTextureArg::Texture : TGfxTextureArg::Diffuse));
        SetTextureStageStateCached(0, TGfxStageState::AlphaOp, Enum(TGfxTextureOp::SelectArg1));
    }
    else
    {
        SetTextureStageStateCached(0, TGfxStageState::AlphaArg1, Enum(TGfxTextureArg::Texture));
        SetTextureStageStateCached(0, TGfxStageState::AlphaOp, Enum(TGfxTextureOp::Modulate));
    }
}

// Compares the requested lights with the applied ones index by index and sends only those that
// differ. The applied list is first made as long as the requested one, so both can be indexed
// alike.
void RendererImpl::ApplyLights()
{
    std::vector<TLight>& applied = m_applied.lights;
    const std::vector<TLight>& requested = m_requested.lights;
    while (applied.size() < requested.size())
    {
        // Differs from every requested light, so each one is sent the first time.
        TLight unknown;
        unknown.ambient.a = TRenderStateBlock::kAmbientAlphaUnset;
        applied.push_back(unknown);
    }
    for (size_t i = 0; i < requested.size(); ++i)
    {
        if (requested[i] == applied[i])
            continue;
        // Recorded before the calls, so a light that the device refuses is not sent again until
        // its request changes.
        applied[i] = requested[i];
        const int32_t index = static_cast<int32_t>(i);
        if (!requested[i].enabled)
        {
            KW50_REPORT(m_device->LightEnable(index, false));
            continue;
        }
        KW50_REPORT(m_device->LightEnable(index, true));
        // A light that could not be set is switched off, otherwise the index would go on shining
        // with the values of an earlier light.
        if (!KW50_REPORT(m_device->SetLight(index, ToGfx(requested[i]))))
            KW50_REPORT(m_device->LightEnable(index, false));
    }
}

// Sends the differences between the requested and the applied state. The order matters: the write
// flags come before the blend mode that depends on them, and texture and blend mode before the
// set-up of stage 0. Without a usable device nothing is copied to m_applied, so the differences
// are still there for a later commit.
void RendererImpl::CommitState()
{
    if (m_lost || !HasDevice())
        return;
    bool changed = false;
    if (m_requested.writeAlpha != m_applied.writeAlpha)
    {
        m_applied.writeAlpha = m_requested.writeAlpha;
        // The alpha factors depend on this flag. Marking the blend mode as unset makes the blend
        // step below run even if the mode itself is the same as before.
        m_applied.blendMode = TRenderStateBlock::kUnset;
    }
    if (m_requested.ambientColor != m_applied.ambientColor)
    {
        m_applied.ambientColor = m_requested.ambientColor;
        KW50_REPORT(
            m_device->SetRenderState(TGfxRenderState::Ambient, TColor32(m_applied.ambientColor).value));
    }
    if (m_requested.writeColour != m_applied.writeColour)
    {
        m_applied.writeColour = m_requested.writeColour;
        m_applied.blendMode = TRenderStateBlock::kUnset;
    }
    if (m_requested.texture != m_applied.texture)
    {
        // Copied before the binding, because BindStage0 replaces m_applied.texture by the null
        // slot when there is no texture. The other way round, that mark would be lost.
        m_applied.texture = m_requested.texture;
        BindStage0(m_requested.texture.isNullTexture ? nullptr : m_requested.texture.texture);
        changed = true;
    }
    if (m_requested.renderMode != m_applied.renderMode && ApplyShadeMode(m_requested.renderMode))
    {
        m_applied.renderMode = m_requested.renderMode;
        changed = true;
    }
    if ((m_requested.blendMode != m_applied.blendMode || m_applied.blendMode == TRenderStateBlock::kUnset) &&
        ApplyBlendMode(m_requested.blendMode))
    {
        m_applied.blendMode = m_requested.blendMode;
        changed = true;
    }
    if (m_requested.alphaTestReference != m_applied.alphaTestReference)
    {
        ApplyAlphaTest(m_requested.alphaTestReference);
        m_applied.alphaTestReference = m_requested.alphaTestReference;
    }
    if (m_requested.textureFilter != m_applied.textureFilter)
    {
        ApplyTextureFilter(m_requested.textureFilter);
        m_applied.textureFilter = m_requested.textureFilter;
    }
    if (m_requested.cullMode != m_applied.cullMode && ApplyCullMode(m_requested.cullMode))
        m_applied.cullMode = m_requested.cullMode;
    for (int32_t stage = 0; stage < kTextureStageCount; ++stage)
    {
        TRenderStateBlock::TAddressing& applied = m_applied.addressing[stage];
        const TRenderStateBlock::TAddressing& requested = m_requested.addressing[stage];
        auto mode = [](int32_t value)
        {
            return Enum(value == kAddressWrap     ? TGfxAddress::Wrap
                        : value == kAddressMirror ? TGfxAddress::Mirror
                                                  : TGfxAddress::Clamp);
        };
        // The two directions are compared apart, so a change of u alone does not send v.
        if (requested.u != applied.u)
        {
            SetSamplerStateCached(stage, TGfxSamplerState::AddressU, mode(requested.u));
            applied.u = requested.u;
        }
        if (requested.v != applied.v)
        {
            SetSamplerStateCached(stage, TGfxSamplerState::AddressV, mode(requested.v));
            applied.v = requested.v;
        }
    }
    // Alpha test, filter, culling and addressing leave the flag alone, since the operations of
    // stage 0 do not depend on them.
    if (changed)
        SetUpTextureStage0();
    if (m_requested.depthTest != m_applied.depthTest || m_requested.depthWrite != m_applied.depthWrite)
    {
        m_applied.depthTest = m_requested.depthTest;
        m_applied.depthWrite = m_requested.depthWrite;
        // Writing depth needs the depth unit on even when no test is wanted; the comparison is
        // then Always, so every pixel passes and writes. With test and write both off the unit is
        // off as well.
        const bool test = m_applied.depthTest != 0;
        const bool write = m_applied.depthWrite != 0;
        KW50_REPORT(m_device->SetRenderState(TGfxRenderState::ZEnable, test || write ? 1 : 0));
        KW50_REPORT(m_device->SetRenderState(TGfxRenderState::ZWriteEnable, write ? 1 : 0));
        KW50_REPORT(m_device->SetRenderState(
            TGfxRenderState::ZFunc,
            static_cast<uint32_t>(test ? TGfxCompare::LessEqual : TGfxCompare::Always)));
        // Sent past the caches: they must not keep an older value.
        g_renderStateCache[static_cast<int>(TGfxRenderState::ZEnable)] = kCacheInvalid;
        g_renderStateCache[static_cast<int>(TGfxRenderState::ZWriteEnable)] = kCacheInvalid;
        g_renderStateCache[static_cast<int>(TGfxRenderState::ZFunc)] = kCacheInvalid;
    }
    ApplyLights();
    if (m_requested.material != m_applied.material)
    {
        m_applied.material = m_requested.material;
        KW50_REPORT(m_device->SetMaterial(ToGfx(m_applied.material)));
    }
}

bool RendererImpl::Begin2d()
{
    // Without a device there is nothing to set. That counts as success, so the caller's 2D bracket
    // goes on as usual.
    if (!HasDevice())
        return true;
    SetRenderStateCached(TGfxRenderState::SpecularEnable, 0);
    SetRenderStateCached(TGfxRenderState::Clipping, 0);
    return true;
}

bool RendererImpl::Begin3d()
{
    if (!HasDevice())
        return true;
    // Switches back on what Begin2d switched off. Both go through the cache, so entering the same
    // mode again sends nothing.
    SetRenderStateCached(TGfxRenderState::SpecularEnable, 1);
    SetRenderStateCached(TGfxRenderState::Clipping, 1);
    return true;
}

// Loads the constants, stage operations and textures of the toon program. PrepareDraw calls it
// after CommitState, and it relies on that, because light and material are taken from m_applied.
// It changes stages 0, 2 and 3 outside the commit, so it has to mark stage 0 as changed at the
// end.
void RendererImpl::SetUpToonLighting()
{
    const float linear =
        Enum(m_requested.textureFilter == kFilterLinear ? TGfxFilter::Linear : TGfxFilter::Point);
    SetSamplerStateCached(0, TGfxSamplerState::MagFilter, static_cast<uint32_t>(linear));
    SetSamplerStateCached(0, TGfxSamplerState::MinFilter, static_cast<uint32_t>(linear));
    SetSamplerStateCached(0, TGfxSamplerState::MipFilter, static_cast<uint32_t>(linear));

    TMat4 world, view, projection;
    // Read back from the device, so these are the transforms that really apply, whoever set them
    // last.
    GetWorldTransform(world);
    GetViewTransform(view);
    GetProjectionTransform(projection);
    // The order world, view, projection fits row vectors multiplied from the left. After the
    // transposition each group of four floats in the constant is one column of the product.
    TMat4 transposed;
    (world * view * projection).Transposed(transposed);
    TMat4 inverseWorld;
    world.Inverse(inverseWorld);
    TGfxToonConstants constants;
    MatrixToFloats(transposed, constants.worldViewProjection);
    float inverse[16];
    MatrixToFloats(inverseWorld, inverse);
    // The length is that of the constant, so inverseWorld must not be longer than the 16 floats
    // copied from.
    std::memcpy(constants.inverseWorld, inverse, sizeof(constants.inverseWorld));
    // Without any light a default TLight stands in, so the light's constants are filled in either
    // case.
    TLight light0;
    if (!m_applied.lights.empty())
        light0 = m_applied.lights[0];
    // Turned round: the light's direction points away from the light, while the program gets the
    // one that points towards it.
    constants.lightDirection[0] = -light0.direction.x;
    constants.lightDirection[1] = -light0.direction.y;
    constants.lightDirection[2] = -light0.direction.z;
    const TColor& diffuse = m_applied.material.diffuse;
    constants.materialColour[0] = diffuse.r;
    constants.materialColour[1] = diffuse.g;
    constants.materialColour[2] = diffuse.b;
    constants.materialColour[3] = kToonThreshold;
    constants.lightColour[0] = light0.diffuse.r;
    constants.lightColour[1] = light0.diffuse.g;
    constants.lightColour[2] = light0.diffuse.b;
    constants.lightColour[3] = light0.diffuse.a;
    KW50_REPORT(m_device->SetToonProgram(constants));

    // On this stage the colour is what comes in times the texture, while the alpha is the
    // texture's alone.
    SetTextureStageStateCached(kToonTextureStage, TGfxStageState::ColourArg1, Enum(TGfxTextureArg::Current));
    SetTextureStageStateCached(kToonTextureStage, TGfxStageState::ColourOp, Enum(TGfxTextureOp::Modulate));
    SetTextureStageStateCached(kToonTextureStage, TGfxStageState::ColourArg2, Enum(TGfxTextureArg::Texture));
    SetTextureStageStateCached(kToonTextureStage, TGfxStageState::AlphaArg1, Enum(TGfxTextureArg::Texture));
    SetTextureStageStateCached(kToonTextureStage, TGfxStageState::AlphaOp, Enum(TGfxTextureOp::SelectArg1));
    SetSamplerStateCached(kToonTextureStage, TGfxSamplerState::AddressU, Enum(TGfxAddress::Wrap));
    SetSamplerStateCached(kToonTextureStage, TGfxSamplerState::AddressV, Enum(TGfxAddress::Wrap));
    SetSamplerStateCached(kToonTextureStage, TGfxSamplerState::MinFilter, Enum(TGfxFilter::Linear));
    SetSamplerStateCached(kToonTextureStage, TGfxSamplerState::MagFilter, Enum(TGfxFilter::Linear));
    SetSamplerStateCached(kToonTextureStage, TGfxSamplerState::MipFilter, Enum(TGfxFilter::Linear));

    // Taken from the request: the second texture is not part of the commit, and the applied slot
    // of the first is overwritten below.
    const TRenderStateBlock::TTextureSlot& texture = m_requested.texture;
    const TRenderStateBlock::TTextureSlot& ramp = m_requested.secondTexture;
    auto deviceTexture = [this](const TRenderStateBlock::TTextureSlot& slot) -> TGraphicsTexture*
    {
        if (slot.isNullTexture || !slot.texture)
            return nullptr;
        // As in BindStage0, a proxy stands for the texture it points to, and that one is bound.
        std::shared_ptr<TTexture> base = slot.texture->GetProxyTarget();
        return DeviceTextureOf(base ? base : slot.texture);
    };
    KW50_REPORT(m_device->SetTexture(kToonTextureStage, deviceTexture(texture)));
    KW50_REPORT(m_device->SetTexture(kToonRampStage, deviceTexture(ramp)));
    // If the cube map could not be built this is null, and stage 0 is left unbound.
    KW50_REPORT(m_device->SetTexture(0, m_normalisationCubeMap));
    // Stage 0 now holds the cube map: the next commit binds the requested texture there again.
    m_applied.boundTexture = TRenderStateBlock::TTextureSlot::Null();
    m_applied.texture = TRenderStateBlock::TTextureSlot::Null();
}

// Commits the state, sets the device up for lit or unlit vertices and returns the number of
// primitives. Without a usable device the count is still returned, but nothing is sent. Each call
// needs a FinishDraw after it, which takes the wireframe fill back.
int32_t RendererImpl::PrepareDraw(int32_t format, int32_t primitive, int32_t count)
{
    CommitState();
    if (m_lost || !HasDevice())
        return GetPrimitiveCount(primitive, count);
    // The same split as in GetVertexStride: formats outside 1 to 3 count as format 0, so the
    // stride and the format given to the device agree.
    const bool lit = format < kVertexFormatColoured || format > kVertexFormatScreen;
    if (!lit)
    {
        SetRenderStateCached(TGfxRenderState::Lighting, 0);
    }
    else
    {
        SetRenderStateCached(TGfxRenderState::Lighting, 1);
        const int32_t mode = m_applied.renderMode;
        if (mode == kRenderModeToon)
        {
            SetUpToonLighting();
            return GetPrimitiveCount(primitive, count);
        }
        if (mode != kRenderModeUnset && mode != kRenderModeFlat && mode != kRenderModeGouraud)
            SetRenderStateCached(TGfxRenderState::FillMode, static_cast<uint32_t>(TGfxFill::Wireframe));
    }
    KW50_REPORT(m_device->SetVertexFormat(lit ? kVertexFormatLit : format));
    return GetPrimitiveCount(primitive, count);
}

// Wireframe is switched on for one draw by PrepareDraw and taken back here; otherwise the unlit
// draws after it, such as text and fills, would come out as lines.
void RendererImpl::FinishDraw(int32_t)
{
    if (m_applied.renderMode != kRenderModeWireframe || !HasDevice())
        return;
    SetRenderStateCached(TGfxRenderState::FillMode, static_cast<uint32_t>(TGfxFill::Solid));
    SetRenderStateCached(TGfxRenderState::AntialiasedLines, 0);
}

bool RendererImpl::RequiresSquareTextures() const
{
    return m_device && m_device->RequiresSquareTextures();
}

bool RendererImpl::RequiresPow2Textures() const
{
    return m_device && m_device->RequiresPow2Textures();
}

int32_t RendererImpl::GetMaxPrimitiveCount() const
{
    return m_device ? m_device->GetMaxPrimitiveCount() : 0;
}

// --- scenes and render targets -------------------------------------------------------------------

bool RendererImpl::BeginScene()
{
    // A lost device is not asked again. m_lost stays set until the reset event or a new back end
    // clears it, so the message below appears once for each loss.
    if (m_lost || !HasDevice())
        return false;
    const uint32_t result = m_device->BeginScene();
    if (result == kGfxOk)
        return true;
    if (result == kGfxErrDeviceLost)
    {
        LogWrite("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene");
        m_lost = true;
        return false;
    }
    // Other failures leave m_lost alone, so the next frame tries again.
    KW50_REPORT(result);
    return false;
}

void RendererImpl::EndScene(bool)
{
    if (!HasDevice())
        return;
    KW50_REPORT(m_device->EndScene());
    // A capture copies the back buffer: it waits for the end of a frame drawn on it.
    if (!m_renderTarget)
        FillCaptureTexture();
}

// Copies the back buffer into the texture waiting as capture, by way of memory: the pixels are
// read from the device and uploaded again. The request is dropped after a failure too, otherwise
// the copy would be tried and the error logged at every frame.
void RendererImpl::FillCaptureTexture()
{
    TRenderer* renderer = TRenderer::GetExisting();
    std::shared_ptr<TTexture> capture = renderer ? renderer->GetCaptureTexture() : nullptr;
    if (!capture)
        return;
    TGraphicsTexture* surface = capture->GetDeviceTexture();
    if (!surface)
    {
        LogWrite("Error getting the DX surface for a capture texture!");
    }
    else
    {
        // The smaller size of the image and its device texture, so that the upload stays within
        // both.
        const int32_t width = std::min(capture->GetWidth(), surface->GetWidth());
        const int32_t height = std::min(capture->GetHeight(), surface->GetHeight());
        // Negative sizes count as 0 here, since the product is unsigned and would become huge. An
        // empty area reads nothing and is logged as an invalid call.
        std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) *
                                    kTargetBytesPerPixel);
        const uint32_t read =
            width > 0 && height > 0
                ? m_device->ReadPixels(0, 0, width, height, pixels.data(), width * kTargetBytesPerPixel)
                : kGfxErrInvalidCall;
        if (!KW50_REPORT(read))
            LogWrite("Failed to get a back buffer surface from DirectX");
        else
            KW50_REPORT(m_device->UploadTexture(surface, 0, 0, 0, width, height, pixels.data(),
                                                width * kTargetBytesPerPixel));
    }
    // A capture happens once.
    renderer->SetCaptureTexture(nullptr);
}

// Makes a texture the target of the draws that follow. After a false result the back buffer is
// still, or again, the target, and EndRenderTarget must not be called. There is room for one saved
// pair of rectangles, so a target has to be ended before the next one begins.
bool RendererImpl::BeginRenderTarget(std::shared_ptr<TTexture> texture)
{
    if (!texture || !texture->IsSurface() || !texture->IsRenderTarget())
        return false;
    TGraphicsTexture* target = texture->GetDeviceTexture();
    if (!target || !target->IsRenderTarget())
        return false;
    if (!HasDevice())
    {
        LogWrite("BeginRenderTarget called with no D3D device active.");
        return false;
    }
    TRenderer* renderer = TRenderer::GetInstance();
    m_savedTargetRect = m_targetRect;
    m_savedClipRect = m_clipRect;
    const TRect rect(0, 0, texture->GetWidth(), texture->GetHeight());
    // Changed before the viewport calls, because ApplyViewport clips against this rectangle.
    m_targetRect = rect;
    renderer->PushViewport(rect);
    // The target has its own depth buffer of its size.
    m_renderTarget = target;
    // m_renderTarget is a bare pointer; this reference keeps the texture alive for as long as the
    // device draws into it.
    m_renderTargetTexture = texture;
    if (!KW50_REPORT(m_device->SetRenderTarget(target)))
    {
        RestoreBackBufferTarget();
        return false;
    }
    renderer->SetViewport(rect);
    // The back buffer's clip rectangle does not apply here.
    ApplyClip(rect);
    if (BeginScene())
        return true;
    // No scene: the caller will not end the target, so the back buffer is made current again here.
    RestoreBackBufferTarget();
    return false;
}

// Undoes BeginRenderTarget, and the order matters. Once m_renderTarget is null, DisplayOffset
// gives the window's centring offset again; once m_targetRect is restored, the viewport and clip
// set after it are measured against the back buffer.
void RendererImpl::RestoreBackBufferTarget()
{
    m_renderTarget = nullptr;
    m_renderTargetTexture.reset();
    if (HasDevice())
        KW50_REPORT(m_device->SetRenderTarget(nullptr));
    m_targetRect = m_savedTargetRect;
    // Balances the PushViewport of BeginRenderTarget.
    if (TRenderer* renderer = TRenderer::GetExisting())
        renderer->PopViewport();
    // Brings back the clip from before the target, so a clip set while drawing into the texture
    // does not carry over.
    SetClipRect(m_savedClipRect);
}

void RendererImpl::EndRenderTarget()
{
    if (!HasDevice())
    {
        LogWrite("EndRenderTarget called with no D3D device active.");
        return;
    }
    // Called while m_renderTarget is still set, so EndScene does not take this for the end of a
    // back buffer frame and a waiting capture goes on waiting.
    EndScene(false);
    if (m_renderTarget)
        RestoreBackBufferTarget();
}

void RendererImpl::SetTargetSize(int32_t width, int32_t height)
{
    // The rectangle goes first because SetViewport clips against it. Without a device only this
    // size is stored.
    m_targetRect = TRect(0, 0, width, height);
    SetViewport(0, 0, width, height);
}

// --- viewport and clipping --------------------------------------------------------------------------

void RendererImpl::DisplayOffset(int32_t* x, int32_t* y) const
{
    *x = 0;
    *y = 0;
    // The centring offset belongs to the window; an image drawn into a texture begins at its
    // corner.
    if (m_renderTarget)
        return;
    if (TPlatformData* data = PlatformData())
        data->GetCentringOffset(x, y);
}

// Clips the rectangle to the target, adds the centring offset, applies the platform's scale and
// sends the result. It returns whether the device took it, which SetViewport needs to undo its
// change.
bool RendererImpl::ApplyViewport(const TRect& v)
{
    int32_t x = 0, y = 0;
    DisplayOffset(&x, &y);
    const int32_t width = m_targetRect.right - m_targetRect.left;
    const int32_t height = m_targetRect.bottom - m_targetRect.top;
    int32_t l = std::max(v.left, 0);
    int32_t t = std::max(v.top, 0);
    // A rectangle wholly to the right keeps one column: on a target 640 wide, 700 to 800 becomes l
    // = 639 and r = 640. This keeps the origin on the target.
    if (l >= width)
        l = std::max(width - 1, 0);
    if (t >= height)
        t = std::max(height - 1, 0);
    int32_t r = std::min(v.right, width);
    int32_t b = std::min(v.bottom, height);
    // A rectangle that ends left of or above the target gets the size 0 instead of a negative one:
    // -100 to -50 becomes l = 0 and r = 0.
    r = std::max(r, l);
    b = std::max(b, t);
    TGfxViewport viewport{x + l, y + t, r - l, b - t, 0.0f, 1.0f};

    float scale = 1.0f;
    TPlatformData* data = PlatformData();
    // m_unscaledFill is set by FillScreenRect while it fills a render target, whose pixels do not
    // follow the window's scale.
    if (data && data->GetViewportScale(scale) && !m_unscaledFill)
    {
        auto scaled = [scale](int32_t value)
        {
            // Rounds to the nearest whole number: 3 at a scale of 1.5 is 4.5 and becomes 5.
            // FillRect truncates instead.
            return static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<double>(static_cast<uint32_t>(value)) * scale + 0.5));
        };
        viewport.x = scaled(viewport.x);
        viewport.y = scaled(viewport.y);
        viewport.width = scaled(viewport.width);
        viewport.height = scaled(viewport.height);
        // The limits below divide by the scale, so a scale of 0 skips them.
        if (scale != 0.0f)
        {
            int clientWidth = 0, clientHeight = 0;
            // Keeps the viewport within the scaled client area: with a client width of 800 and a
            // scale of 1.5 the right edge is held at 1200, and the width shrinks by whatever lies
            // beyond it.
            FrameworkGetWindowClientSize(&clientWidth, &clientHeight);
            if (clientWidth < (viewport.x + viewport.width) / scale)
                viewport.width = static_cast<int32_t>(clientWidth * scale + 0.5f) - viewport.x;
            if (clientHeight < (viewport.y + viewport.height) / scale)
                viewport.height = static_cast<int32_t>(clientHeight * scale + 0.5f) - viewport.y;
        }
    }
    return KW50_REPORT(m_device->SetViewport(viewport));
}

void RendererImpl::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!HasDevice())
        return;
    // Kept for the case that the device refuses the new one. Set2dProjection and the fills
    // calculate with m_viewport, so it has to match what the device uses.
    const TRect old = m_viewport;
    m_viewport = TRect(left, top, right, bottom);
    if (!ApplyViewport(m_viewport))
        m_viewport = old;
}

// Sends a clip rectangle without storing it; SetClipRect does both. BeginRenderTarget uses this
// one, so m_clipRect still holds the back buffer's clip.
void RendererImpl::ApplyClip(const TRect& rect)
{
    int32_t x = 0, y = 0;
    DisplayOffset(&x, &y);
    KW50_REPORT(m_device->SetScissorRect(rect.left + x, rect.top + y, rect.right + x, rect.bottom + y));
    // The test is needed only if an edge lies inside the target. On 800 x 600, a clip of 0, 0,
    // 800, 600 leaves it off, and one of 10, 0, 800, 600 turns it on.
    const bool cuts = rect.left > m_targetRect.left || rect.top > m_targetRect.top ||
                      rect.right < m_targetRect.right || rect.bottom < m_targetRect.bottom;
    SetRenderStateCached(TGfxRenderState::ScissorTestEnable, cuts ? 1 : 0);
}

void RendererImpl::SetClipRect(const TRect& rect)
{
    // Stored without a device as well, since BeginRenderTarget and FillIsClear read it later.
    m_clipRect = rect;
    if (HasDevice())
        ApplyClip(rect);
}

void RendererImpl::Set2dProjection(float nearZ, float farZ)
{
    float width = static_cast<float>(m_viewport.right - m_viewport.left);
    float height = static_cast<float>(m_viewport.bottom - m_viewport.top);
    // The projection has to follow the part that ApplyViewport leaves. A viewport from -10 to 100
    // on a target that starts at 0 gives x0 = 10 and width 110, so the 100 visible columns show x
    // from 10 to 110. On a target 100 wide, a viewport from 0 to 120 gives x0 = 0 and width 100.
    const float x0 =
        m_viewport.left < m_targetRect.left ? static_cast<float>(m_targetRect.left - m_viewport.left) : 0.0f;
    const float y0 =
        m_viewport.top < m_targetRect.top ? static_cast<float>(m_targetRect.top - m_viewport.top) : 0.0f;
    if (m_targetRect.right < m_viewport.right)
        width -= static_cast<float>(m_viewport.right - m_targetRect.right);
    if (m_targetRect.bottom < m_viewport.bottom)
        height -= static_cast<float>(m_viewport.bottom - m_targetRect.bottom);
    // Pixel edges lie on whole numbers here (the device samples pixel centres at half steps), so the
    // projection needs no half-pixel shift: a quad from (x, y) to (x + 1, y + 1) covers pixel (x, y).
    TMat4 projection;
    projection.SetOrtho(x0, width, height, y0, nearZ, farZ);
    SetProjectionTransform(projection);
}

void RendererImpl::ClearDepth(float z)
{
    if (!HasDevice())
        return;
    // The current viewport would limit the clear, so it is saved, widened to the whole target and
    // then put back.
    TGfxViewport saved;
    m_device->GetViewport(&saved);
    int32_t x = 0, y = 0;
    DisplayOffset(&x, &y);
    const TGfxViewport whole{
        x, y, m_targetRect.right - m_targetRect.left, m_targetRect.bottom - m_targetRect.top, 0.0f, 1.0f};
    KW50_REPORT(m_device->SetViewport(whole));
    KW50_REPORT(m_device->Clear(kGfxClearDepth, 0, z, 0));
    KW50_REPORT(m_device->SetViewport(saved));
}

void RendererImpl::SetWorldTransform(const TMat4& m)
{
    // Asks for the back end only, not for a created device, so a transform can be handed over
    // before HasDevice is true.
    if (!m_device)
        return;
    float values[16];
    MatrixToFloats(m, values);
    KW50_REPORT(m_device->SetTransform(TGfxTransform::World, values));
}

void RendererImpl::SetViewTransform(const TMat4& m)
{
    if (!m_device)
        return;
    float values[16];
    MatrixToFloats(m, values);
    KW50_REPORT(m_device->SetTransform(TGfxTransform::View, values));
}

void RendererImpl::SetProjectionTransform(const TMat4& m)
{
    if (!m_device)
        return;
    float values[16];
    MatrixToFloats(m, values);
    KW50_REPORT(m_device->SetTransform(TGfxTransform::Projection, values));
}

void RendererImpl::GetWorldTransform(TMat4& m) const
{
    // If there is no back end or the call fails, m keeps what it held, so the caller's matrix must
    // already contain something usable. The other two getters work the same way.
    float values[16];
    if (m_device && KW50_REPORT(m_device->GetTransform(TGfxTransform::World, values)))
        m = FloatsToMatrix(values);
}

void RendererImpl::GetViewTransform(TMat4& m) const
{
    float values[16];
    if (m_device && KW50_REPORT(m_device->GetTransform(TGfxTransform::View, values)))
        m = FloatsToMatrix(values);
}

void RendererImpl::GetProjectionTransform(TMat4& m) const
{
    float values[16];
    if (m_device && KW50_REPORT(m_device->GetTransform(TGfxTransform::Projection, values)))
        m = FloatsToMatrix(values);
}

// --- drawing -----------------------------------------------------------------------------------------

void RendererImpl::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                            std::shared_ptr<TTexture> target)
{
    // Empty and inverted rectangles end here, for the screen and for textures alike.
    if (left >= right || top >= bottom)
        return;
    if (target)
    {
        FillTextureRect(left, top, right, bottom, colour, target);
        return;
    }
    float scale = 1.0f;
    TPlatformData* data = PlatformData();
    // The rectangle follows the window's scale only on the back buffer. A render target has pixels
    // of its own and takes the numbers as they are.
    if (data && data->GetViewportScale(scale) && !m_renderTarget)
    {
        auto scaled = [scale](int32_t value)
        {
            // Truncates: an edge at 3 lands on 4 at a scale of 1.5. Two rectangles that share an
            // edge get the same number for it, so no gap opens between them.
            return static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<double>(static_cast<uint32_t>(value)) * scale));
        };
        left = scaled(left);
        top = scaled(top);
        right = scaled(right);
        bottom = scaled(bottom);
    }
    FillScreenRect(left, top, right, bottom, colour);
}

// Fills a rectangle from whatever mode the renderer is in: it opens a draw if none is open, leaves
// 3D, enters 2D, draws, and then goes back in the reverse order. The requested state changes on
// the way and is restored from a copy. m_applied keeps what was sent, so the next commit finds the
// differences.
void RendererImpl::FillScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const TColor& colour)
{
    TRenderer* renderer = TRenderer::GetInstance();
    const bool wasDrawing = renderer->IsDrawing();
    // Taken before BeginDraw and put back even if that fails, so the caller's request survives
    // either way.
    const TRenderStateBlock savedRequest = m_requested;
    if (!wasDrawing && !renderer->BeginDraw())
    {
        m_requested = savedRequest;
        return;
    }
    const bool was2d = renderer->IsIn2d();
    const bool was3d = renderer->IsIn3d();
    TMat4 view, world, projection;
    if (was3d)
    {
        // Read before 3D mode ends and set again after Begin3d, because the 2D part works with
        // transforms of its own.
        renderer->GetViewTransform(view);
        renderer->GetWorldTransform(world);
        renderer->GetProjectionTransform(projection);
        renderer->End3d();
    }
    // Set before Begin2d, so a viewport sent from there on goes without the scale; cleared again
    // after the 2D part.
    if (m_renderTarget)
        m_unscaledFill = true;
    if (!was2d)
        renderer->Begin2d();

    TVertexColoured vertices[kFillCorners];
    TVec2 corners[kFillCorners] = {TVec2(static_cast<float>(left), static_cast<float>(top)),
                                   TVec2(static_cast<float>(right), static_cast<float>(top)),
                                   TVec2(static_cast<float>(right), static_cast<float>(bottom)),
                                   TVec2(static_cast<float>(left), static_cast<float>(bottom))};
    const TVec2 uv[2] = {TVec2(0.0f, 0.0f), TVec2(1.0f, 1.0f)};
    // The rectangle is given in target coordinates, but the 2D projection counts from the
    // viewport's corner. With a viewport that starts at x = 100 the offset is -100, and an edge at
    // 120 comes to lie at 20.
    const TVec2 offset(-static_cast<float>(m_viewport.left), -static_cast<float>(m_viewport.top));
    BuildTransformedQuad(offset, vertices, corners, uv, TMat3(), colour.a, colour);
    for (TVertexColoured& vertex : vertices)
        vertex.z = kFillDepth;

    // Without a texture, the replace mode takes its alpha from the vertex colour, so the fill
    // writes the alpha it was given. With the alpha test and the depth test off, no pixel is held
    // back.
    SetTexture(nullptr);
    SetBlendMode(kBlendReplace);
    SetAlphaTest(0);
    SetDepthWrite(false);
    SetDepthTest(false);
    // Asked only after Begin2d and the requests above, because the answer depends on both. The
    // clear uses the packed colour of the vertices, so the colour is the same on either way.
    if (FillIsClear(left, top, right, bottom))
        KW50_REPORT(m_device->Clear(kGfxClearTarget, vertices[0].colour, 0.0f, 0));
    else
        DrawVertices(kPrimitiveTriangleFan, TVertexSet(vertices, kFillCorners, kVertexFormat2d));

    if (!was2d)
        renderer->End2d();
    m_unscaledFill = false;
    if (was3d)
    {
        renderer->Begin3d();
        renderer->SetViewTransform(view);
        renderer->SetWorldTransform(world);
        renderer->SetProjectionTransform(projection);
    }
    if (!wasDrawing)
        renderer->EndDraw(true);
    m_requested = savedRequest;
}

bool RendererImpl::FillIsClear(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    // Drawing a quad over a whole screen costs a software rasterizer far more than clearing it. The two
    // give the same pixels when the quad covers the whole viewport untransformed, nothing clips or culls
    // it, its colour is written, and the target keeps no alpha that the texture stage would decide.
    if (m_renderTarget || FrameworkGetDeviceCaps().backBufferFormat == TBackBufferFormat::Argb8888)
        return false;
    float scale = 1.0f;
    TPlatformData* data = PlatformData();
    // FillRect has already scaled the rectangle, while m_viewport is unscaled, so the two can be
    // compared only at a scale of 1.
    if (data && data->GetViewportScale(scale) && scale != 1.0f)
        return false;
    if (m_requested.writeColour == 0 || m_requested.cullMode == kCullClockwise ||
        m_requested.cullMode == kCullCounterClockwise)
        return false;
    const TRenderer* renderer = TRenderer::GetExisting();
    if (!renderer)
        return false;
    const TRendererState& state = renderer->GetState();
    // The edges compared below are the quad's real ones only while the 2D transforms are
    // unchanged; a shifted or enlarged world would move the quad away from them.
    if (!state.worldIs2dIdentity || !state.viewIs2dIdentity || !state.projectionIs2d)
        return false;
    const TRect& v = m_viewport;
    const TRect& clip = m_clipRect;
    // With a viewport and clip of 0, 0, 800, 600, a fill up to 800, 600 counts as a clear and one
    // up to 799, 600 is drawn as a quad.
    return left <= v.left && top <= v.top && right >= v.right && bottom >= v.bottom && clip.left <= v.left &&
           clip.top <= v.top && clip.right >= v.right && clip.bottom >= v.bottom;
}

void RendererImpl::FillTextureRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const TColor& colour, const std::shared_ptr<TTexture>& target)
{
    // The texture's own lock: its pixels may live on the device or in memory (a slow texture).
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // Without a lock there are no pixels to write and nothing to unlock.
    if (!target->Lock(&pixels, &pitch, TTexture::kLockReadWrite))
        return;
    // Only the image's pixels, whatever rectangle was passed.
    left = std::max(left, 0);
    top = std::max(top, 0);
    // The pitch counts pixels, not bytes, as it indexes 32-bit values below. The smaller of width
    // and pitch keeps a row from running into the next one.
    right = std::min(right, std::min(target->GetWidth(), pitch));
    bottom = std::min(bottom, target->GetHeight());
    const uint32_t packed = TColor32(colour).value;
    // A rectangle wholly outside the image leaves left >= right or top >= bottom; the loops then
    // do not run, but the texture is still unlocked.
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            pixels[static_cast<size_t>(y) * pitch + x] = packed;
    target->Unlock();
}

// The common path of DrawVertices and DrawIndexedVertices; null indices mean that the vertices are
// drawn in their own order. An unknown primitive, missing data or an empty set draws nothing. Each
// index has to be below set.GetCount().
void RendererImpl::Draw(int32_t primitive, const TVertexSet& set, const uint16_t* indices, int32_t indexCount)
{
    if (m_lost || !HasDevice() || !IsKnownPrimitive(primitive) || !set.GetData() || set.GetCount() <= 0)
        return;
    const int32_t format = set.GetFormat();
    const int32_t stride = GetVertexStride(format);
    // Counted from the indices when there are some: four vertices with six indices as a triangle
    // list make 6 / 3 = 2 triangles.
    const int32_t primitives = PrepareDraw(format, primitive, indices ? indexCount : set.GetCount());
    // FinishDraw below runs even when there is nothing to draw, since PrepareDraw may have
    // switched to wireframe already.
    if (primitives > 0)
    {
        uint32_t result = kGfxOk;
        if (indices)
            result = m_device->DrawIndexedPrimitive(ToGfxPrimitive(primitive), set.GetCount(), primitives,
                                                    indices, set.GetData(), stride);
        else
            result = m_device->DrawPrimitive(ToGfxPrimitive(primitive), primitives, set.GetData(), stride);
        // Only logged, without ReportResult, so in this case the platform is not told that video
        // memory ran out.
        if (!indices && result == kGfxErrOutOfVideoMemory)
            LogWrite("DrawVertices out of video memory");
        else
            KW50_REPORT(result);
    }
    FinishDraw(format);
}

void RendererImpl::DrawVertices(int32_t primitive, const TVertexSet& set)
{
    Draw(primitive, set, nullptr, 0);
}

void RendererImpl::DrawIndexedVertices(int32_t primitive, const TVertexSet& set, const uint16_t* indices,
                                       int32_t count)
{
    if (!indices || count <= 0)
        return;
    Draw(primitive, set, indices, count);
}

bool RendererImpl::ReadPixels(const TRect& rect, std::vector<uint32_t>& pixels)
{
    if (!HasDevice() || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    int32_t x = 0, y = 0;
    DisplayOffset(&x, &y);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // Filled with zeros first, so the caller gets an image of the right size even if the device
    // fails. One uint32_t for each pixel matches the four bytes used for the pitch.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return KW50_REPORT(m_device->ReadPixels(rect.left + x, rect.top + y, width, height,
                                            reinterpret_cast<uint8_t*>(pixels.data()),
                                            width * kTargetBytesPerPixel));
}

// --- cursor -----------------------------------------------------------------------------------------

void RendererImpl::SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY)
{
    // A window system without cursors (a headless one) has no cursor to change: nothing is wrong.
    if (!texture || !PlatformHasCursors())
        return;
    // Loaded at once, because the pixels are needed a few steps further on.
    if (texture->GetState() == TAsset::kNotLoaded)
        texture->LoadNow();
    TGraphicsTexture* surface = texture->GetDeviceTexture();
    if (!surface || !HasDevice())
    {
        LogWrite("ERROR setting cursor: Cursor surface null.");
        return;
    }
    const int32_t width = surface->GetWidth();
    const int32_t height = surface->GetHeight();
    // The platform takes a cursor as pixels in memory, so the texture is read back from the
    // device, with rows that follow each other without a gap.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * kTargetBytesPerPixel);
    if (m_device->ReadTexture(surface, pixels.data(), width * kTargetBytesPerPixel) != kGfxOk)
    {
        LogWrite("ERROR setting cursor: GetSurfaceLevel failed.");
        return;
    }
    // The platform says only yes or no, so a device code is put in to get the failure into the
    // log.
    if (!PlatformSetColorCursor(pixels.data(), width, height, hotX, hotY))
        KW50_REPORT(kGfxErrInvalidCall);
}

void RendererImpl::GetCursorPosition(TPoint& position) const
{
    int x = 0, y = 0;
    PlatformGetCursorPosition(&x, &y);
    int32_t offsetX = 0, offsetY = 0;
    DisplayOffset(&offsetX, &offsetY);
    // Takes away the offset that drawing adds, so the position is in target coordinates: with a
    // picture that starts at x = 100, a cursor at 120 is reported as 20.
    position = TPoint(x - offsetX, y - offsetY);
}

void RendererImpl::SetCursorPosition(TPoint& position, int32_t x, int32_t y)
{
    // An x of -1 asks for the position without moving the cursor. In both cases the result is read
    // from the platform, so it shows where the cursor really is.
    if (x != -1)
        PlatformSetCursorPosition(x, y);
    GetCursorPosition(position);
}

// --- statistics and options --------------------------------------------------------------------------

void RendererImpl::EnableResourceStats(bool on)
{
    if (on && !m_resourceStats && m_device)
    {
        // Start counting from now.
        m_device->TakeResourceStats();
    }
    // The flag can be true only with a back end; a request without one is dropped and has to be
    // made again later.
    m_resourceStats = on && m_device;
}

void RendererImpl::ReportResourceStats()
{
    if (!m_resourceStats || !m_device)
        return;
    // Takes the counters away, so each report covers the time since the one before.
    const TGfxResourceStats stats = m_device->TakeResourceStats();
    const int32_t live = static_cast<int32_t>(stats.liveObjects);
    // The log fields have 32 bits, so larger sums stop at the limit: 3000000000 bytes are shown as
    // 2147483647.
    const int32_t liveBytes = static_cast<int32_t>(std::min<uint64_t>(stats.liveBytes, INT32_MAX));
    // The arguments have to follow the order of the format, one text and then ten numbers.
    // Thrashing, evictions and priority are fixed values here. The device keeps one count of live
    // objects, so the same number fills all four object lines, and the live bytes fill both byte
    // lines.
    LogWrite(FormatString<str, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t>(
        "This frame:\nThrashing                           %9s\nApprox bytes downloaded by DX       %9d\n"
        "Number of objects evicted           %9d\nNumber of objects created in VRAM   %9d\n"
        "Priority of last object evicted     %9d\nNumber of objects on device         %9d\n"
        "Number of objects on device in VRAM %9d\nPersistent data:\nNumber of objects in video memory   %9d\n"
        "Number of bytes in video memory     %9d\nTotal managed objects               %9d\n"
        "Total bytes of managed objects      %9d\n",
        str("false"), static_cast<int32_t>(stats.bytesUploaded), 0,
        static_cast<int32_t>(stats.objectsCreated), 0, live, live, live, liveBytes, live, liveBytes));
}

// The key gfxnull swaps the back end while the program runs: 0 asks for the GL device and any
// other number for the null one. Asking for the kind in use changes nothing, and unknown keys are
// ignored.
void RendererImpl::SetOption(const str& key, const str& value)
{
    if (key == str("failure"))
        LogWrite(str::Format("DirectX Failure: %s", value.CStr()));
    else if (key == str("gfxnull"))
        SelectBackEnd(value.ToInt() != 0);
}

str RendererImpl::GetOption(const str& key) const
{
    // The answer is "1" without any device too, and when the shutdown setting is "1", so it does
    // not prove that the null device was asked for.
    if (key == str("gfxnull"))
        return !m_device || m_device->IsNull() || TSettings::Get("shutdown", "") == str("1") ? str("1")
                                                                                             : str("0");
    return str();
}

// --- device events ------------------------------------------------------------------------------------

void RendererImpl::OnDeviceEvent(int32_t kind)
{
    // The handler works in three parts: steps that need the event before this one, then the update
    // of m_lastDeviceEvent, then steps that depend on this event alone. A reset also ends the
    // loader's hold that was taken when the device was lost.
    if (kind == kDeviceEventReset)
    {
        if (m_loaderHeld)
        {
            m_loaderHeld = false;
            if (TLoader* loader = TLoader::Get())
                loader->ReleaseDeviceHold();
        }
        // The reset device draws again.
        m_lost = false;
    }
    // The cube map, released at the loss, is built again only when the restored event directly
    // follows the reset. The check of the pointer keeps one that was never released.
    if (m_lastDeviceEvent == kDeviceEventReset && kind == kDeviceEventRestored)
    {
        if (!m_normalisationCubeMap)
            BuildNormalisationCubeMap();
    }
    else if (kind == kDeviceEventDestroyed)
    {
        EnableResourceStats(false);
    }
    else if (kind == kDeviceEventLost && m_lastDeviceEvent != kDeviceEventLost)
    {
        EnableResourceStats(false);
        // Several lost events in a row take one hold, so one release at the reset is enough. The
        // flag stays false if the loader did not grant it.
        if (!m_loaderHeld)
            if (TLoader* loader = TLoader::Get())
                m_loaderHeld = loader->HoldForDeviceLoss();
    }
    // Updated only here, because the tests above compare with the event before this one.
    m_lastDeviceEvent = kind;

    if (kind == kDeviceEventCreated && m_device)
    {
        // The formats depend on what the device offers, so they are chosen again for each device
        // that is created.
        if (m_device->OnCreated())
            ChooseTextureFormats();
        int32_t width = 0, height = 0;
        m_device->GetBackBufferSize(&width, &height);
        if (m_targetRect.right <= m_targetRect.left || m_targetRect.bottom <= m_targetRect.top)
            m_targetRect = TRect(0, 0, width, height);
    }
    if (kind == kDeviceEventReset)
    {
        SetViewport(0, 0, m_targetRect.right - m_targetRect.left, m_targetRect.bottom - m_targetRect.top);
        // The lights are switched off here and then forgotten by ResetAppliedState. The next
        // commit finds every requested light different and sends it again with all its values.
        if (HasDevice())
            for (size_t i = 0; i < m_requested.lights.size(); ++i)
                KW50_REPORT(m_device->LightEnable(static_cast<int32_t>(i), false));
        ResetAppliedState();
    }
    // Created, destroyed and lost end a render target, because its device texture belongs to the
    // device as it was before.
    if (kind != kDeviceEventRestored && kind != kDeviceEventReset)
    {
        m_renderTarget = nullptr;
        m_renderTargetTexture.reset();
        if (kind == kDeviceEventDestroyed || kind == kDeviceEventLost)
            ReleaseNormalisationCubeMap();
        // Comes after the release of the cube map, which still needs the device for
        // DestroyTexture.
        if (kind == kDeviceEventDestroyed && m_device)
            m_device->OnDestroyed();
    }
}

void RendererImpl::BuildNormalisationCubeMap()
{
    // An existing map is kept, so callers may come here more than once; without a device there is
    // nothing to build on.
    if (m_normalisationCubeMap || !HasDevice())
        return;
    uint32_t result = kGfxOk;
    m_normalisationCubeMap = m_device->CreateCubeTexture(kCubeMapEdge, &result);
    if (!m_normalisationCubeMap)
    {
        KW50_REPORT(result);
        return;
    }
    // Each texel holds the unit vector through its centre, every component c as the byte
    // floor(127 c + 127), in red, green and blue.
    std::vector<uint8_t> face(static_cast<size_t>(kCubeMapEdge) * kCubeMapEdge * kTargetBytesPerPixel);
    for (int32_t f = 0; f < kGfxCubeFaceCount; ++f)
    {
        for (int32_t row = 0; row < kCubeMapEdge; ++row)
        {
            for (int32_t column = 0; column < kCubeMapEdge; ++column)
            {
                float direction[3];
                CubeDirection(f, column, row, direction);
                uint8_t* texel = &face[(static_cast<size_t>(row) * kCubeMapEdge + column) * kTargetBytesPerPixel];
                // The bytes lie in memory as blue, green, red, alpha, so z comes first and x
                // third. The direction (0, 0, 1) becomes 254, 127, 127, 255.
                texel[0] = CubeByte(direction[2]);
                texel[1] = CubeByte(direction[1]);
                texel[2] = CubeByte(direction[0]);
                texel[3] = kOpaqueByte;
            }
        }
        KW50_REPORT(m_device->UploadTexture(m_normalisationCubeMap, f, 0, 0, kCubeMapEdge, kCubeMapEdge,
                                            face.data(), kCubeMapEdge * kTargetBytesPerPixel));
    }
}

void RendererImpl::ReleaseNormalisationCubeMap()
{
    if (m_normalisationCubeMap && m_device)
        m_device->DestroyTexture(m_normalisationCubeMap);
    // Cleared without a back end as well, so the toon set-up does not bind a map that is gone and
    // BuildNormalisationCubeMap makes a new one.
    m_normalisationCubeMap = nullptr;
}

} // namespace KW50
