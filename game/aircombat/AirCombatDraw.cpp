/*
 * Paints the air combat view from the simulation's combatants, projectiles, explosions and
 * selection. Draw works from back to front: the grid and the weapon sectors go through the
 * renderer's world transform, while the later pictures and texts are placed one by one in screen
 * pixels, using the m_drawOrigin that Draw sets before them. Aircraft labels are matched to the
 * combatants by index, so CreateLabels has to run again when that list changes. Sectors share one
 * vertex buffer, and missile labels and projectile sprites are kept between frames.
 */
#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kDrawDegreesToRadians = 0.017453292f;
// Weapon ranges and aircraft sizes are in metres, positions in km; both lengths are divided by
// this before pixelsPerKm applies.
constexpr float kMetresPerKm = 1000.0f;
// Must stay in step with the step angle below: 36 triangles of 10 degrees close the full circle.
constexpr int32_t kHitCircleTriangles = 36;
constexpr float kHitCircleStepDegrees = 10.0f;
constexpr uint32_t kHitCircleColour = 0x400000ffu;
constexpr TColor kViewFrameColour{30.0f / 255.0f, 125.0f / 255.0f, 29.0f / 255.0f, 1.0f};
constexpr TColor kViewBackgroundColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr TColor kDrawWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The aircraft and projectile pictures are drawn at a third of their size at zoom 1.
constexpr float kPictureZoomDivisor = 3.0f;
// Status labels switch to their long form from this zoom on; missiles show their labels from it too.
constexpr float kLongLabelZoom = 2.0f;
// Appended to the string key below the long-label zoom, so AC.UFOSTAT becomes AC.UFOSTAT_SHORT;
// both keys need an entry in the string table.
constexpr char kShortLabelSuffix[] = "_SHORT";
constexpr char kLabelFont[] = "fonts/skarvelans.mvec";
// Holds the place of a text until the label's first SetText, which comes before the label is
// drawn.
constexpr char kLabelPlaceholder[] = "undefined";
constexpr int32_t kStatusLabelWidth = 250;
constexpr int32_t kMissileLabelWidth = 200;
constexpr int32_t kLabelHeight = 100;
constexpr int32_t kLabelSize = 10;
constexpr TColor kPlayerLabelColour{0.08f, 0.84f, 0.02f, 1.0f};
constexpr TColor kUfoLabelColour{0.81f, 0.0f, 0.0f, 1.0f};
constexpr TColor kDownLabelColour{0.5f, 0.5f, 0.5f, 1.0f};
// A UFO's attacker dots stand this many pixels below the bottom of its status label.
constexpr float kMarkGap = 10.0f;
constexpr char kAttackerMarkOpen[] = "<b><outline color='ce0000' size='2'>";
constexpr char kAttackerDot[] = " .";
constexpr char kAttackerMarkClose[] = "</outline></b>";
// The order in which UpdateStatusLabel fills them is what the localized strings rely on: name,
// fuel percent, hull percent, speed, damage percent, damage word.
constexpr int32_t kStatusArguments = 6;
// Six thresholds separate seven words; the index one past the last threshold means undamaged.
constexpr int32_t kDamageLevels = 6;
// The damage words of the status line, from destroyed to undamaged.
constexpr const char* kDamageLevelLabels[kDamageLevels + 1] = {
    "Damage.Destroyed", "Damage.Critical", "Damage.Heavy",    "Damage.Medium",
    "Damage.Light",     "Damage.Minimal",  "Damage.Undamaged"};

// A roll squeezes the picture across its width by up to this share.
constexpr float kRollSqueeze = 0.7f;
// The hit flash runs from 1.0 to 1.2: full at first, then fading.
constexpr float kHitFlashFull = 1.0f;
constexpr float kHitFlashFade = 0.2f;

// Course lines: a dot every few pixels, the side's colour.
constexpr float kPathDotSpacing = 6.0f;
constexpr TColor kPlayerPathColour{0.08f, 0.84f, 0.02f, 0.25f};
constexpr TColor kUfoPathColour{0.81f, 0.0f, 0.0f, 0.75f};

