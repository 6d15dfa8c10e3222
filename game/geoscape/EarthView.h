#pragma once

#include "engine/foundation/TAssetMap.h"
#include "engine/foundation/TMat3.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"
#include "game/geoscape/RegionMask.h"
#include "game/model/EarthViewLink.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace KW50
{
class TAsset;
class TTextGraphic;
class TTexture;
class TVertexSet;
} // namespace KW50

namespace Skarvelans
{

class Airplane;
class City;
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
    // Puts everything a view loads on the background loader, held by the list: the masks first, then the
    // map's tiles and lightmaps, then the regions' pictures. A view made while they are held finds them in
    // or on their way, and waits only for the masks it reads as it is made.
    static void QueueAssets(std::vector<std::shared_ptr<KW50::TAsset>>& held);
    void PreloadMapTextures();
    bool IsMapLoaded();
    // True once the map cannot come: its folder holds no picture, or one failed to load. The view then says
    // so in place of its loading text, and the geoscape opens without a map rather than waiting for ever.
    bool IsMapMissing();
    void UnloadMap();

    // The update and keyboard messages; never consumes one.
    bool OnMessageFromListener(KW50::TMessage* message);

    // --- markers ---
    // The action of every marker button: a click goes to HandleButtonClick, which decides which marker the
    // click means and calls that marker's Activate.
    class EarthViewButtonAction : public KW50::TButton::Action
    {
    public:
        explicit EarthViewButtonAction(EarthView* view) : m_view(view) {}
        void Execute(KW50::TButton* button) override;
        // The marker's own action.
        virtual void Activate(KW50::TButton* button) = 0;

    protected:
        EarthView* m_view;
    };
    // The buttons of the markers with their actions (the buttons own them).
    using ButtonActionMap = std::map<const KW50::TWindow*, EarthViewButtonAction*>;
    // A marker's button and the name a chooser lists it under.
    using ButtonChoice = std::pair<KW50::TButton*, KW50::str>;

    // Places the marker so that the centre of its child "button" lies on the map point, wrapped once into
    // the first copy of the map; a marker without a button stays.
    void PlaceMarker(KW50::TWindow& marker, int32_t x, int32_t y);
    // The button takes the action (and owns it); the view finds it through the button.
    void SetButtonAction(KW50::TButton& button, EarthViewButtonAction* action);
    const ButtonActionMap& GetButtonActions() const { return m_buttonActions; }
    const std::vector<KW50::str>& GetWaypointMarkerNames() const { return m_waypointMarkers; }
    void CreateCityMarkers();
    // Places every marker where the view now shows its object (after every clamp).
    void RepositionMarkers();
    void RefreshBaseMarkers();
    void RefreshAlienBaseMarkers();
    void RefreshEventPositions();
    // Each frame: the markers of the objects that move.
    void RefreshAircraftMarkers();
    void RefreshWaypointMarkers();
    // The waypoint markers of the aircraft, or of every aircraft for null.
    void RemoveMarkers(Airplane* airplane);
    void RemoveBaseMarker(const KW50::str& baseName);
    void RemoveAlienBaseMarker(int32_t x, int32_t y);
    void RemoveCrashSiteMarkers();
    void RemoveAerialTerrorMarkers();
    void RemoveAlienBaseMarkers();

