/*
 * Answers graphics calls without drawing. State setters refuse an index or value outside their
 * range before anything is counted or stored; an accepted call raises its counter and overwrites
 * the stored state. A draw goes through Record, which copies the current state together with the
 * vertices and indices into a list, so later state changes do not alter it. Textures come out of
 * MakeTexture as TMemoryTexture objects, and the upload and read paths cast back to that type, so
 * a texture passed in must have been created here. It must also go back through DestroyTexture,
 * which drops the bindings to it.
 */
#include "platform/NullGraphicsDevice.h"

#include <algorithm>
#include <cstring>

namespace KW50
{

namespace
{

constexpr int32_t kDefaultBackBufferWidth = 640;
constexpr int32_t kDefaultBackBufferHeight = 480;
// What a typical device allows per draw; the draw cache sizes its batches with it.
constexpr int32_t kNullMaxPrimitiveCount = 0xFFFFF;
// Textures, uploads and read-backs share this one pixel size, so rows are copied byte for byte
// without conversion, and a pitch is measured against width * 4.
constexpr int32_t kNullBytesPerPixel = 4;
constexpr int32_t kNullMatrixElements = 16;
// The largest texture side, as a typical device allows; larger requests fail as they would there.
constexpr int32_t kMaxTextureSide = 16384;

// A device texture whose pixels (every face of a cube) live in memory.
class TMemoryTexture : public TGraphicsTexture
{
public:
    // The sizes are widened to size_t before they are multiplied: one face at the largest side is
    // 16384 * 16384 * 4 = 1073741824 bytes, and the faces of a cube together pass 32 bits. The
    // pixels start as zeros. levelCount only goes to the base class; memory is reserved for level
    // 0 alone.
    TMemoryTexture(Kind kind, int32_t width, int32_t height, int32_t levelCount = 1)
        : TGraphicsTexture(kind, width, height, levelCount),
          m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * kNullBytesPerPixel *
                   (kind == Kind::Cube ? kGfxCubeFaceCount : 1))
    {
    }

    // Faces lie one after another, each with its rows top to bottom. In a cube of edge 64, row 3
    // of face 2 starts at (2 * 64 + 3) * 256 = 33536 bytes. Nothing is checked here, so callers
    // test face and y first.
    uint8_t* Row(int32_t face, int32_t y)
    {
        const size_t rowBytes = static_cast<size_t>(GetWidth()) * kNullBytesPerPixel;
        return m_pixels.data() + (static_cast<size_t>(face) * GetHeight() + y) * rowBytes;
    }

private:
    std::vector<uint8_t> m_pixels;
};

// Serves for samplers too, since the stage, sampler and texture arrays all have kGfxStageCount
// entries.
bool ValidStage(int32_t stage)
{
    return stage >= 0 && stage < kGfxStageCount;
}

} // namespace

TNullGraphicsDevice::TNullGraphicsDevice()
    : m_backBufferWidth(kDefaultBackBufferWidth), m_backBufferHeight(kDefaultBackBufferHeight)
{
    // Elements 0, 5, 10 and 15 are the diagonal, so each transform starts as the identity instead
    // of the zeros of its member initialiser.
    for (auto& matrix : m_transforms)
        for (int i = 0; i < 4; ++i)
            matrix[i * 5] = 1.0f;
    m_viewport.width = m_backBufferWidth;
    m_viewport.height = m_backBufferHeight;
}

TNullGraphicsDevice::~TNullGraphicsDevice() = default;

int32_t TNullGraphicsDevice::GetStateCallCount() const
{
    return GetCallCount(Call::RenderState) + GetCallCount(Call::StageState) +
           GetCallCount(Call::SamplerState) + GetCallCount(Call::Texture) + GetCallCount(Call::Light) +
           GetCallCount(Call::LightEnable) + GetCallCount(Call::Material);
}

// Clears the counters by kind only. The recorded draws, the scene counts and the device states
// stay; ClearDraws empties the draw list.
void TNullGraphicsDevice::ResetCallCounts()
{
    std::fill(std::begin(m_calls), std::end(m_calls), 0);
}

// A stage out of range gives 0, which can also be a stored value, so the two cannot be told apart
// by the result. The state itself is not checked and must be below Count.
uint32_t TNullGraphicsDevice::GetStageState(int32_t stage, TGfxStageState state) const
{
    return ValidStage(stage) ? m_stageStates[stage][static_cast<int>(state)] : 0;
}

