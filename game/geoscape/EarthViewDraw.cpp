/*
 * Draws the Earth map window: first the map with its shading, outlines and flight routes, then,
 * over the children, the radar ranges. Nothing but a text appears until the map is loaded; after
 * that the tiles are fetched, the map is measured and the camera is set, in that order, because
 * the later steps use the map's size and zoom. Tiles are laid out in map pixels and go through the
 * view transform, while the other pictures, lines and rings are placed with MapToScreen and scaled
 * by the zoom here. The wrap around east and west comes from drawing the same thing again one map
 * width to either side.
 */
#include "engine/foundation/FormatString.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/OutlinedLabelText.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr float kDegreesToRadians = 0.0174532924f;
// One step more than 360 degrees, so the last vertex pair lies on the first and closes the ring.
// Two vertices per step give the 722 of kRadarRingVertexCount; the two must change together.
constexpr int32_t kRingSteps = 361;
// 180 dots 2 degrees apart go round once and end at 358, so no dot falls on the first.
constexpr int32_t kDotStepDegrees = 2;
// The draw mode of the region outline.
constexpr int32_t kOutlineDrawMode = 2;
constexpr int32_t kHighestRadarLevel = 3;
// Offsets in map widths: the map and one neighbour on each side, so a view across the east or west
// edge sees the map go on.
constexpr int32_t kTileCopies[] = {-1, 0, 1};
constexpr int32_t kDaylightCopies = 2;

constexpr char kShowRadarRanges[] = "showRadarRanges";
constexpr char kObjectiveText[] = "objectiveText";
constexpr char kShowAlienBases[] = "AIDEBUG.ShowAlienBases";
constexpr char kShowMissions[] = "AIDEBUG.ShowMissions";
constexpr const char* kDebugLabels[] = {"aidebugna",  "aidebugca",  "aidebugsa", "aidebugeu", "aidebugsu",
                                        "aidebugnaf", "aidebugsaf", "aidebugme", "aidebugch", "aidebugau"};
// UpdateDebugValues uses one index for the label and the region, so the labels must match the
// regions in number and in order.
static_assert(std::size(kDebugLabels) == kRegionCount);

// The radar buffers are filled on every call and never reallocated; drawing is not re-entered.
TVertexColoured g_radarRing[EarthView::kRadarRingVertexCount];
TVertexColoured g_radarDots[EarthView::kRadarDotCount];

// Textures arrive from the background loader, so a pointer alone does not mean there is a picture
// to draw or a width to divide by.
bool IsLoaded(const std::shared_ptr<TTexture>& texture)
{
    return texture && texture->GetState() == TAsset::kLoaded;
}

// Null and windows of another class count as off, so a FindChild result can be passed in directly.
// The class test has to come before the cast.
bool IsToggledButton(TWindow* window)
{
    return window && window->IsKindOf(TButton::GetCreateFn()) && static_cast<TButton*>(window)->IsToggled();
}

// The centre is in view pixels. Scale comes before alpha here, but TDrawSpec takes alpha first.
void DrawTextureAt(TTexture& texture, const TVec2& centre, float scale, float alpha, const TColor& tint,
                   int32_t blendMode)
{
    TDrawSpec spec(centre, alpha, scale, 0);
    spec.colour = tint;
    spec.blendMode = blendMode;
    texture.Draw(spec);
}

} // namespace

// The size is shared by all views, the camera belongs to this one. Each early return also skips
// ResetView, so the camera is not placed on a size that was not measured.
void EarthView::MeasureMap()
{
    if (!IsMapMeasured())
    {
        // A missing tile would measure a narrower map; the standard size stays until every tile is there.
        if (m_tiles.size() < static_cast<size_t>(kTileCount) ||
            std::any_of(m_tiles.begin(), m_tiles.end(), [](const auto& tile) { return tile == nullptr; }))
            return;
        int32_t width = 0;
        int32_t height = 0;
        // The first row gives the width and the first column (tiles 0, 16, 32, 48, 64) the height.
        // This holds only if the tiles of a column share a width and those of a row a height.
        for (int32_t i = 0; i < kTileColumns; ++i)
            width += m_tiles[static_cast<size_t>(i)]->GetWidth();
        for (int32_t i = 0; i < kTileCount; i += kTileColumns)
            height += m_tiles[static_cast<size_t>(i)]->GetHeight();
        if (width <= 0 || height <= 0)
            return;
        SetMeasuredMapSize(width, height);
    }
    // The size is kept for the whole process, so a view made after an earlier one measured the map still
    // sets its own camera on it.
    if (!m_cameraSet)
        ResetView();
}