    // --- modes and orders ---
    // Build-base mode on, or off once a base exists (the first base cannot be cancelled).
    void ToggleBuildBaseMode();
    // The next click picks the target of the aircraft and its group.
    void EnterWaypointMode(Airplane* airplane, const std::vector<Airplane*>& group);
    // The next click picks a target for the intercept dialog.
    void EnterInterceptMode();
    // Leaves build-base and target-picking mode (bound as the Lua global "NormalMode").
    void CancelModes();
    // A marker button was clicked: the one marker near it runs its action, several go to the chooser.
    void HandleButtonClick(KW50::TButton* clicked);
    // The markers near the clicked button that a chooser would offer, in child order.
    std::vector<ButtonChoice> GatherNearbyButtons(KW50::TButton* clicked);
    // A click released on the map in build-base or target-picking mode.
    void OnModeClick(const KW50::TPoint& point);
    // In waypoint mode, the map point: the chosen aircraft flies there (appending with Shift), or without
    // one the intercept dialog opens for the point.
    void SendChosenAircraftToPoint(const KW50::TPoint& target);
    // The chosen aircraft takes off with its group, or stops its flight's path when it flies already;
    // false when there is no aircraft or its home base is gone.
    bool LaunchChosenAircraft();
    void SendChosenAircraftToCraft(Airplane* target);
    void SendChosenAircraftToCity(const City* city);
    void SendChosenAircraftToAlienBase(int32_t x, int32_t y);
    void SendChosenAircraftToPoint(int32_t x, int32_t y);
    bool ChosenGroupHasEmptyDropship() const;
    // A ground target is refused: the chosen flight, or the chosen group still on the ground, has a troop
    // carrier with nobody aboard.
    bool RefusesGroundTarget() const;
    // The name the base-naming dialog proposes for a base at the map point.
    KW50::str DefaultBaseName(const KW50::TPoint& site);
    bool IsBuildBaseMode() const { return m_buildBaseMode; }
    // Target picking, with an aircraft chosen (waypoint mode) or without (intercept mode).
    bool IsWaypointMode() const { return m_waypointMode; }
    Airplane* GetChosenAircraft() const { return m_chosenAircraft; }
    const std::vector<Airplane*>& GetChosenGroup() const { return m_chosenGroup; }
    const KW50::TPoint& GetChosenBaseSite() const { return m_chosenBaseSite; }
    void SetBuildBaseMode(bool on) { m_buildBaseMode = on; }
    void SetWaypointMode(bool on) { m_waypointMode = on; }

    // --- event markers (EarthViewEvents.cpp) ---
    // The campaign save's section of the view's event markers, in child order.
    void SaveEventMarkers(SaveFile& file);
    // Deletes the view's event markers and makes those of the section; false when it is cut short.
    bool LoadEventMarkers(SaveFile& file);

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
    void RemoveSavedMarkers() override;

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
    // The names of the map's tiles and lightmaps as the view loads them.
    static std::vector<KW50::str> MapPictureNames();
    // How far the day has gone, as the shading's shift in map widths: 0 at midnight, towards -1 at its end.
    static float DayFraction(const GameClock& clock);
    void LoadLandMask();
    void LoadTerrainMasks();
    // The map size from the tiles, once per process, and this view's camera on the measured map.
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
    // The map location line and the information panel about the region under the mouse.
    void UpdateMouseTexts(const KW50::TPoint& point);
    void HighlightLink(const char* name, bool on);
    void SetCancelWaypointShown(bool on);
    void SetNavigationEnabled(bool on);
    void BindNormalMode();
    KW50::TWindow* FindInParent(const char* name) const;
    void OnAddMessage(KW50::TMessage& message);
    // Runs the marker script into the view and answers its fixed child; null when the script made none.
    KW50::TWindow* RunMarkerScript(const char* script, const char* child);
    // Drops the map entries of the window's buttons, its own included.
    void ForgetButtonActions(const KW50::TWindow& window);
    // Takes the direct children whose names begin with the prefix off the view, for the shell to destroy.
    void RemoveMarkersNamed(const char* prefix);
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
    // Whether ResetView has placed the camera on the map's measured size.
    bool m_cameraSet = false;
    bool m_buildBaseMode = false;
    bool m_waypointMode = false;
    bool m_mapLoaded = false;
    bool m_mapPreloaded = false;
    bool m_mapMissingLogged = false;
    BitMask m_landMask;
    // Tileset masks 1 and 2 and the town mask.
    std::array<MaskImage, 3> m_terrainMasks;
    std::shared_ptr<KW50::TTexture> m_whiteTexture;
    std::vector<std::shared_ptr<KW50::TTexture>> m_lightmaps;
    std::vector<MaskImage> m_lightmapImages;
    std::shared_ptr<KW50::TTexture> m_blackTexture;
    Airplane* m_chosenAircraft = nullptr;
    std::vector<Airplane*> m_chosenGroup;
    ButtonActionMap m_buttonActions;
    // The waypoint markers' names in creation order.
    std::vector<KW50::str> m_waypointMarkers;
    // The texts under the mouse, looked up again while missing.
    KW50::TWindow* m_mapLocation = nullptr;
    KW50::TWindow* m_infoHeader = nullptr;
    KW50::TWindow* m_infoStats = nullptr;
    KW50::TWindow* m_infoValue = nullptr;
    // "NormalMode" goes inert with the view.
    KW50::TLuaBindingScope m_luaBindings;
    std::vector<KW50::TVertexColoured> m_gridVertices;
    // Registered with the window manager, which deletes it when it goes first.
    MessageListener* m_listener = nullptr;
    std::unique_ptr<KW50::TTextGraphic> m_loadingText;
    std::unique_ptr<KW50::TTextGraphic> m_missingText;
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
