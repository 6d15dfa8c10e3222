#pragma once

#include "engine/foundation/TAssetMap.h"
#include "engine/foundation/TMat3.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/EarthViewLink.h"

#include <array>
#include <memory>
#include <vector>

namespace KW50
{
class TTextGraphic;
class TTexture;
class TVertexSet;
} // namespace KW50

namespace Skarvelans
{

class Airplane;
class GameClock;
class GameConfig;
class SaveFile;

// The size of the Earth map in map pixels, measured from the map tiles by the first view that draws them
// and kept for the whole run. Until then the standard map's 8184 x 4092, so that positions, masks and
// random points made before the first draw keep their scale.
int32_t GetMapWidth();
int32_t GetMapHeight();
bool IsMapMeasured();
void SetMeasuredMapSize(int32_t width, int32_t height);
// Back to the unmeasured state (tests, which make maps of their own sizes).
void ForgetMeasuredMapSize();

// The geoscape's map window ("earthview"): a flat Earth that wraps around east and west, scrolled and
// zoomed with the mouse and the keys, carrying the markers as children. It answers what the campaign asks
// of the map (land, funding region, terrain, town and night at a map point, random map points) from the
// mask pictures decoded into memory, and draws the map, the shading of the night, the regions' outlines
// and the radar ranges. A map point p appears at ((p - c + t) z + c) with the view's centre c, the
// translation t (tx in (-W, 0]) and the zoom z.
class EarthView : public KW50::TWindow, public EarthViewLink
{
public:
    static constexpr int32_t kTileColumns = 16;
    static constexpr int32_t kTileRows = 5;
    static constexpr int32_t kTileCount = kTileColumns * kTileRows;
    static constexpr int32_t kLightmapCount = 37;
    // Days of the year per lightmap.
    static constexpr int32_t kDaysPerLightmap = 10;
    static constexpr int32_t kRadarRingVertexCount = 722;
    static constexpr int32_t kRadarDotCount = 180;
    static constexpr int32_t kNoRegion = -1;
    static constexpr char kAiDebugWindowName[] = "aiDebug";
    // The terrain masks: tileset masks 1 and 2, then the town mask.
    static constexpr int32_t kTownMaskIndex = 2;

    EarthView();
    ~EarthView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The loading text, the city markers and the grid lines.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    void Draw() override;
    // The radar ranges over the markers.
    void DrawAfterChildren() override;
    bool RemoveChild(KW50::TWindow* child) override;
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    bool OnMouseMove(const KW50::TPoint& point) override;

    // --- the transform ---
    // The view point of a map point (no wrapping), each coordinate truncated toward zero.
    KW50::TPoint MapToScreen(int32_t x, int32_t y) const;
    // The map point of a view point; x is brought into [0, W) by one map width at most.
    KW50::TPoint ScreenToMap(const KW50::TPoint& point) const;
    // Moves the map by view pixels; the anchor follows.
    void Pan(float dx, float dy);
    // Scales the zoom; a zoom out stops at the width fit, and the clamp keeps the height fit.
    void Zoom(float factor);
    void ClampView();
    // The whole width of the map in the view, map x 264 at the left edge.
    void ResetView();
    void CenterOnMapPoint(const KW50::TPoint& point);
    float GetWidthFitZoom() const;
    float GetHeightFitZoom() const;
    float GetZoom() const { return m_zoom.row[0].x; }
    KW50::TVec2 GetTranslation() const { return KW50::TVec2(m_translation.row[2].x, m_translation.row[2].y); }

    // --- the map textures, loaded in the background and polled ---
    void PreloadMapTextures();
    bool IsMapLoaded();
    void UnloadMap();

    // The update and keyboard messages; never consumes one.
    bool OnMessageFromListener(KW50::TMessage* message);

    // --- markers and modes: their bodies come with the marker windows ---
    // Leaves build-base and waypoint mode (bound as the Lua global "NormalMode").
    void CancelModes();
    void CreateCityMarkers();
    // Places every marker where the view now shows its object (after every clamp).
    void RepositionMarkers();
    // Each frame: the markers of the objects that move.
    void RefreshAircraftMarkers();
    void RefreshWaypointMarkers();
    // A click released on the map in build-base or waypoint mode.
    void OnModeClick(const KW50::TPoint& point);
    bool IsBuildBaseMode() const { return m_buildBaseMode; }
    bool IsWaypointMode() const { return m_waypointMode; }
    void SetBuildBaseMode(bool on) { m_buildBaseMode = on; }
    void SetWaypointMode(bool on) { m_waypointMode = on; }

    // --- event markers (EarthViewEvents.cpp) ---
    // The campaign save's section of the view's event markers, in child order.
    void SaveEventMarkers(SaveFile& file);
    // Deletes the view's event markers and makes those of the section; false when it is cut short.
    bool LoadEventMarkers(SaveFile& file);
    void RefreshEventPositions();

    // --- what the campaign asks of the map ---
    // The terrain id at the map point, read from one of the two tileset masks chosen at random; 1 for a
    // colour not in the table.
    int32_t GetMaskValueAt(const KW50::TPoint& point);
    bool IsTownAt(const KW50::TPoint& point);
    // Whether the lightmap of the campaign's date, shifted by its time of day, is dark at the point.
    bool IsNightAt(const KW50::TPoint& point);
    bool LandMaskContains(float x, float y) const;
    const std::vector<RegionMask>& GetRegions() const { return m_regions; }
    const BitMask& GetLandMask() const { return m_landMask; }
    // For tests: masks made in memory instead of the pictures.
    void SetMasks(BitMask land, std::vector<RegionMask> regions, std::array<MaskImage, 3> terrain);
    void SetLightmapImage(int32_t index, MaskImage image);