void EarthView::Draw()
{
    TRenderer* renderer = TRenderer::GetInstance();
    TRect client;
    GetClientRect(client);
    // Returning here also leaves the markers unrefreshed and the map unmeasured while there is no
    // map to place them on.
    if (!IsMapLoaded())
    {
        TScoped2d scope;
        renderer->FillRect(client, TColor(0.0f, 0.0f, 0.0f, 1.0f));
        const std::unique_ptr<TTextGraphic>& text = IsMapMissing() ? m_missingText : m_loadingText;
        if (text)
            text->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 1.0f, nullptr);
        return;
    }
    // Fetched once and kept. File numbers start at 1, so tile 0 is picture 01; the list runs row
    // by row, which MeasureMap and DrawMapTiles rely on.
    if (m_tiles.empty())
        for (int32_t i = 1; i <= kTileCount; ++i)
            m_tiles.push_back(m_mapAssets.GetTexture(str::Format("earth/8184geoscape_%02d.png?mipmap", i)));
    RefreshAircraftMarkers();
    RefreshWaypointMarkers();
    const GameConfig& config = Config();
    renderer->FillRect(client,
                       TColor(config.earthBGColorRed, config.earthBGColorGreen, config.earthBGColorBlue, 1.0f));
    // Needs the tiles fetched above, and must precede the drawing below: on the first draw it can
    // change both the map size and the camera.
    MeasureMap();

    TScoped2d scope;
    for (int32_t copy : kTileCopies)
        DrawMapTiles(copy);
    if (!m_gridVertices.empty())
        renderer->DrawVertices(kPrimitiveLineList,
                               TVertexSet(m_gridVertices.data(), static_cast<int32_t>(m_gridVertices.size())));
    // While a base site is being picked the map is shown without night, evenly lit.
    if (!m_buildBaseMode)
        DrawDaylight();
    // Drawn after the shading, so that the night does not darken the outlines.
    for (int32_t copy : kTileCopies)
        DrawRegionOverlays(copy, m_highlightedRegion);
    DrawFlightPaths();
    DrawBorderLines();
    UpdateDebugValues();
    UpdateObjectiveText();
}

void EarthView::DrawMapTiles(int32_t copy)
{
    const TMat3 view = ViewTransform();
    const auto width = static_cast<float>(Skarvelans::GetMapWidth());
    float x = 0.0f;
    float y = 0.0f;
    for (size_t i = 0; i < m_tiles.size(); ++i)
    {
        TTexture* tile = m_tiles[i].get();
        // The first tile of a row returns x to the left edge and moves y down by the height of the
        // tile before it, the last of the previous row.
        if (i > 0 && i % kTileColumns == 0)
        {
            x = 0.0f;
            y += m_tiles[i - 1] ? static_cast<float>(m_tiles[i - 1]->GetHeight()) : 0.0f;
        }
        if (!tile)
            continue;
        const auto tileWidth = static_cast<float>(tile->GetWidth());
        const auto tileHeight = static_cast<float>(tile->GetHeight());
        // A tile is placed by its centre, and the copy's shift is in map pixels, before any zoom.
        // On a map 8184 wide, a 512 wide tile at x 1024 in copy -1 has its centre at 1024 + 256 -
        // 8184 = -6904.
        TDrawSpec spec(TVec2(x + tileWidth / 2.0f + static_cast<float>(copy) * width, y + tileHeight / 2.0f), 1.0f,
                       1.0f, 0);
        // Translations sit in the matrices' third row, so the left factor acts first: the tile is
        // placed on the map, then the map is moved and zoomed into the view.
        spec.transform = spec.transform * view;
        tile->Draw(spec);
        x += tileWidth;
    }
}