// Explosions grow from nothing to a little more than the aircraft's selection size.
constexpr float kExplosionGrowth = 1.2f;
// Opacity is 2 minus this rate times the age, so an explosion is opaque up to age 0.5, half gone
// at 0.75 and invisible from 1.
constexpr float kExplosionFadeRate = 2.0f;
// The selection mark turns one radian every this many milliseconds, and is a little larger than the
// aircraft's selection size.
constexpr float kSelectionTurnMilliseconds = 200.0f;
constexpr float kSelectionGrowth = 1.2f;
constexpr std::string_view kHumanExplosionPicture = "aircraft/aircombat/explosion_human";
constexpr char kProjectileSpriteSuffix[] = "?mipmap";

uint32_t PackConfigColour(const GameConfig::AirCombatColour& c)
{
    return TColor32(static_cast<unsigned>(c.red), static_cast<unsigned>(c.green),
                    static_cast<unsigned>(c.blue), static_cast<unsigned>(c.alpha))
        .value;
}

// Texture coordinates stay at zero because these vertices are drawn with the white texture, which
// leaves the vertex colour to decide the result.
TVertexColoured DrawVertex(float x, float y, uint32_t colour)
{
    return TVertexColoured{x, y, 0.0f, colour, 0.0f, 0.0f};
}

// A texture may still be loading, so this is asked again at each use. The width test also protects
// callers that divide by the width to get their scale.
bool IsDrawable(const std::shared_ptr<TTexture>& texture)
{
    return texture && texture->GetState() == TAsset::kLoaded && texture->GetWidth() > 0;
}

// The turn that brings a picture drawn nose up onto the heading (x to the right, y down).
float PictureAngle(const TVec2& heading)
{
    // Up the screen, (0, -1), gives 0; to the right, (1, 0), gives a quarter turn. The weapon
    // sectors measure their angles from the x axis instead, so the two kinds of angle can't be
    // exchanged.
    return std::atan2(heading.x, -heading.y);
}

// A picture centred on the point, squeezed across by scaleX and along by scaleY before it turns.
void DrawPicture(TTexture& texture, const TVec2& at, float scaleX, float scaleY, float angle, float alpha,
                 const TColor& colour = kDrawWhite, int32_t blendMode = TDrawSpec::kKeepBlendMode)
{
    TDrawSpec spec(at, alpha, 1.0f, 0);
    // Scaling has to come before the rotation: the roll's squeeze then narrows the aircraft across
    // its own width, whatever its heading.
    spec.transform.Scale(scaleX, scaleY);
    spec.transform.Rotate(angle);
    spec.colour = colour;
    spec.blendMode = blendMode;
    texture.Draw(spec);
}

// The text drawn with the middle of its measured box at x and its top (or bottom) at y.
void DrawCentredText(TTextGraphic& text, float x, float y, bool bottomAtY, float opacity)
{
    TRect box;
    // The measured box need not begin at zero, so its offset is taken out as well. With x at 100
    // and a box from 2 to 42, left becomes 78 and the text covers 80 to 120.
    text.MeasureText(box, 1.0f);
    const float left = x - static_cast<float>(box.left + box.right) * 0.5f;
    const float top = bottomAtY ? y - static_cast<float>(box.bottom) : y - static_cast<float>(box.top);
    text.Draw(TVec2(left, top), -1, 1.0f, opacity, nullptr);
}

str FormatNumber(int32_t value)
{
    return str::Format("%d", value);
}

// Fills the arguments into the localized string; without a platform or a string table the
// missing-string marker is returned, so the caller always has a text to show.
str ExpandLabel(const str& label, const str* arguments, int32_t count)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->Expand(label, count, arguments) : str(kMissingStringMarker);
}

std::unique_ptr<TTextGraphic> MakeLabel(const str& text, int32_t width, const TColor& colour)
{
    return TTextGraphic::Create(text, width, kLabelHeight, 0, str(kLabelFont), kLabelSize, colour);
}