    // --- EarthViewLink ---
    void RefreshCityMarkers() override;
    int32_t FindRegionAtMapPoint(int32_t x, int32_t y) override;
    int32_t GetMapWidth() override;
    void RemoveBaseMarker(Base& base) override;
    void RemoveMarkers(Airplane& airplane) override;
    int32_t GetTerrainAt(int32_t x, int32_t y) override;
    KW50::TVec2 MapPointToScreen(const KW50::TVec2& point) override;
    KW50::TVec2 GetMouseMapPoint() override;
    bool IsPlacingWaypoints() override;

    // --- drawing ---
    void DrawMapTiles(int32_t copy);
    void DrawDaylight();
    void DrawRegionOverlays(int32_t copy, int32_t highlighted);
    void DrawFlightPaths();
    void DrawRadarRing(bool possible, const KW50::TVec2& centre, float value, float radius);
    void DrawRadarDots(const KW50::TVec2& centre, float value, float radius, bool possible);

    // --- input state ---
    int32_t GetPressed() const { return m_pressed; }
    void SetPressed(int32_t pressed) { m_pressed = pressed; }
    const KW50::TPoint& GetLastMousePoint() const { return m_lastMouse; }
    int32_t GetHighlightedRegion() const { return m_highlightedRegion; }
    KW50::TPoint GetScrollVelocity() const { return m_scrollVelocity; }
    float GetZoomVelocity() const { return m_zoomVelocity; }
    int32_t GetRememberedSpeed() const { return m_rememberedSpeed; }
    const std::vector<KW50::str>& GetPreloadList() const { return m_preloadList; }
    const std::vector<KW50::TVertexColoured>& GetGridVertices() const { return m_gridVertices; }

private:
    class MessageListener : public KW50::TMessageListener
    {
    public:
        explicit MessageListener(EarthView* view) : m_view(view) {}
        bool OnMessage(KW50::TMessage* message) override;

    private:
        EarthView* m_view;
    };

    static GameConfig& Config();
    // How far the day has gone, as the shading's shift in map widths: 0 at midnight, towards -1 at its end.
    static float DayFraction(const GameClock& clock);
    void LoadLandMask();
    void LoadTerrainMasks();
    // The map size from the tiles, once per run.
    void MeasureMap();
    // The combined transform from map pixels to view pixels, for drawing.
    KW50::TMat3 ViewTransform() const;
    KW50::TVec2 Centre() const;
    void OnKeyboard(const class KeyboardMessage& message);
    void LaunchInterceptors();
    void ToggleSlowestSpeed();
    void ScaleZoom(float factor);
    void DrawBorderLines();
    void UpdateDebugValues();
    void UpdateObjectiveText();
    void DrawBaseRadarRanges(float bandOffset);
    void DrawAircraftRadarRanges(float bandOffset);
    void DrawBaseSitePreview(float bandOffset);
    const MaskImage& LightmapImage(int32_t index);

    int32_t m_pressed = 0;
    KW50::TPoint m_lastMouse;
    KW50::TPoint m_scrollVelocity;
    float m_zoomVelocity = 0.0f;
    KW50::TPoint m_pressPoint;
    KW50::TPoint m_chosenBaseSite;
    std::vector<KW50::str> m_preloadList;
    std::vector<std::shared_ptr<KW50::TTexture>> m_tiles;
    std::vector<RegionMask> m_regions;
    int32_t m_highlightedRegion = kNoRegion;
    KW50::TMat3 m_zoom;
    KW50::TMat3 m_translation;
    KW50::TMat3 m_anchor;
    float m_initialTranslationX = 0.0f;
    float m_initialZoom = 1.0f;
    bool m_buildBaseMode = false;
    bool m_waypointMode = false;
    bool m_mapLoaded = false;
    BitMask m_landMask;
    // Tileset masks 1 and 2 and the town mask.
    std::array<MaskImage, 3> m_terrainMasks;
    std::shared_ptr<KW50::TTexture> m_whiteTexture;
    std::vector<std::shared_ptr<KW50::TTexture>> m_lightmaps;
    std::vector<MaskImage> m_lightmapImages;
    std::shared_ptr<KW50::TTexture> m_blackTexture;
    Airplane* m_chosenAircraft = nullptr;
    std::vector<KW50::TVertexColoured> m_gridVertices;
    // Registered with the window manager, which deletes it when it goes first.
    MessageListener* m_listener = nullptr;
    std::unique_ptr<KW50::TTextGraphic> m_loadingText;
    KW50::TAssetMap m_mapAssets;
    KW50::TWindow* m_objectiveText = nullptr;
    bool m_objectiveTextSought = false;
    int32_t m_rememberedSpeed = 1;
};

// The view when the window is one; null otherwise.
EarthView* CastToEarthView(KW50::TWindow* window);
// The window "earthview" of the window manager's screen, when it is an Earth view.
EarthView* FindEarthView();

// The region at the map point: -1 off the map vertically, on the sea, or outside every region.
int32_t FindRegionAtMapPoint(const EarthView& view, const KW50::TPoint& point);
// A random map point between radius / 2 and radius from the centre (anywhere on the map without one),
// with inRegion only points in some region.
KW50::TVec2 RandomMapPointNear(const EarthView& view, const KW50::TVec2* centre, float radius, bool inRegion);
// A random map point in the region.
KW50::TVec2 RandomMapPointInRegion(const EarthView& view, int32_t region);

} // namespace Skarvelans