// The date picks the picture and the time of day slides it sideways over the map.
void EarthView::DrawDaylight()
{
    const GameClock& clock = GetGameShell().game.clock;
    const std::shared_ptr<TTexture>& first = m_lightmaps.empty() ? nullptr : m_lightmaps[0];
    // Day 95 gives lightmap 9 and day 364 lightmap 36, the last one; the clamp keeps a day outside
    // the year within the list.
    const int32_t index = std::clamp(clock.dayOfYear / kDaysPerLightmap, 0, kLightmapCount - 1);
    const std::shared_ptr<TTexture>& lightmap = m_lightmaps.empty() ? nullptr : m_lightmaps[static_cast<size_t>(index)];
    if (!IsLoaded(first) || !IsLoaded(lightmap) || first->GetWidth() <= 0)
        return;
    const int32_t width = Skarvelans::GetMapWidth();
    const TPoint s = MapToScreen(width / 2, GetMapHeight() / 2);
    const float f = DayFraction(clock);
    const float z = GetZoom();
    // The first lightmap's width sets the scale for whichever one is drawn, so they must all be
    // equally wide. A picture 2046 wide on a map 8184 wide at zoom 0.5 gets 4 * 0.5 = 2.
    const float scale = static_cast<float>(width) / static_cast<float>(first->GetWidth()) * z;
    const float alpha = Config().lightmapAlpha;
    // The day's shift f lies between 0 and -1 and pulls the row left, so two copies a side are
    // needed where the tiles need one. With f = -0.75 the centres lie at -2.75, -1.75, -0.75, 0.25
    // and 1.25 map widths from the map's centre.
    for (int32_t i = -kDaylightCopies; i <= kDaylightCopies; ++i)
        lightmap->DrawAt(static_cast<float>(s.x) + (static_cast<float>(i) + f) * static_cast<float>(width) * z,
                         static_cast<float>(s.y), alpha, scale, 0.0f, 0);
}

// Each region picture spans the whole map, so all are drawn at the map's centre and stretched to
// its width; none needs a position of its own.
void EarthView::DrawRegionOverlays(int32_t copy, int32_t highlighted)
{
    const int32_t width = Skarvelans::GetMapWidth();
    const float z = GetZoom();
    const TPoint s = MapToScreen(width / 2, GetMapHeight() / 2);
    const TVec2 centre(static_cast<float>(s.x) + static_cast<float>(copy) * static_cast<float>(width) * z,
                       static_cast<float>(s.y));
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const Game& game = GetGameShell().game;
    // The index serves both the region masks and the game's continents, so the two must be in the
    // same order. The double bound covers a list of masks that is empty or short.
    for (size_t i = 0; i < m_regions.size() && i < static_cast<size_t>(kRegionCount); ++i)
    {
        const std::shared_ptr<TTexture>& lost = m_regions[i].GetLostImage();
        // The lost picture shows while the month-end relation is zero or below.
        if (game.continents[i].monthEndRelation > 0.0f || !IsLoaded(lost) || lost->GetWidth() <= 0)
            continue;
        DrawTextureAt(*lost, centre, static_cast<float>(width) / static_cast<float>(lost->GetWidth()) * z, 1.0f,
                      white, TDrawSpec::kKeepBlendMode);
    }
    if (highlighted < 0 || static_cast<size_t>(highlighted) >= m_regions.size())
        return;
    const RegionMask& region = m_regions[static_cast<size_t>(highlighted)];
    const std::shared_ptr<TTexture>& edges = region.GetEdgesImage();
    const std::shared_ptr<TTexture>& zoomEdges = region.GetEdgesZoomImage();
    // The two outlines are blended into each other, so neither is drawn until both are loaded. The
    // scale below comes from the plain one, so both must have the same width.
    if (!IsLoaded(edges) || !IsLoaded(zoomEdges) || edges->GetWidth() <= 0)
        return;
    // With a height fit of 0.25, zoom 0.625 gives p = 0.375 / 0.75 = 0.5, and both outlines are
    // drawn at half strength. A fit of 1 or more would make the divisor zero or negative, so p is
    // then 1.
    const float heightFit = GetHeightFitZoom();
    // 0 at the smallest zoom, 1 at zoom 1: the detailed outline fades in as the player zooms in.
    const float p = heightFit < 1.0f ? (z - heightFit) / (1.0f - heightFit) : 1.0f;
    const GameConfig& config = Config();
    const TColor tint(config.continentEdgeColorRed, config.continentEdgeColorGreen, config.continentEdgeColorBlue,
                      1.0f);
    const float scale = static_cast<float>(width) / static_cast<float>(edges->GetWidth()) * z;
    DrawTextureAt(*edges, centre, scale, 1.0f - p, tint, kOutlineDrawMode);
    DrawTextureAt(*zoomEdges, centre, scale, p, tint, kOutlineDrawMode);
}