// The damage word's index: the first level whose threshold the lost share of the hull reaches.
int32_t DamageLevel(float health, const GameConfig& config)
{
    // The loop takes the first threshold that is reached, so the configured values must fall from
    // the first to the sixth. At 0.3 health the lost share is 0.7: a first threshold of 1.0 is
    // passed over and a second of 0.6 gives index 1, critical.
    const float thresholds[kDamageLevels] = {config.dmgLevelTreshold1, config.dmgLevelTreshold2,
                                             config.dmgLevelTreshold3, config.dmgLevelTreshold4,
                                             config.dmgLevelTreshold5, config.dmgLevelTreshold6};
    for (int32_t i = 0; i < kDamageLevels; ++i)
        if (1.0f - health >= thresholds[i])
            return i;
    return kDamageLevels;
}

} // namespace

// Builds one status and one mark label for each combatant, in the simulation's order, dropping the
// earlier set. The other methods find an aircraft's labels by that index alone.
void AirCombat::CreateLabels()
{
    m_labels.clear();
    for (const auto& combatant : m_simulation->combatants)
    {
        const TColor& colour = combatant->isPlayer ? kPlayerLabelColour : kUfoLabelColour;
        CombatantLabels labels;
        labels.status = MakeLabel(str(kLabelPlaceholder), kStatusLabelWidth, colour);
        // For a UFO this text is filler that stays until UpdateAttackerMarks writes the dots, so
        // that has to run before the labels are first seen. A player aircraft in panel slot 0 is
        // marked 1; one without a panel gets an empty mark.
        str mark("asd");
        if (combatant->isPlayer)
            mark = combatant->panelSlot >= 0 ? FormatNumber(combatant->panelSlot + 1) : str();
        labels.mark = MakeLabel(mark, kStatusLabelWidth, colour);
        m_labels.push_back(std::move(labels));
    }
}

// Rebuilds the whole text rather than adding to it, so a dot goes away when its attacker drops out
// or changes target. Two attackers give two dots between the markup tags, none gives just the
// tags. Call it after any change of a player aircraft's target or fighting state.
void AirCombat::UpdateAttackerMarks()
{
    const auto& combatants = m_simulation->combatants;
    for (size_t i = 0; i < combatants.size() && i < m_labels.size(); ++i)
    {
        const AirCombatant& ufo = *combatants[i];
        if (ufo.isPlayer)
            continue;
        str text(kAttackerMarkOpen);
        for (const auto& attacker : combatants)
            if (attacker->isPlayer && attacker->IsFighting() && attacker->target == &ufo)
                text += str(kAttackerDot);
        text += str(kAttackerMarkClose);
        m_labels[i].mark->SetText(text);
    }
}

// The aircraft is found by address, and one that isn't in the list changes nothing. The drawing
// code renews the status text each frame but sets no colour on these labels, so the grey isn't
// overwritten there.
void AirCombat::GreyLabels(const AirCombatant& combatant)
{
    const auto& combatants = m_simulation->combatants;
    for (size_t i = 0; i < combatants.size() && i < m_labels.size(); ++i)
        if (combatants[i].get() == &combatant)
        {
            m_labels[i].status->SetColor(kDownLabelColour);
            m_labels[i].mark->SetColor(kDownLabelColour);
        }
}

