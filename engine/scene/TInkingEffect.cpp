#include "engine/scene/TInkingEffect.h"

#include "core/effect.pb.h"
#include "engine/foundation/TMat4.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawCache.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "engine/render/TSilhouette.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/MessageConversions.h"

namespace KW50
{

namespace
{

// The ink is a flat colour: no highlight.
constexpr float kInkPower = 0.0f;
// The outline triangles are already in pixels of the viewport, with depth 0..1.
constexpr float kOutlineNear = 0.0f;
constexpr float kOutlineFar = 1.0f;

} // namespace

TEffect::TClassId TInkingEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TInkingEffect::ClassId);
}

TInkingEffect::TInkingEffect()
{
    TBasicEffect::SetDefaults();
}

TInkingEffect::TInkingEffect(const TInkingEffect& other) = default;

TInkingEffect::~TInkingEffect() = default;

const char* TInkingEffect::GetClassName() const
{
    return "TInkingEffect";
}

bool TInkingEffect::IsKindOf(TClassId id) const
{
    return id == ClassId() || T3dEffect::IsKindOf(id);
}

bool TInkingEffect::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TEffect> TInkingEffect::Clone() const
{
    return std::shared_ptr<TEffect>(new TInkingEffect(*this));
}

bool TInkingEffect::Apply(RendererImpl& device, TRendererState& state)
{
    // Compared before they are replaced, so that an unchanged ink colour does not flush the batch.
    TMaterial ink;
    ink.diffuse = m_inkColor;
    ink.ambient = m_inkColor;
    ink.specular = m_inkColor;
    ink.emissive = m_inkColor;
    ink.power = kInkPower;
    SetMaterial(ink);
    SetAmbientColor(m_inkColor);
    SetHasAmbient(true);
    T3dEffect::Apply(device, state);
    device.SetRenderMode(kRenderModeFlat);
    device.SetCullMode(kCullNone);
    return false;
}

void TInkingEffect::Draw(TRendererState& state, int32_t, const TVertexSet& vertices, const uint16_t* indices,
                         int32_t indexCount)
{
    TRenderer* renderer = TRenderer::GetExisting();
    // The outline is found from positions and normals, which only lit vertices carry; other layouts would
    // be read past their end.
    if (!renderer || vertices.GetFormat() != kVertexFormatLit || vertices.GetCount() <= 0 || !state.drawCache)
        return;
    TSilhouette silhouette(m_inkWidth, m_inkColor);
    int32_t outlineCount = 0;
    const TVertexColoured* outline =
        silhouette.Build(static_cast<const TVertexLit*>(vertices.GetData()), vertices.GetCount(), indices,
                         indexCount, &outlineCount);
    if (!outline || outlineCount <= 0)
        return;
    const TVertexSet triangles(outline, outlineCount, kVertexFormat2d);

    const TMat4 world = renderer->GetWorldTransform();
    const TMat4 view = renderer->GetViewTransform();
    const TMat4 projection = renderer->GetProjectionTransform();
    const TRect& viewport = renderer->GetViewport();
    TMat4 pixels;
    pixels.SetOrtho(0.0f, static_cast<float>(viewport.right - viewport.left),
                    static_cast<float>(viewport.bottom - viewport.top), 0.0f, kOutlineNear, kOutlineFar);
    const TMat4 identity;
    renderer->SetWorldTransform(identity);
    renderer->SetViewTransform(identity);
    renderer->SetProjectionTransform(pixels);
    state.drawCache->Add(kPrimitiveTriangleList, triangles);
    // Each setter draws the batch first, so the outline is drawn under the pixel projection.
    renderer->SetWorldTransform(world);
    renderer->SetViewTransform(view);
    renderer->SetProjectionTransform(projection);
}

void TInkingEffect::Save(KwProtoBuf::Effect& message) const
{
    T3dEffect::Save(message);
    KwProtoBuf::InkingEffect& part = *message.mutable_inking_effect();
    part.set_ink_width(m_inkWidth);
    ColorToMessage(m_inkColor, *part.mutable_ink_color());
}

void TInkingEffect::Load(const str& scenePath, const KwProtoBuf::Effect& message)
{
    T3dEffect::Load(scenePath, message);
    // The 3D part comes from the enclosing message's effect3d; the inking part's own copy is not read.
    const KwProtoBuf::InkingEffect& part = message.inking_effect();
    m_inkWidth = part.ink_width();
    m_inkColor = MessageToColor(part.ink_color());
}

std::shared_ptr<TInkingEffect> NewInkingEffect()
{
    return std::make_shared<TInkingEffect>();
}

} // namespace KW50