// Aircraft are reached through their bases' lists; one that is in no base's list gets no route
// here.
void EarthView::DrawFlightPaths()
{
    const Game& game = GetGameShell().game;
    for (const Base* base : game.corporation.bases)
        for (const Airplane* airplane : base->airplanes)
            game.flightControl.DrawRoute(airplane, m_waypointMode, m_chosenAircraft);
}

void EarthView::DrawBorderLines()
{
    const GameConfig& config = Config();
    const TColor colour(config.earthBorderColorRed, config.earthBorderColorGreen, config.earthBorderColorBlue,
                        config.earthBorderColorAlpha);
    const TPoint s0 = MapToScreen(0, 0);
    const TPoint s1 = MapToScreen(Skarvelans::GetMapWidth(), GetMapHeight());
    const int32_t viewWidth = GetWidth();
    // The lines run one view width past the map on both sides, to cover the neighbouring copies
    // too. With s0.x = -300 in a view 1000 wide, -1300 becomes 0.
    const int32_t left = std::max(s0.x - viewWidth, 0);
    const int32_t right = std::max(s1.x + viewWidth, 0);
    TRenderer* renderer = TRenderer::GetInstance();
    // One pixel outside the map at the top and at the bottom. With the map's top edge at view y 0
    // both ends of the rectangle become 0, so the line has no height and vanishes.
    for (int32_t y : {s0.y - 1, s1.y + 1})
        renderer->FillRect(TRect(left, std::max(y, 0), right, std::max(y + 1, 0)), colour);
}

// The debug window is looked up on every draw, so it may come and go; without it nothing is done.
void EarthView::UpdateDebugValues()
{
    TWindow* debug = FindChild(kAiDebugWindowName, kUnlimitedDepth);
    if (!debug)
        return;
    const Game& game = GetGameShell().game;
    for (int32_t i = 0; i < kRegionCount; ++i)
    {
        TWindow* label = debug->FindChild(kDebugLabels[i], kUnlimitedDepth);
        if (label && label->IsKindOf(DottedLabel::GetCreateFn()))
            static_cast<DottedLabel*>(label)->SetRightText(FloatToStr(game.continents[i].relation));
    }
}

void EarthView::UpdateObjectiveText()
{
    // The search runs once, found or not: a text window added after the first full draw stays
    // unfilled unless the flag is cleared.
    if (!m_objectiveTextSought)
    {
        m_objectiveText = FindChild(kObjectiveText, kUnlimitedDepth);
        m_objectiveTextSought = true;
    }
    if (!m_objectiveText || !m_objectiveText->IsKindOf(TText::GetCreateFn()))
        return;
    const Corporation& corporation = GetGameShell().game.corporation;
    str text;
    // Build-base mode wins if both modes are on.
    if (m_buildBaseMode)
        text = OutlinedObjectiveText("Objectives.BuildBase");
    else if (m_waypointMode)
        text = OutlinedObjectiveText("Objectives.LaunchInterceptors");
    else
        text = OutlinedLabelText(corporation);
    static_cast<TText*>(m_objectiveText)->SetText(text);
}