void AirCombat::Draw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    // Remembers whether 2D mode was begun here, so that the end of the method closes it only then
    // and leaves a caller's 2D pass open. If it can't be entered, nothing has been pushed yet and
    // returning is enough.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    if (!renderer->IsIn2d())
        return;
    const TRect screen = GetScreenRectCopy();
    // The view rectangle and the converted points are relative to the window; the passes below add
    // this corner to reach screen pixels, so it must be set before they run.
    m_drawOrigin = TVec2(static_cast<float>(screen.left), static_cast<float>(screen.top));
    TRect clip = m_viewRect;
    clip.left += screen.left;
    clip.right += screen.left;
    clip.top += screen.top;
    clip.bottom += screen.top;
    renderer->PushClipRect(clip);
    // Kept because the world transform is replaced several times below and the caller's has to be
    // back in place at the end.
    const TMat4 previous = renderer->GetWorldTransform();
    const std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();

    renderer->FillRect(clip, kViewBackgroundColour);
    // The sea and clouds far below stay put while the grid pans and zooms over them; without the picture the
    // view stays black.
    if (IsDrawable(m_backgroundTexture))
    {
        // Width and height are scaled separately, so the picture fills the view exactly even when
        // their proportions differ: a 1200 pixel wide picture in a 600 pixel wide view gets 0.5
        // across.
        const float viewW = static_cast<float>(clip.right - clip.left);
        const float viewH = static_cast<float>(clip.bottom - clip.top);
        DrawPicture(*m_backgroundTexture,
                    TVec2(static_cast<float>(clip.left) + viewW * 0.5f, static_cast<float>(clip.top) + viewH * 0.5f),
                    viewW / static_cast<float>(m_backgroundTexture->GetWidth()),
                    viewH / static_cast<float>(m_backgroundTexture->GetHeight()), 0.0f, 1.0f);
    }
    // The grid is a square from the view's corner; the view transform zooms and pans it.
    TMat4 gridTransform;
    gridTransform.Translate(
        TVec3(static_cast<float>(m_viewRect.left), static_cast<float>(m_viewRect.top), 0.0f));
    renderer->SetWorldTransform(gridTransform * m_viewTransform);
    effect->SetTexture(m_whiteTexture);
    if (!m_gridVertices.empty())
        renderer->DrawVertices(kPrimitiveLineList, TVertexSet(m_gridVertices.data(),
                                                              static_cast<int32_t>(m_gridVertices.size())));

    // ViewPosition already adds the view's corner to the sector points, so the grid's extra
    // translation must not be applied here. The white texture set for the grid serves the sectors
    // too.
    renderer->SetWorldTransform(m_viewTransform);
    for (const auto& combatant : m_simulation->combatants)
        if (combatant->IsFighting())
            DrawWeaponArcs(*combatant);

    // From here on points are carried through the view transform one by one.
    renderer->SetWorldTransform(previous);
    // Lines come first so that the aircraft cover them; projectiles, explosions and the selection
    // marks then go on top in that order.
    DrawCourseLines();
    DrawMissileLines();
    const auto& combatants = m_simulation->combatants;
    // Fade is tested rather than IsFighting, so a destroyed aircraft stays in view with its labels
    // until it has faded out. The second bound guards against a combatant that has no labels yet.
    for (size_t i = 0; i < combatants.size() && i < m_labels.size(); ++i)
        if (combatants[i]->fade > 0.0f)
            DrawCombatant(*combatants[i], m_labels[i]);
    DrawProjectiles();
    DrawExplosions();
    DrawSelection();

    if (GetGameShell().game.GetConfig().debugACHitCircles)
    {
        // The circles are built from ViewPosition like the weapon sectors, so they need the view
        // transform and the white texture set once more after the picture passes.
        renderer->SetWorldTransform(m_viewTransform);
        effect->SetTexture(m_whiteTexture);
        for (const auto& combatant : m_simulation->combatants)
            DrawHitCircle(*combatant);
    }

    renderer->SetWorldTransform(previous);
    renderer->PopClipRect();
    if (entered)
        renderer->End2d();
}

// Goes through the list backwards, so the lines of earlier combatants end up over those of later
// ones. Waypoints take precedence over a target: an aircraft with an ordered route shows that
// route, and its target line returns once the route is empty.
void AirCombat::DrawCourseLines()
{
    const auto& combatants = m_simulation->combatants;
    for (auto it = combatants.rbegin(); it != combatants.rend(); ++it)
    {
        const AirCombatant& a = **it;
        if (!a.IsFighting())
            continue;
        // A UFO's course shows only while someone chases it.
        if (!a.isPlayer && std::none_of(combatants.begin(), combatants.end(), [&a](const auto& p)
                                        { return p->isPlayer && p->target == &a && p->waypoints.empty(); }))
            continue;
        if (!a.waypoints.empty())
        {
            // The route is drawn leg by leg, from the aircraft to the first waypoint and then
            // between neighbours, so the dots start afresh at every waypoint.
            DrawPathLine(a.position, a.isPlayer, a.waypoints.front(), false);
            for (size_t w = 1; w < a.waypoints.size(); ++w)
                DrawPathLine(a.waypoints[w - 1], a.isPlayer, a.waypoints[w], false);
        }
        else if (a.target)
        {
            // A player's line leads to the simulation's aim point for its target, a UFO's to where
            // its pursuers' courses cut its own. With neither waypoints nor target no line is
            // drawn.
            DrawPathLine(a.position, a.isPlayer,
                         a.isPlayer ? m_simulation->GetAimPoint(a) : PursuedCourseEnd(a), false);
        }
    }
}