uint32_t TNullGraphicsDevice::GetSamplerState(int32_t sampler, TGfxSamplerState state) const
{
    return ValidStage(sampler) ? m_samplerStates[sampler][static_cast<int>(state)] : 0;
}

TGraphicsTexture* TNullGraphicsDevice::GetBoundTexture(int32_t stage) const
{
    return ValidStage(stage) ? m_textures[stage] : nullptr;
}

bool TNullGraphicsDevice::IsLightEnabled(int32_t index) const
{
    return index >= 0 && index < kGfxMaxLights && m_lightsEnabled[index];
}

void TNullGraphicsDevice::GetScissorRect(int32_t rect[4]) const
{
    std::copy(std::begin(m_scissor), std::end(m_scissor), rect);
}

bool TNullGraphicsDevice::GetTexturePixels(TGraphicsTexture* texture, int32_t face,
                                           std::vector<uint8_t>& pixels) const
{
    // A null pointer stays null through the cast, so the test of memory below also covers a null
    // texture.
    auto* memory = static_cast<TMemoryTexture*>(texture);
    const int32_t faces =
        texture && texture->GetKind() == TGraphicsTexture::Kind::Cube ? kGfxCubeFaceCount : 1;
    if (!memory || face < 0 || face >= faces)
        return false;
    const size_t bytes = static_cast<size_t>(texture->GetWidth()) * texture->GetHeight() * kNullBytesPerPixel;
    // The rows of a face are contiguous, so one range from its row 0 takes the whole face. The old
    // content of pixels is replaced; on failure it is left as it was.
    pixels.assign(memory->Row(face, 0), memory->Row(face, 0) + bytes);
    return true;
}

// The viewport keeps its old size here. It follows the new back buffer at the next
// SetRenderTarget(nullptr), or when the caller sets a viewport.
void TNullGraphicsDevice::SetBackBufferSize(int32_t width, int32_t height)
{
    m_backBufferWidth = width;
    m_backBufferHeight = height;
}

int32_t TNullGraphicsDevice::GetMaxPrimitiveCount() const
{
    return kNullMaxPrimitiveCount;
}

void TNullGraphicsDevice::GetBackBufferSize(int32_t* width, int32_t* height) const
{
    *width = m_backBufferWidth;
    *height = m_backBufferHeight;
}