void EarthView::DrawAfterChildren()
{
    // The rings and dots are drawn with the white texture; until it is loaded the debug drawings
    // below are skipped as well.
    if (!IsLoaded(m_whiteTexture))
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    TWindow* parent = GetParent();
    TWindow* radarButton = parent ? parent->FindChild(kShowRadarRanges, kUnlimitedDepth) : nullptr;
    float bandOffset = 0.0f;
    // Without this button in the parent there are no ranges and no site preview, since the
    // clipping is set up here.
    if (radarButton)
    {
        const TRect saved = renderer->GetViewport();
        const TPoint s0 = MapToScreen(0, 0);
        const TPoint s1 = MapToScreen(Skarvelans::GetMapWidth(), GetMapHeight());
        TRect screen;
        GetScreenRect(screen);
        // Clips to the map's height, one pixel inside each edge, so that rings near the top or
        // bottom do not spill past the map. The full width stays open for the wrapped copies.
        const TRect band(screen.left, screen.top + s0.y + 1, screen.right, screen.top + s1.y - 1);
        renderer->SetViewport(band);
        // Drawing counts y from the top of the viewport, so the helpers subtract this offset. With
        // both saved.top and screen.top at 40 and s0.y at 100, the band starts at 141 and the
        // offset is 101; the map's edge then falls at -1, just outside the band.
        bandOffset = static_cast<float>(band.top - saved.top);
        if (IsToggledButton(radarButton))
        {
            DrawBaseRadarRanges(bandOffset);
            DrawAircraftRadarRanges(bandOffset);
        }
        // Does not depend on the button being toggled: the preview shows in build-base mode even
        // with the ranges switched off.
        DrawBaseSitePreview(bandOffset);
        // The narrowed viewport must not outlast this block, or what is drawn next would be
        // clipped and shifted too.
        renderer->SetViewport(saved);
    }
    if (IsToggledButton(FindChild(kShowAlienBases, kUnlimitedDepth)))
        GetGameShell().game.alienDirector.DrawAlienBaseDebug(*this);
    if (IsToggledButton(FindChild(kShowMissions, kUnlimitedDepth)))
        GetGameShell().game.alienDirector.DrawMissionDebug(bandOffset, *this);
}

void EarthView::DrawBaseRadarRanges(float bandOffset)
{
    const Game& game = GetGameShell().game;
    const float chance = Config().radarDetectionChance;
    const int32_t width = Skarvelans::GetMapWidth();
    TScoped2d scope;
    for (const Base* base : game.corporation.bases)
    {
        // A strength above 3 counts as 3; a base with level 0 or below, or with a range of 0,
        // draws nothing.
        const int32_t level = std::min(base->radarStrength, kHighestRadarLevel);
        const float radius = game.GetRadarRange(level);
        if (level <= 0 || radius == 0.0f)
            continue;
        for (int32_t copy : kTileCopies)
        {
            // MapToScreen does not wrap, so adding whole map widths to x gives the place of the
            // neighbouring copy.
            const TPoint s = MapToScreen(base->position.x + copy * width, base->position.y);
            const TVec2 centre(static_cast<float>(s.x), static_cast<float>(s.y) - bandOffset);
            DrawRadarRing(false, centre, chance, radius);
            DrawRadarDots(centre, chance, radius, false);
        }
    }
}

// Each flight gets one ring, with the range and chance of its leader. Flights without a leader, or
// whose leader has no home base, are skipped.
void EarthView::DrawAircraftRadarRanges(float bandOffset)
{
    const FlightControl& flights = GetGameShell().game.flightControl;
    const int32_t width = Skarvelans::GetMapWidth();
    TScoped2d scope;
    for (const FlightControl::Flight& flight : flights.flights)
    {
        const Airplane* airplane = flight.leader;
        if (!airplane || airplane->homeBase.IsEmpty())
            continue;
        // Floor rather than a plain cast, which would round negative positions the other way: -0.5
        // becomes -1, not 0.
        const auto x = static_cast<int32_t>(std::floor(airplane->position.x));
        const auto y = static_cast<int32_t>(std::floor(airplane->position.y));
        for (int32_t copy : kTileCopies)
        {
            const TPoint s = MapToScreen(x + copy * width, y);
            DrawRadarRing(false, TVec2(static_cast<float>(s.x), static_cast<float>(s.y) - bandOffset),
                          airplane->radarChance, airplane->radarRange);
        }
    }
}