// Intersects the UFO's heading line with each pursuer's line to its aim point and keeps the
// crossing farthest from the UFO. A UFO at (10, 10) heading (1, 0) and a pursuer at (20, 20)
// aiming at (20, 0) cross at (20, 10).
TVec2 AirCombat::PursuedCourseEnd(const AirCombatant& ufo) const
{
    TVec2 end = ufo.position;
    // Below any squared distance, so the first crossing is taken even when it lies on the UFO
    // itself. With no pursuer the UFO's own position is returned, which makes a line of no length
    // and so no dots.
    float farthest = -1.0f;
    for (const auto& p : m_simulation->combatants)
    {
        if (!p->isPlayer || p->target != &ufo || !p->waypoints.empty())
            continue;
        const TVec2 aim = m_simulation->GetAimPoint(*p);
        TVec2 crossing;
        if (!IntersectLines(ufo.position, ufo.position + ufo.heading, p->position, aim, crossing))
            crossing = aim;
        const TVec2 away = crossing - ufo.position;
        const float distance = away.x * away.x + away.y * away.y;
        if (distance > farthest)
        {
            farthest = distance;
            end = crossing;
        }
    }
    return end;
}

void AirCombat::DrawMissileLines()
{
    // A missile that has lost its target or shooter gets no line, since both are read for the end
    // point and the colour.
    for (const auto& p : m_simulation->projectiles)
        if (p->missile && p->target && p->shooter)
            DrawPathLine(p->position, p->shooter->isPlayer, p->target->position, true);
}

void AirCombat::DrawPathLine(const TVec2& from, bool isPlayer, const TVec2& to, bool missileLine)
{
    // The line is walked from its destination, so the dot with the special end picture sits
    // exactly there and any leftover gap falls at the aircraft or missile.
    const TVec2 start = WorldPointToScreen(to) + m_drawOrigin;
    const TVec2 run = WorldPointToScreen(from) + m_drawOrigin - start;
    const float length = std::sqrt(run.x * run.x + run.y * run.y);
    // A length of 100 pixels gives 16 dots, at 0 to 90 pixels from the destination. Anything
    // shorter than one spacing draws nothing, which also keeps the division by length below away
    // from zero.
    const auto dots = static_cast<int32_t>(std::floor(length / kPathDotSpacing));
    if (dots <= 0)
        return;
    TColor colour = isPlayer ? kPlayerPathColour : kUfoPathColour;
    if (missileLine)
        colour.a *= GetGameShell().game.GetConfig().projectileAlphaMod;
    const TVec2 step = run * (kPathDotSpacing / length);
    for (int32_t i = 0; i < dots; ++i)
    {
        const std::shared_ptr<TTexture>& dot = i == 0 ? m_headingTargetTexture : m_headingPathTexture;
        if (IsDrawable(dot))
            DrawPicture(*dot, start + step * static_cast<float>(i), 1.0f, 1.0f, 0.0f, colour.a, colour);
    }
}