uint32_t TNullGraphicsDevice::BeginScene()
{
    // A refused scene is not counted, so GetScenesBegun tells how many really started. The lost
    // flag is looked at nowhere else: draws and uploads go on working while it is set.
    if (m_lost)
        return kGfxErrDeviceLost;
    ++m_scenesBegun;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::EndScene()
{
    // Not matched against BeginScene; a test compares the two totals to find an unbalanced scene.
    ++m_scenesEnded;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetRenderState(TGfxRenderState state, uint32_t value)
{
    if (state >= TGfxRenderState::Count)
        return kGfxErrInvalidCall;
    // A value equal to the stored one is counted too, so the counter shows redundant calls that a
    // caller's state cache should have held back.
    Count(Call::RenderState);
    m_renderStates[static_cast<int>(state)] = value;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetTextureStageState(int32_t stage, TGfxStageState state, uint32_t value)
{
    if (!ValidStage(stage) || state >= TGfxStageState::Count)
        return kGfxErrInvalidCall;
    Count(Call::StageState);
    m_stageStates[stage][static_cast<int>(state)] = value;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetSamplerState(int32_t sampler, TGfxSamplerState state, uint32_t value)
{
    if (!ValidStage(sampler) || state >= TGfxSamplerState::Count)
        return kGfxErrInvalidCall;
    Count(Call::SamplerState);
    m_samplerStates[sampler][static_cast<int>(state)] = value;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetTexture(int32_t stage, TGraphicsTexture* texture)
{
    if (!ValidStage(stage))
        return kGfxErrInvalidCall;
    Count(Call::Texture);
    // The pointer is borrowed, and null unbinds the stage. DestroyTexture clears it when the
    // texture goes away.
    m_textures[stage] = texture;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetTransform(TGfxTransform which, const float matrix[16])
{
    if (which >= TGfxTransform::Count)
        return kGfxErrInvalidCall;
    Count(Call::Transform);
    std::memcpy(m_transforms[static_cast<int>(which)], matrix, sizeof(float) * kNullMatrixElements);
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::GetTransform(TGfxTransform which, float matrix[16]) const
{
    if (which >= TGfxTransform::Count)
        return kGfxErrInvalidCall;
    std::memcpy(matrix, m_transforms[static_cast<int>(which)], sizeof(float) * kNullMatrixElements);
    return kGfxOk;
}

// The light's values are not kept; only the call is counted. Whether a light is on is stored
// separately by LightEnable.
uint32_t TNullGraphicsDevice::SetLight(int32_t index, const TGfxLight&)
{
    if (index < 0 || index >= kGfxMaxLights)
        return kGfxErrInvalidCall;
    Count(Call::Light);
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::LightEnable(int32_t index, bool enabled)
{
    if (index < 0 || index >= kGfxMaxLights)
        return kGfxErrInvalidCall;
    Count(Call::LightEnable);
    m_lightsEnabled[index] = enabled;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetMaterial(const TGfxMaterial& material)
{
    Count(Call::Material);
    m_material = material;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetViewport(const TGfxViewport& viewport)
{
    // Only negative sizes are refused; an empty viewport of width or height 0 is stored like any
    // other.
    if (viewport.width < 0 || viewport.height < 0)
        return kGfxErrInvalidCall;
    Count(Call::Viewport);
    m_viewport = viewport;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::GetViewport(TGfxViewport* viewport) const
{
    *viewport = m_viewport;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Count(Call::Scissor);
    m_scissor[0] = left;
    m_scissor[1] = top;
    m_scissor[2] = right;
    m_scissor[3] = bottom;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetVertexFormat(int32_t format)
{
    if (format < 0 || format >= kGfxVertexFormatCount)
        return kGfxErrInvalidCall;
    Count(Call::Program);
    m_format = format;
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::SetToonProgram(const TGfxToonConstants&)
{
    Count(Call::Program);
    // -1 marks the toon program in later draw records. SetVertexFormat refuses negative formats,
    // so the mark cannot be mistaken for a vertex format. Both calls count as Call::Program, and
    // the constants are not kept.
    m_format = -1;
    return kGfxOk;
}

// Leaves no trace but the counter: the colour is dropped, so ReadPixels after a clear does not
// show it.
uint32_t TNullGraphicsDevice::Clear(uint32_t, uint32_t, float, uint32_t)
{
    Count(Call::Clear);
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::DrawPrimitive(TGfxPrimitive primitive, int32_t primitiveCount,
                                            const void* vertices, int32_t stride)
{
    if (!vertices || primitiveCount <= 0 || stride <= 0)
        return kGfxErrInvalidCall;
    Count(Call::Draw);
    // Without indices the number of vertices follows from the primitive type and count, and the
    // caller's memory must hold that many times stride bytes.
    const int32_t vertexCount = VertexCountOf(primitive, primitiveCount);
    Record(primitive, primitiveCount, vertexCount, stride, vertices, nullptr, 0);
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::DrawIndexedPrimitive(TGfxPrimitive primitive, int32_t vertexCount,
                                                   int32_t primitiveCount, const uint16_t* indices,
                                                   const void* vertices, int32_t stride)
{
    if (!vertices || !indices || primitiveCount <= 0 || vertexCount <= 0 || stride <= 0)
        return kGfxErrInvalidCall;
    // Every index must name a vertex of the set.
    const int32_t indexCount = VertexCountOf(primitive, primitiveCount);
    // With a vertexCount of 4, index 3 passes and index 4 refuses the whole draw. This runs before
    // counting, so a refused draw shows up neither in the counter nor in the list.
    for (int32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return kGfxErrInvalidCall;
    Count(Call::Draw);
    Record(primitive, primitiveCount, vertexCount, stride, vertices, indices, indexCount);
    return kGfxOk;
}

// Expects arguments the two draw methods have already checked. Vertices and indices are copied, so
// the caller may reuse its memory as soon as the draw returns.
void TNullGraphicsDevice::Record(TGfxPrimitive primitive, int32_t primitiveCount, int32_t vertexCount,
                                 int32_t stride, const void* vertices, const uint16_t* indices, int32_t indexCount)
{
    // Made in place: a draw carries every device state, too much to copy once more into the list.
    TDraw& draw = m_draws.emplace_back();
    draw.primitive = primitive;
    draw.primitiveCount = primitiveCount;
    draw.vertexCount = vertexCount;
    draw.indexCount = indexCount;
    draw.stride = stride;
    draw.format = m_format;
    draw.fillMode = GetRenderState(TGfxRenderState::FillMode);
    // Only the pointer is recorded: the pixels are not copied, and it can be followed only while
    // the texture lives.
    draw.texture = m_textures[0];
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // Four vertices of stride 32 give 128 bytes. The widening comes before the product, so a large
    // draw does not overflow 32 bits.
    draw.vertexBytes.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    if (indices)
        draw.indices.assign(indices, indices + indexCount);
    std::copy(std::begin(m_renderStates), std::end(m_renderStates), draw.renderStates);
    // Only stage 0 goes into the record; a texture or state set on a higher stage does not appear
    // in it.
    std::copy(std::begin(m_stageStates[0]), std::end(m_stageStates[0]), draw.stageStates);
    std::copy(std::begin(m_samplerStates[0]), std::end(m_samplerStates[0]), draw.samplerStates);
    std::memcpy(draw.transforms, m_transforms, sizeof(m_transforms));
    draw.viewport = m_viewport;
    std::copy(std::begin(m_scissor), std::end(m_scissor), draw.scissor);
}

TGraphicsTexture* TNullGraphicsDevice::CreateTexture(int32_t width, int32_t height, bool renderTarget,
                                                     uint32_t* result)
{
    return MakeTexture(renderTarget ? TGraphicsTexture::Kind::RenderTarget : TGraphicsTexture::Kind::Plain,
                       width, height, 1, result);
}

TGraphicsTexture* TNullGraphicsDevice::CreateMipmappedTexture(int32_t width, int32_t height, uint32_t* result)
{
    // Only level 0 is kept: nothing samples the smaller levels here.
    return MakeTexture(TGraphicsTexture::Kind::Plain, width, height, GfxMipmapLevelCount(width, height),
                       result);
}

// All creations end here. The size is judged first, so a request with a bad size does not use up
// one of the simulated failures: after FailTextureCreations(2), two well-sized requests fail and
// the third succeeds, however many bad sizes come between. result may be null; otherwise it is
// written on success as well as on failure.
TGraphicsTexture* TNullGraphicsDevice::MakeTexture(TGraphicsTexture::Kind kind, int32_t width, int32_t height,
                                                   int32_t levelCount, uint32_t* result)
{
    uint32_t outcome = kGfxOk;
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        outcome = kGfxErrInvalidCall;
    else if (m_textureCreationFails)
        outcome = kGfxErrOutOfVideoMemory;
    else if (m_failingCreations > 0)
    {
        --m_failingCreations;
        outcome = kGfxErrOutOfVideoMemory;
    }
    if (result)
        *result = outcome;
    if (outcome != kGfxOk)
        return nullptr;
    ++m_liveTextures;
    auto* texture = new TMemoryTexture(kind, width, height, levelCount);
    // Balanced by CountDestroyed in DestroyTexture, as the live count above is by its decrement
    // there.
    CountCreated(*texture);
    return texture;
}

TGraphicsTexture* TNullGraphicsDevice::CreateCubeTexture(int32_t edge, uint32_t* result)
{
    return MakeTexture(TGraphicsTexture::Kind::Cube, edge, edge, 1, result);
}

void TNullGraphicsDevice::DestroyTexture(TGraphicsTexture* texture)
{
    if (!texture)
        return;
    // One texture can be bound to several stages, so the loop goes through all of them; a binding
    // left behind would put a dangling pointer into the next draw record.
    for (auto& bound : m_textures)
        if (bound == texture)
            bound = nullptr;
    // Without a target, reads and sizes refer to the back buffer again. The viewport is not reset
    // here, as it is in SetRenderTarget.
    if (m_renderTarget == texture)
        m_renderTarget = nullptr;
    --m_liveTextures;
    // Must come before the delete, because it is given the texture itself.
    CountDestroyed(*texture);
    delete texture;
}

uint32_t TNullGraphicsDevice::UploadTexture(TGraphicsTexture* texture, int32_t face, int32_t x, int32_t y,
                                            int32_t width, int32_t height, const uint8_t* pixels,
                                            int32_t pitch)
{
    auto* memory = static_cast<TMemoryTexture*>(texture);
    const int32_t faces =
        texture && texture->GetKind() == TGraphicsTexture::Kind::Cube ? kGfxCubeFaceCount : 1;
    // The rectangle must lie wholly inside the texture; nothing is clipped. An empty one passes,
    // copies nothing and still counts as an upload.
    if (!memory || !pixels || face < 0 || face >= faces || x < 0 || y < 0 || width < 0 || height < 0 ||
        x + width > texture->GetWidth() || y + height > texture->GetHeight() ||
        pitch < width * kNullBytesPerPixel)
        return kGfxErrInvalidCall;
    // Row by row, because the source may be padded: 10 pixels at a pitch of 64 copy 40 bytes and
    // skip 24. The target rows are as wide as the texture, not as the rectangle.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(memory->Row(face, y + row) + static_cast<size_t>(x) * kNullBytesPerPixel,
                    pixels + static_cast<size_t>(row) * pitch, static_cast<size_t>(width) * kNullBytesPerPixel);
    CountUploaded(width, height);
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::ReadTexture(TGraphicsTexture* texture, uint8_t* pixels, int32_t pitch)
{
    auto* memory = static_cast<TMemoryTexture*>(texture);
    // A cube is refused because there is no argument to choose a face; GetTexturePixels reads
    // those.
    if (!memory || !pixels || texture->GetKind() == TGraphicsTexture::Kind::Cube ||
        pitch < texture->GetWidth() * kNullBytesPerPixel)
        return kGfxErrInvalidCall;
    for (int32_t row = 0; row < texture->GetHeight(); ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * pitch, memory->Row(0, row),
                    static_cast<size_t>(texture->GetWidth()) * kNullBytesPerPixel);
    return kGfxOk;
}

// Null selects the back buffer. The viewport is reset on each accepted call, even for the target
// already set, so a caller's own viewport has to be set afterwards.
uint32_t TNullGraphicsDevice::SetRenderTarget(TGraphicsTexture* target)
{
    if (target && !target->IsRenderTarget())
        return kGfxErrInvalidCall;
    Count(Call::RenderTarget);
    m_renderTarget = target;
    // A new target is drawn whole until a viewport says otherwise.
    m_viewport = TGfxViewport{0,
                              0,
                              target ? target->GetWidth() : m_backBufferWidth,
                              target ? target->GetHeight() : m_backBufferHeight,
                              0.0f,
                              1.0f};
    return kGfxOk;
}

uint32_t TNullGraphicsDevice::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* pixels,
                                         int32_t pitch)
{
    // The bounds are those of whatever is drawn to now, so the same rectangle may be valid for the
    // back buffer and refused for a smaller render target.
    int32_t targetWidth = m_backBufferWidth;
    int32_t targetHeight = m_backBufferHeight;
    if (m_renderTarget)
    {
        targetWidth = m_renderTarget->GetWidth();
        targetHeight = m_renderTarget->GetHeight();
    }
    if (!pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > targetWidth ||
        y + height > targetHeight || pitch < width * kNullBytesPerPixel)
        return kGfxErrInvalidCall;
    // Nothing is rasterised: a render target gives what was uploaded into it, the back buffer black.
    for (int32_t row = 0; row < height; ++row)
    {
        // Only width * 4 bytes of each output row are written; padding up to the pitch keeps its
        // old content.
        uint8_t* out = pixels + static_cast<size_t>(row) * pitch;
        if (m_renderTarget)
            std::memcpy(out,
                        static_cast<TMemoryTexture*>(m_renderTarget)->Row(0, y + row) +
                            static_cast<size_t>(x) * kNullBytesPerPixel,
                        static_cast<size_t>(width) * kNullBytesPerPixel);
        else
            std::memset(out, 0, static_cast<size_t>(width) * kNullBytesPerPixel);
    }
    return kGfxOk;
}

std::unique_ptr<TGraphicsDevice> CreateNullGraphicsDevice()
{
    return std::make_unique<TNullGraphicsDevice>();
}

} // namespace KW50
