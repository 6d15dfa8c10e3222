#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kDrawDegreesToRadians = 0.017453292f;
constexpr float kMetresPerKm = 1000.0f;
constexpr int32_t kHitCircleTriangles = 36;
constexpr float kHitCircleStepDegrees = 10.0f;
constexpr uint32_t kHitCircleColour = 0x400000ffu;
constexpr TColor kViewFrameColour{30.0f / 255.0f, 125.0f / 255.0f, 29.0f / 255.0f, 1.0f};

uint32_t PackConfigColour(const GameConfig::AirCombatColour& c)
{
    return TColor32(static_cast<unsigned>(c.red), static_cast<unsigned>(c.green),
                    static_cast<unsigned>(c.blue), static_cast<unsigned>(c.alpha))
        .value;
}

TVertexColoured DrawVertex(float x, float y, uint32_t colour)
{
    return TVertexColoured{x, y, 0.0f, colour, 0.0f, 0.0f};
}

} // namespace

void AirCombat::Draw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    if (!renderer->IsIn2d())
        return;
    TRect clip = m_viewRect;
    const TRect screen = GetScreenRectCopy();
    clip.left += screen.left;
    clip.right += screen.left;
    clip.top += screen.top;
    clip.bottom += screen.top;
    renderer->PushClipRect(clip);
    const TMat4 previous = renderer->GetWorldTransform();
    const std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();

    // The grid is a square from the view's corner; the view transform zooms and pans it.
    TMat4 gridTransform;
    gridTransform.Translate(
        TVec3(static_cast<float>(m_viewRect.left), static_cast<float>(m_viewRect.top), 0.0f));
    renderer->SetWorldTransform(gridTransform * m_viewTransform);
    effect->SetTexture(m_whiteTexture);
    if (!m_gridVertices.empty())
        renderer->DrawVertices(kPrimitiveLineList, TVertexSet(m_gridVertices.data(),
                                                              static_cast<int32_t>(m_gridVertices.size())));

    renderer->SetWorldTransform(m_viewTransform);
    for (const auto& combatant : m_simulation->combatants)
        if (combatant->IsFighting())
            DrawWeaponArcs(*combatant);
    if (GetGameShell().game.GetConfig().debugACHitCircles)
        for (const auto& combatant : m_simulation->combatants)
            DrawHitCircle(*combatant);

    renderer->SetWorldTransform(previous);
    renderer->PopClipRect();
    if (entered)
        renderer->End2d();
}

void AirCombat::DrawAfterChildren()
{
    TRenderer* renderer = TRenderer::GetInstance();
    const TRect& v = m_viewRect;
    for (const TRect& edge :
         {TRect(v.left, v.top, v.right, v.top + 1), TRect(v.left, v.bottom - 1, v.right, v.bottom),
          TRect(v.left, v.top, v.left + 1, v.bottom), TRect(v.right - 1, v.top, v.right, v.bottom)})
        renderer->FillRect(edge, kViewFrameColour);
}

TVec2 AirCombat::ViewPosition(const AirCombatant& combatant) const
{
    const float pxPerKm = m_simulation->pixelsPerKm;
    return TVec2(static_cast<float>(m_viewRect.left) + combatant.position.x * pxPerKm,
                 static_cast<float>(m_viewRect.top) + combatant.position.y * pxPerKm);
}

void AirCombat::DrawSector(const TVec2& centre, float radius, float fromAngle, float stepAngle,
                           int32_t triangles, uint32_t colour)
{
    for (int32_t i = 0; i < triangles; ++i)
    {
        const float from = fromAngle + static_cast<float>(i) * stepAngle;
        const float to = from + stepAngle;
        m_sectorVertices[static_cast<size_t>(3 * i)] = DrawVertex(centre.x, centre.y, colour);
        m_sectorVertices[static_cast<size_t>(3 * i + 1)] =
            DrawVertex(centre.x + radius * std::cos(from), centre.y + radius * std::sin(from), colour);
        m_sectorVertices[static_cast<size_t>(3 * i + 2)] =
            DrawVertex(centre.x + radius * std::cos(to), centre.y + radius * std::sin(to), colour);
    }
    TRenderer::GetInstance()->DrawVertices(kPrimitiveTriangleList,
                                           TVertexSet(m_sectorVertices.data(), 3 * triangles));
}

void AirCombat::DrawWeaponArcs(const AirCombatant& combatant)
{
    const GameConfig& config = GetGameShell().game.GetConfig();
    const uint32_t colour = PackConfigColour(combatant.isPlayer ? config.AirCombatPlayerRangeColour
                                                                : config.AirCombatEnemyRangeColour);
    const float heading = std::atan2(combatant.heading.y, combatant.heading.x);
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = combatant.airplane->GetWeaponSlot(slot);
        if (!weapon || !weapon->arcVisible || weapon->firingArc <= 0)
            continue;
        // One triangle per degree; the buffer holds a whole circle.
        const int32_t triangles = std::min(2 * weapon->firingArc, kSectorVertexCount / 3);
        const float radius = static_cast<float>(weapon->range) * m_simulation->pixelsPerKm / kMetresPerKm;
        DrawSector(ViewPosition(combatant), radius,
                   heading - static_cast<float>(weapon->firingArc) * kDrawDegreesToRadians,
                   kDrawDegreesToRadians, triangles, colour);
    }
}

void AirCombat::DrawHitCircle(const AirCombatant& combatant)
{
    const float radius = combatant.SizeMetres() / (2.0f * kMetresPerKm) * m_simulation->pixelsPerKm;
    DrawSector(ViewPosition(combatant), radius, 0.0f, kHitCircleStepDegrees * kDrawDegreesToRadians,
               kHitCircleTriangles, kHitCircleColour);
}

} // namespace Skarvelans