void AirCombat::UpdateStatusLabel(const AirCombatant& a, TTextGraphic& label) const
{
    const Airplane& airplane = *a.airplane;
    const Game& game = GetGameShell().game;
    const GameConfig& config = game.GetConfig();
    // A player's aircraft, an overkilled one and a UFO that spawns no crash site share the first
    // text. For other UFOs the region decides: the second text over land, the third at sea.
    if (!a.alive)
    {
        const char* down = "AC.DESTROYEDSTAT2";
        if (airplane.overkilled || a.isPlayer || !airplane.spawnCrashsite)
            down = "AC.DESTROYEDSTAT1";
        else if (m_regionIndex < 0)
            down = "AC.DESTROYEDSTAT3";
        label.SetText(FormatLocalizedText(str(down), airplane.GetDisplayName()));
        return;
    }
    // A UFO's full hull depends on the difficulty, so its share has to be taken from the scaled
    // value: a maximum of 200 at factor 1.5 makes 300, and a hull of 150 is then 50 percent. The
    // clamp keeps the index inside the table.
    const float factor =
        a.isPlayer ? 1.0f : config.ufoHealth[std::clamp(game.difficulty, 0, kDifficultyCount - 1)];
    const float full = static_cast<float>(airplane.maxHull) * factor;
    // A full hull of zero counts as no health, which avoids the division.
    const float health = full > 0.0f ? airplane.hull / full : 0.0f;
    str name(a.isPlayer ? "AC.PLAYERSTAT" : "AC.UFOSTAT");
    if (m_zoom < kLongLabelZoom)
        name += str(kShortLabelSuffix);
    // Rounding up keeps a sliver of fuel or hull from reading 0. Hull and damage are rounded
    // separately, so at 99.5 percent health they read 100 and 1 and need not add up to 100.
    const str arguments[kStatusArguments] = {
        airplane.GetDisplayName(),
        FormatNumber(static_cast<int32_t>(std::ceil(airplane.GetFuelFraction() * 100.0f))),
        FormatNumber(static_cast<int32_t>(std::ceil(health * 100.0f))),
        FormatNumber(static_cast<int32_t>(std::floor(airplane.currentSpeed))),
        FormatNumber(static_cast<int32_t>(std::ceil(100.0f - health * 100.0f))),
        FormatLocalizedText(str(kDamageLevelLabels[DamageLevel(health, config)]))};
    label.SetText(ExpandLabel(name, arguments, kStatusArguments));
}

void AirCombat::DrawCombatant(const AirCombatant& a, const CombatantLabels& labels)
{
    const Airplane& airplane = *a.airplane;
    const TVec2 at = WorldToScreen(a) + m_drawOrigin;
    // Zoom 3 shows the picture at its own size. The label distance below uses the same scale, so
    // texts keep clear of the aircraft at any zoom while their letters stay the same size.
    const float scale = m_zoom / kPictureZoomDivisor;
    const std::shared_ptr<TTexture>& picture = airplane.picture;
    const bool drawable = IsDrawable(picture);

    UpdateStatusLabel(a, *labels.status);
    const float half = static_cast<float>(airplane.selectionSize) * scale * 0.5f;
    if (a.isPlayer)
    {
        // A player's status hangs below the aircraft and a UFO's stands above it.
        DrawCentredText(*labels.status, at.x, at.y + half, false, a.fade);
        // The number sits off the picture's upper left corner.
        const TVec2 corner = drawable ? at - TVec2(static_cast<float>(picture->GetWidth()),
                                                   static_cast<float>(picture->GetHeight())) *
                                                 (scale * 0.5f)
                                      : at;
        TRect box;
        labels.mark->MeasureText(box, 1.0f);
        // The box's lower right corner is laid on the picture's corner; when the picture can't be
        // drawn, the aircraft's centre takes that place.
        labels.mark->Draw(TVec2(corner.x - static_cast<float>(box.right), corner.y - static_cast<float>(box.bottom)),
                          -1, 1.0f, a.fade, nullptr);
    }
    else
    {
        DrawCentredText(*labels.status, at.x, at.y - half, true, a.fade);
        DrawCentredText(*labels.mark, at.x, at.y - half + kMarkGap, false, a.fade);
    }

    // An overkilled aircraft is gone in its explosions.
    if (!drawable || airplane.overkilled)
        return;
    // The sine makes the roll start and end at full width: halfway through evadeLength it reaches
    // 1 and the picture shrinks to 0.3 of its width. The length test avoids a division by zero.
    float squeeze = 1.0f;
    const float rollLength = GetGameShell().game.GetConfig().evadeLength;
    if (a.evading && a.evadeTimeLeft > 0.0f && rollLength > 0.0f)
        squeeze = 1.0f - std::sin(std::numbers::pi_v<float> * a.evadeTimeLeft / rollLength) * kRollSqueeze;
    const float angle = PictureAngle(a.heading);
    DrawPicture(*picture, at, scale * squeeze, scale, angle, a.fade);
    if (a.hitFlash > 0.0f)
    {
        // A hitFlash of 1.1 gives half strength, 1.2 and above gives none, and values up to 1.0
        // are clamped to full.
        const float flash = std::clamp(1.0f - (a.hitFlash - kHitFlashFull) / kHitFlashFade, 0.0f, 1.0f);
        // The flash is the picture once more, added onto itself.
        DrawPicture(*picture, at, scale * squeeze, scale, angle, flash, kDrawWhite, kBlendAdditive);
    }
}

