/*
 * Draws the director's debug overlays on the Earth view: a white square with a text label at alien
 * bases, and whatever each active mission draws of itself. The base overlay reads its positions
 * from the current game's base records and draws nothing without a game or a renderer.
 */
#include "game/airtraffic/AlienDirector.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TTextGraphic.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/EarthView.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAlienBaseLabel[] = "Alien base";
// The square drawn at a base, and how far the label stays left of and above it.
constexpr int32_t kBaseSquareHalf = 2;
constexpr int32_t kLabelGap = 5;
// Points at the view's edge (or off it to the top or left) are not marked.
constexpr int32_t kFirstMarkedPixel = 1;

} // namespace

void AlienDirector::DrawAlienBaseDebug(EarthView& view)
{
    const Game* game = GetCurrentGame();
    TRenderer* renderer = TRenderer::GetInstance();
    if (!game || !renderer)
        return;
    // Made on the first draw and kept by the director, so later frames only measure and draw it.
    if (!m_alienBaseText)
        m_alienBaseText = AlienMission::MakeDebugText(str(kAlienBaseLabel), 0);
    TRect label;
    m_alienBaseText->MeasureText(label, 1.0f);
    TScoped2d scope;
    for (const AlienCorporations::AlienBaseRecord& base : game->alienCorporations.alienBases)
    {
        const TPoint at = view.MapToScreen(base.x, base.y);
        if (at.x <= kFirstMarkedPixel || at.y <= kFirstMarkedPixel)
            continue;
        renderer->FillRect(TRect(at.x - kBaseSquareHalf, at.y - kBaseSquareHalf, at.x + kBaseSquareHalf,
                                 at.y + kBaseSquareHalf),
                           TColor(1.0f, 1.0f, 1.0f, 1.0f));
        // The label's lower right corner sits up and left of the base: for a base at (100, 80)
        // that is (95, 75), and a label 60 wide and 12 high starts at (35, 63).
        const float right = static_cast<float>(at.x - kLabelGap);
        const float bottom = static_cast<float>(at.y - kLabelGap);
        m_alienBaseText->Draw(TVec2(right - static_cast<float>(label.right - label.left),
                                    bottom - static_cast<float>(label.bottom - label.top)),
                              -1, 1.0f, 1.0f, nullptr);
    }
}

void AlienDirector::DrawMissionDebug(float, EarthView& view)
{
    // The index is the mission's place in the active list, so it drops when an earlier mission is
    // removed. Pending missions are not drawn.
    for (size_t index = 0; index < activeMissions.size(); ++index)
        activeMissions[index]->DrawDebugInfo(&view, static_cast<int32_t>(index));
}

} // namespace Skarvelans