void EarthView::DrawBaseSitePreview(float bandOffset)
{
    // A mouse point of (0, 0) is taken as no position, so no preview appears there.
    if (!m_buildBaseMode || (m_lastMouse.x == 0 && m_lastMouse.y == 0))
        return;
    const TPoint site = ScreenToMap(m_lastMouse);
    // Only y can miss the map, as ScreenToMap wraps x.
    if (site.y < 0 || site.y >= GetMapHeight())
        return;
    const GameConfig& config = Config();
    const float mapWidth = static_cast<float>(Skarvelans::GetMapWidth()) * GetZoom();
    TScoped2d scope;
    for (int32_t copy : kTileCopies)
    {
        // This centre is already in view pixels, so the copies are a zoomed map width apart,
        // unlike the map-pixel shift used for bases.
        const TVec2 centre(std::floor(static_cast<float>(copy) * mapWidth + static_cast<float>(m_lastMouse.x)),
                           static_cast<float>(m_lastMouse.y) - bandOffset);
        DrawRadarRing(false, centre, 1.0f, config.radarRange1);
        DrawRadarDots(centre, 1.0f, config.trackingRange * config.radarRange1, false);
        // Ranges 2 and 3 are drawn only when the configuration asks for them, in the colours for
        // possible ranges.
        if (!config.showPossibleRadarRanges)
            continue;
        DrawRadarRing(true, centre, 1.0f, config.radarRange2);
        DrawRadarDots(centre, 1.0f, config.trackingRange * config.radarRange2, true);
        DrawRadarRing(true, centre, 1.0f, config.radarRange3);
        DrawRadarDots(centre, 1.0f, config.trackingRange * config.radarRange3, true);
    }
}

// Builds a closed band of triangles between two circles. The centre is in view pixels and the
// radius in map pixels, so only the radius is multiplied by the zoom.
void EarthView::DrawRadarRing(bool possible, const TVec2& centre, float value, float radius)
{
    const GameConfig& config = Config();
    const uint32_t colour = TColor32(config.GetRadarRangeColour(value, possible)).value;
    // The thickness is in view pixels and does not grow with the zoom: radius 400 at zoom 0.5 with
    // thickness 2 runs from 200 to 202. Because of the floor, a configured value below 1 gives a
    // band of no width.
    const float thickness = possible ? 1.0f : std::floor(config.lwRadarRangeThickness);
    const float inner = radius * GetZoom();
    const float outer = inner + thickness;
    for (int32_t a = 0; a < kRingSteps; ++a)
    {
        const float theta = static_cast<float>(a) * kDegreesToRadians;
        const float sine = std::sin(theta);
        const float cosine = std::cos(theta);
        // Inner and outer points must alternate, even index inside and odd outside, for the strip
        // to fill the band.
        g_radarRing[2 * a] = {centre.x + inner * sine, centre.y + inner * cosine, 0.0f, colour, 0.0f, 0.0f};
        g_radarRing[2 * a + 1] = {centre.x + outer * sine, centre.y + outer * cosine, 0.0f, colour, 0.0f, 1.0f};
    }
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDefault2dEffect()->SetTexture(m_whiteTexture);
    renderer->DrawVertices(kPrimitiveTriangleStrip, TVertexSet(g_radarRing, kRadarRingVertexCount));
}

// Here "possible" is the last parameter, while DrawRadarRing takes it first. The number of dots is
// fixed, so the gaps widen with the zoomed radius: about 3.5 pixels at 100 and 7 at 200.
void EarthView::DrawRadarDots(const TVec2& centre, float value, float radius, bool possible)
{
    const uint32_t colour = TColor32(Config().GetRadarRangeColour(value, possible)).value;
    const float r = radius * GetZoom();
    for (int32_t i = 0; i < kRadarDotCount; ++i)
    {
        const float theta = static_cast<float>(i * kDotStepDegrees) * kDegreesToRadians;
        g_radarDots[i] = {centre.x + r * std::sin(theta), centre.y + r * std::cos(theta), 0.0f, colour, 0.0f, 0.0f};
    }
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDefault2dEffect()->SetTexture(m_whiteTexture);
    renderer->DrawVertices(kPrimitivePointList, TVertexSet(g_radarDots, kRadarDotCount));
}

} // namespace Skarvelans