// Asks for the texture on a weapon's first projectile and keeps it by the weapon's address, so the
// weapon must stay at that address while the entry is in use. The returned reference survives
// later insertions because map elements don't move.
const std::shared_ptr<TTexture>& AirCombat::ProjectileSprite(const AircraftWeapon& weapon)
{
    auto found = m_projectileSprites.find(&weapon);
    if (found == m_projectileSprites.end())
        found = m_projectileSprites
                    .emplace(&weapon, GetModTexture(weapon.projImage + str(kProjectileSpriteSuffix)))
                    .first;
    return found->second;
}

void AirCombat::DrawProjectiles()
{
    const float scale = m_zoom / kPictureZoomDivisor;
    // Counted anew in each pass. The label list itself isn't shortened here, so entries past this
    // count still hold an older missile's text and must be ignored.
    m_missileLabelsShown = 0;
    for (const auto& p : m_simulation->projectiles)
    {
        const TVec2 at = WorldPointToScreen(p->position) + m_drawOrigin;
        const std::shared_ptr<TTexture>* sprite = p->weapon ? &ProjectileSprite(*p->weapon) : nullptr;
        float below = 0.0f;
        if (sprite && IsDrawable(*sprite))
        {
            DrawPicture(**sprite, at, scale, scale, PictureAngle(p->heading), p->colour.a, p->colour);
            below = static_cast<float>((*sprite)->GetHeight()) * scale * 0.5f;
        }
        if (!p->missile || m_zoom < kLongLabelZoom || !p->weapon)
            continue;
        // Labels are kept from frame to frame and handed to the missiles in their order.
        const size_t index = static_cast<size_t>(m_missileLabelsShown++);
        const TColor& colour = p->shooter && p->shooter->isPlayer ? kPlayerLabelColour : kUfoLabelColour;
        if (index >= m_missileLabels.size())
            m_missileLabels.push_back(MakeLabel(str(kLabelPlaceholder), kMissileLabelWidth, colour));
        TTextGraphic& label = *m_missileLabels[index];
        // A reused label may have belonged to the other side's missile in the last frame, so the
        // colour is set again along with the text.
        label.SetColor(colour);
        // Rounded up, so a missile shows 0% only when no range is left: 30 of 80 gives 38. A range
        // of zero shows 0 without dividing.
        const int32_t left = p->range > 0.0f ? static_cast<int32_t>(std::ceil(p->rangeLeft * 100.0f / p->range)) : 0;
        label.SetText(FormatLocalizedText(str("AC.PROJECTILESTAT"), FormatLocalizedText(p->weapon->name),
                                          FormatNumber(left) + str("%")));
        DrawCentredText(label, at.x, at.y + below, false, 1.0f);
    }
}

void AirCombat::DrawExplosions()
{
    for (const auto& e : m_simulation->explosions)
    {
        // The picture is compared by its text, not by its pointer; a null picture falls to the
        // ordinary explosion.
        const bool human = e->picture && std::string_view(e->picture) == kHumanExplosionPicture;
        const std::shared_ptr<TTexture>& picture = human ? m_humanExplosionTexture : m_explosionTexture;
        if (!IsDrawable(picture))
            continue;
        const float alpha = std::clamp(2.0f - kExplosionFadeRate * e->age, 0.0f, 1.0f);
        // Dividing by the picture's width makes the size independent of the texture: size 90 at
        // age 0.5 is 54 pixels wide, whatever the resolution. The view's zoom plays no part in
        // this formula.
        const float scale = e->size * e->age * kExplosionGrowth / static_cast<float>(picture->GetWidth());
        DrawPicture(*picture, WorldPointToScreen(e->position) + m_drawOrigin, scale, scale, 0.0f, alpha);
    }
}

void AirCombat::DrawSelection()
{
    // Taken from the engine clock and not from the fight, so the mark isn't tied to the fight's
    // speed; a full turn takes about 1.26 seconds.
    const float turn = -static_cast<float>(GetEngineMilliseconds()) / kSelectionTurnMilliseconds;
    for (const AirCombatant* a : m_simulation->selection)
    {
        if (IsDrawable(m_selectionTexture))
        {
            // Scaled like the aircraft picture, so the ring keeps fitting it: a selection size of
            // 60 gives 72 pixels at zoom 3. The target diamond below keeps its own size at any
            // zoom.
            const float scale = static_cast<float>(a->airplane->selectionSize) * kSelectionGrowth /
                                static_cast<float>(m_selectionTexture->GetWidth()) * m_zoom / kPictureZoomDivisor;
            DrawPicture(*m_selectionTexture, WorldToScreen(*a) + m_drawOrigin, scale, scale, turn, 1.0f);
        }
        if (a->target && a->target->IsFighting() && IsDrawable(m_targetDiamondTexture))
            DrawPicture(*m_targetDiamondTexture, WorldToScreen(*a->target) + m_drawOrigin, 1.0f, 1.0f, 0.0f,
                        1.0f);
    }
}

void AirCombat::DrawAfterChildren()
{
    TRenderer* renderer = TRenderer::GetInstance();
    const TRect& v = m_viewRect;
    // Four strips one pixel thick, lying inside the view rectangle, so the frame takes no room
    // from the panels around it.
    for (const TRect& edge :
         {TRect(v.left, v.top, v.right, v.top + 1), TRect(v.left, v.bottom - 1, v.right, v.bottom),
          TRect(v.left, v.top, v.left + 1, v.bottom), TRect(v.right - 1, v.top, v.right, v.bottom)})
        renderer->FillRect(edge, kViewFrameColour);
}

// Leaves out zoom, pan and the window's screen corner, so the result fits only vertices drawn
// under the view transform. With the view's left edge at 200 and 12 pixels per km, an aircraft at
// 10 km lies at 320.
TVec2 AirCombat::ViewPosition(const AirCombatant& combatant) const
{
    const float pxPerKm = m_simulation->pixelsPerKm;
    return TVec2(static_cast<float>(m_viewRect.left) + combatant.position.x * pxPerKm,
                 static_cast<float>(m_viewRect.top) + combatant.position.y * pxPerKm);
}

// Writes from the start of the shared buffer, so each sector is drawn before the next one
// overwrites it. The buffer must already hold three vertices per triangle, since it isn't enlarged
// here. As y points down, growing angles turn clockwise on the screen.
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
    // Measured from the x axis, as the cosine and sine in DrawSector expect.
    const float heading = std::atan2(combatant.heading.y, combatant.heading.x);
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = combatant.airplane->GetWeaponSlot(slot);
        if (!weapon || !weapon->arcVisible || weapon->firingArc <= 0)
            continue;
        // One triangle per degree; the buffer holds a whole circle.
        const int32_t triangles = std::min(2 * weapon->firingArc, kSectorVertexCount / 3);
        // A range of 50000 metres at 12 pixels per km makes a radius of 600 pixels, before the
        // view's zoom.
        const float radius = static_cast<float>(weapon->range) * m_simulation->pixelsPerKm / kMetresPerKm;
        // The firing arc is counted to either side of the nose: 30 starts the sector 30 degrees
        // before the heading and its 60 triangles end 30 degrees past it.
        DrawSector(ViewPosition(combatant), radius,
                   heading - static_cast<float>(weapon->firingArc) * kDrawDegreesToRadians,
                   kDrawDegreesToRadians, triangles, colour);
    }
}

void AirCombat::DrawHitCircle(const AirCombatant& combatant)
{
    // SizeMetres is used as a diameter, hence the 2: 600 metres is a radius of 0.3 km, or 3.6
    // pixels at 12 pixels per km.
    const float radius = combatant.SizeMetres() / (2.0f * kMetresPerKm) * m_simulation->pixelsPerKm;
    DrawSector(ViewPosition(combatant), radius, 0.0f, kHitCircleStepDegrees * kDrawDegreesToRadians,
               kHitCircleTriangles, kHitCircleColour);
}

} // namespace Skarvelans
