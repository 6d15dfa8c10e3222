/*
 * Shows the world map of the geoscape and turns mouse, wheel, key and update messages into
 * panning, zooming and mode clicks. The constructor starts the map tiles loading, and mouse input
 * is ignored until IsMapLoaded has found them all loaded. The visible part is given by a zoom and
 * a translation: MapToScreen and ScreenToMap convert with them, and ClampView keeps them in range
 * and repositions the markers after a change. A listener brings in the window manager's messages.
 * The map size is shared by the whole program, not held by the view.
 */
#include "game/geoscape/EarthView.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TTextEdit.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MaskPicture.h"
#include "game/shell/GameShell.h"
#include "game/shell/GetSelectedGameSpeed.h"
#include "game/shell/HotkeyMatches.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/UpdateMessage.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The standard map, which every position of the game is measured on until the tiles are measured.
constexpr int32_t kStandardMapWidth = 8184;
constexpr int32_t kStandardMapHeight = 4092;

struct MeasuredMapSize
{
    int32_t width = kStandardMapWidth;
    int32_t height = kStandardMapHeight;
    bool measured = false;
};

// The size is a function-local static, so it is ready at first use, whatever the order in which
// other globals are initialised.
MeasuredMapSize& MapSize()
{
    static MeasuredMapSize size;
    return size;
}

constexpr char kEarthFolder[] = "earth";
constexpr char kEarthPrefix[] = "earth/";
constexpr char kMipmapOption[] = "?mipmap";
constexpr char kViewClassName[] = "EarthView";

// The mask pictures: the land, tileset masks 1 and 2, and the towns.
constexpr char kLandMask[] = "earth/continentmasks/landmask_quarter";
constexpr const char* kTerrainMasks[] = {"earth/continentmasks/tilesetmask1",
                                         "earth/continentmasks/tilesetmask2",
                                         "earth/continentmasks/townmask"};

// The codes of the funding regions in their fixed order (the index is the region's index everywhere)
// and their picture keys.
constexpr const char* kRegionCodes[] = {"NA", "CA", "SA", "EU", "SU", "NAF", "SAF", "ME", "CH", "AU"};
constexpr const char* kRegionFileKeys[] = {"na", "ca", "sa", "eu", "su", "naf", "saf", "me", "ch", "au"};
// Both tables are indexed by region, so an entry too many or too few in either stops the build.
static_assert(std::size(kRegionCodes) == kRegionCount && std::size(kRegionFileKeys) == kRegionCount);

const MaskColour kStandardMaskColours[] = {
    {255, 255, 255, 255, 0}, {133, 204, 133, 255, 5}, {20, 128, 0, 255, 1},
    {128, 128, 0, 255, 3},   {230, 230, 0, 255, 2},   {51, 51, 51, 255, 4},
};

// After ResetView this map x lies at the view's left edge.
constexpr int32_t kResetLeftMapX = 264;

// The loading text.
constexpr char kLoadingTextKey[] = "LoadingGeoscape";
constexpr char kMissingTextKey[] = "EarthMapMissing";
constexpr char kLoadingFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kLoadingFontSize = 20;
constexpr int32_t kCentredBothWays = 5;

// Grid lines every third view pixel.
constexpr int32_t kGridSpacing = 3;
constexpr float kColourByte = 255.0f;
constexpr int32_t kAlphaShift = 24;

// Mouse event kinds that the view answers.
constexpr int32_t kRightButtonPressed = 1;
constexpr int32_t kWheelIn = 6;
constexpr int32_t kWheelOut = 7;

// The hot keys by their index in the configuration's table.
constexpr int32_t kKeyScrollUp = 0;
constexpr int32_t kKeyScrollDown = 1;
constexpr int32_t kKeyScrollLeft = 2;
constexpr int32_t kKeyScrollRight = 3;
constexpr int32_t kKeyZoomIn = 4;
constexpr int32_t kKeyZoomOut = 5;
constexpr int32_t kKeyResetCamera = 6;
constexpr int32_t kKeyLaunchInterceptors = 7;
constexpr int32_t kKeySpeed1 = 8;
// Scroll key speed: "keySpeed" times this, in view pixels per second.
constexpr int32_t kKeySpeedFactor = 50;
// Zoom key rate: "zoomSpeed" times this, per second.
constexpr float kZoomKeyFactor = 10.0f;

constexpr char kInterceptLink[] = "interceptLink";
// Modal windows over which the intercept key does nothing.
constexpr const char* kInterceptBlockingModals[] = {"pausemenu", "saveload", "mainmenu", "options",
                                                    "diffselector"};

} // namespace

GameConfig& EarthView::Config()
{
    return GetGameShell().config;
}

int32_t GetMapWidth()
{
    return MapSize().width;
}

int32_t GetMapHeight()
{
    return MapSize().height;
}

bool IsMapMeasured()
{
    return MapSize().measured;
}

void SetMeasuredMapSize(int32_t width, int32_t height)
{
    MapSize() = {width, height, true};
}

void ForgetMeasuredMapSize()
{
    MapSize() = MeasuredMapSize();
}

EarthView::EarthView()
{
    PreloadMapTextures();
    // The regions are added in table order, which makes a position in m_regions the region's
    // index.
    for (int32_t i = 0; i < kRegionCount; ++i)
        m_regions.emplace_back(kRegionCodes[i], kRegionFileKeys[i]);
    LoadLandMask();
    LoadTerrainMasks();
    m_whiteTexture = GetModTexture("uitextures/white");
    for (int32_t i = 0; i < kLightmapCount; ++i)
        m_lightmaps.push_back(GetModTexture(str::Format("earth/lightmap%i", i)));
    m_lightmapImages.resize(kLightmapCount);
    m_blackTexture = GetModTexture("uitextures/black");
    if (TWindowManager* manager = GetWindowManager())
    {
        m_listener = new MessageListener(this);
        manager->AddMessageListener(m_listener);
        if (manager->GetScript())
            BindNormalMode();
    }
    RegisterEarthView(this);
}

EarthView::~EarthView()
{
    // Another view may have registered itself since, so only this view's own registration is
    // cleared.
    if (GetEarthView() == static_cast<EarthViewLink*>(this))
        RegisterEarthView(nullptr);
    if (TWindowManager* manager = GetWindowManager())
    {
        // A manager that is going has deleted its listeners already.
        if (m_listener && manager->RemoveMessageListener(m_listener))
            delete m_listener;
        // A view destroyed in the middle of a press is still a watcher and would be called after
        // its deletion.
        manager->RemoveEventWatcher(this);
    }
    // OnMouseUp queues the view in this list; an entry left behind would point to a deleted
    // window.
    std::vector<TWindow*>& releases = GetGameShell().deferredWatcherRemovals;
    releases.erase(std::remove(releases.begin(), releases.end(), this), releases.end());
    UnloadMap();
}

TWindow* EarthView::Create()
{
    return new EarthView;
}

TWindow::TTypeTag EarthView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&EarthView::Create);
}

const char* EarthView::GetClassName() const
{
    return kViewClassName;
}

bool EarthView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool EarthView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

EarthView* CastToEarthView(TWindow* window)
{
    return window && window->IsKindOf(EarthView::GetCreateFn()) ? static_cast<EarthView*>(window) : nullptr;
}

EarthView* FindEarthView()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    // The search goes by name and the cast checks the type, so a window of another class called
    // "earthview" gives null.
    return screen ? CastToEarthView(screen->FindChild("earthview", TWindow::kUnlimitedDepth)) : nullptr;
}

// --- construction steps ---

void EarthView::LoadLandMask()
{
    m_landMask = BitMask::FromImage(MaskImage::Load(kLandMask));
}

void EarthView::LoadTerrainMasks()
{
    for (size_t i = 0; i < m_terrainMasks.size(); ++i)
        m_terrainMasks[i] = MaskImage::Load(kTerrainMasks[i]);
    // The table is shared by every view: a later view finds it filled.
    std::vector<MaskColour>& table = MaskColourTable();
    if (table.empty())
        table.assign(std::begin(kStandardMaskColours), std::end(kStandardMaskColours));
}

void EarthView::SetMasks(BitMask land, std::vector<RegionMask> regions, std::array<MaskImage, 3> terrain)
{
    // The masks arrive by value and are moved in, replacing those that the constructor read from
    // the pictures.
    m_landMask = std::move(land);
    m_regions = std::move(regions);
    m_terrainMasks = std::move(terrain);
}

void EarthView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    TRect client;
    GetClientRect(client);
    // Without a platform or a string table, the key itself is shown as the text.
    TStringTable* strings = TPlatform::Get() ? TPlatform::Get()->GetStringTable() : nullptr;
    const auto makeText = [&](const char* key)
    {
        const str text = strings ? strings->GetString(key) : str(key);
        return std::make_unique<TTextGraphic>(text, client.right - client.left, client.bottom - client.top,
                                              kCentredBothWays, kLoadingFont, kLoadingFontSize,
                                              TColor(1.0f, 1.0f, 1.0f, 1.0f));
    };
    m_loadingText = makeText(kLoadingTextKey);
    m_missingText = makeText(kMissingTextKey);
    CreateCityMarkers();

    // The division drops the remainder: a client area 100 pixels high gets 33 rows, at offsets 0
    // to 96.
    const int32_t rows = (client.bottom - client.top) / kGridSpacing;
    const int32_t columns = (client.right - client.left) / kGridSpacing;
    // The colour is black with the alpha in its top byte: a gridAlpha of 0.5 gives floor(127.5) =
    // 127, or 0x7F000000. Values above 1 would not fit into that byte.
    const auto alpha = static_cast<uint32_t>(std::floor(Config().gridAlpha * kColourByte));
    const uint32_t colour = alpha << kAlphaShift;
    m_gridVertices.clear();
    // Each grid line is a pair of vertices.
    m_gridVertices.reserve(2 * static_cast<size_t>(rows + columns));
    const auto left = static_cast<float>(client.left);
    const auto right = static_cast<float>(client.right);
    const auto top = static_cast<float>(client.top);
    const auto bottom = static_cast<float>(client.bottom);
    for (int32_t k = 0; k < rows; ++k)
    {
        const auto y = static_cast<float>(client.top + kGridSpacing * k);
        m_gridVertices.push_back({left, y, 0.0f, colour, 0.0f, 0.0f});
        m_gridVertices.push_back({right, y, 0.0f, colour, 0.0f, 0.0f});
    }
    for (int32_t k = 0; k < columns; ++k)
    {
        const auto x = static_cast<float>(client.left + kGridSpacing * k);
        m_gridVertices.push_back({x, top, 0.0f, colour, 0.0f, 0.0f});
        m_gridVertices.push_back({x, bottom, 0.0f, colour, 0.0f, 0.0f});
    }

    if (TWindow* debug = FindChild(kAiDebugWindowName, kUnlimitedDepth))
    {
        const uint32_t flags = debug->GetFlags();
        // The flag is written both ways, so the configuration overrides whatever visibility the
        // layout gave the window.
        debug->SetFlags(Config().showAIDebug ? flags | kFlagVisible : flags & ~kFlagVisible);
    }
}

// --- map textures ---

std::vector<str> EarthView::MapPictureNames()
{
    // QueueAssets and PreloadMapTextures both take their names from here. The option is part of
    // the name, and PreloadMapTextures recognises a tile queued earlier only because both spell it
    // alike.
    std::vector<str> names;
    // The cursor is both the name found and the place where the search goes on, so the loop only
    // copies it.
    str cursor;
    while (FindNextFileName(kEarthFolder, cursor, false))
        if (StartsWith(cursor, kEarthPrefix))
            names.push_back(cursor + kMipmapOption);
    return names;
}

void EarthView::QueueAssets(std::vector<std::shared_ptr<TAsset>>& held)
{
    // The loader takes them in this order: the masks a view reads as it is made, the map it waits for
    // behind its loading text, and the regions' pictures, drawn only over a region.
    for (const char* mask : {kLandMask, kTerrainMasks[0], kTerrainMasks[1], kTerrainMasks[2]})
        if (std::shared_ptr<MaskPicture> picture = MaskPicture::Queue(mask))
            held.push_back(picture);
    for (const char* key : kRegionFileKeys)
        RegionMask::QueueMask(key, held);
    TAssetManager* manager = GetAssetManager();
    for (const str& name : MapPictureNames())
    {
        std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(name, false, false) : nullptr;
        // A tile that yields no asset is skipped, so the list receives no null pointers here.
        if (!asset)
            continue;
        // Only a tile that nobody has started is loaded; one that is loading or loaded is just
        // held.
        if (asset->GetState() == TAsset::kNotLoaded)
            asset->Load(false);
        // The shared pointer keeps the tile alive until a view takes its own reference.
        held.push_back(asset);
    }
    for (const char* key : kRegionFileKeys)
        RegionMask::QueuePictures(key, held);
}

void EarthView::PreloadMapTextures()
{
    m_mapLoaded = false;
    // This records that loading was asked for, so that IsMapMissing can tell a folder without
    // pictures from a map not requested yet.
    m_mapPreloaded = true;
    for (const str& name : MapPictureNames())
    {
        // A tile held already (the geoscape's load queued it) is on its way: queued again, it could be
        // loaded twice.
        const bool held = FindAsset(name) != nullptr;
        m_mapAssets.AddAsset(name, nullptr, false);
        if (std::shared_ptr<TAsset> asset = m_mapAssets.Find(name))
            if (!held && asset->GetState() == TAsset::kNotLoaded)
                asset->Load(false);
        // The name is listed even when no asset was found for it: IsMapLoaded then stays false and
        // IsMapMissing reports the gap.
        m_preloadList.push_back(name);
    }
}

bool EarthView::IsMapLoaded()
{
    // Once true, the answer holds until the map is unloaded or preloaded again, which spares each
    // mouse move a walk over all the tiles.
    if (m_mapLoaded)
        return true;
    // An empty list would fall through the loop below and count as loaded.
    if (m_preloadList.empty())
        return false;
    for (const str& name : m_preloadList)
    {
        const std::shared_ptr<TAsset> asset = m_mapAssets.Find(name);
        if (!asset || asset->GetState() != TAsset::kLoaded)
            return false;
    }
    m_mapLoaded = true;
    return true;
}

bool EarthView::IsMapMissing()
{
    if (!m_mapPreloaded || m_mapLoaded)
        return false;
    bool missing = m_preloadList.empty();
    for (const str& name : m_preloadList)
    {
        const std::shared_ptr<TAsset> asset = m_mapAssets.Find(name);
        // One absent or failed tile is enough. A tile still loading does not count, so the answer
        // can turn true later.
        if (!asset || asset->GetState() == TAsset::kFailed)
            missing = true;
    }
    // The flag limits the log to one line per view, however often this is asked.
    if (missing && !m_mapMissingLogged)
    {
        m_mapMissingLogged = true;
        LogWrite(str::Format("The Earth map's pictures in the \"%s\" folder are missing or broken: the geoscape "
                             "shows no map.",
                             kEarthFolder));
    }
    return missing;
}

void EarthView::UnloadMap()
{
    m_mapLoaded = false;
    // With this cleared, IsMapMissing answers false for a map that was unloaded on purpose.
    m_mapPreloaded = false;
    m_mapAssets.Clear();
    m_tiles.clear();
    m_preloadList.clear();
}

// --- the transform ---

TVec2 EarthView::Centre() const
{
    TRect client;
    GetClientRect(client);
    // This is half the client size, measured from the view's own corner, and not a position on the
    // screen.
    return TVec2(static_cast<float>(client.right - client.left) / 2.0f,
                 static_cast<float>(client.bottom - client.top) / 2.0f);
}

// The translation is added before scaling and is therefore in map units, while zooming keeps the
// client centre fixed. With centre 400, translation -1000 and zoom 0.5, map x 2000 gives (2000 -
// 400 - 1000) * 0.5 + 400 = 700. The casts cut fractions off towards zero.
TPoint EarthView::MapToScreen(int32_t x, int32_t y) const
{
    const TVec2 c = Centre();
    const TVec2 t = GetTranslation();
    const float z = GetZoom();
    return TPoint(static_cast<int32_t>((static_cast<float>(x) - c.x + t.x) * z + c.x),
                  static_cast<int32_t>((static_cast<float>(y) - c.y + t.y) * z + c.y));
}

// Reverses MapToScreen: with centre 400, translation -1000 and zoom 0.5, screen x 700 gives 300 /
// 0.5 + 400 + 1000 = 2000. Only x is wrapped, and by a single map width, so -100 on the standard
// map becomes 8084. The result's y can lie above or below the map, and callers must expect that.
TPoint EarthView::ScreenToMap(const TPoint& point) const
{
    const TVec2 c = Centre();
    const TVec2 t = GetTranslation();
    const float z = GetZoom();
    const auto width = static_cast<float>(Skarvelans::GetMapWidth());
    float x = (static_cast<float>(point.x) - c.x) / z + c.x - t.x;
    const float y = (static_cast<float>(point.y) - c.y) / z + c.y - t.y;
    if (x < 0.0f)
        x += width;
    else if (x >= width)
        x -= width;
    return TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Gives the same mapping as MapToScreen in matrix form, without the cut to whole pixels. The two
// must change together, or what is drawn with the matrix drifts away from what is placed by
// points.
TMat3 EarthView::ViewTransform() const
{
    const TVec2 c = Centre();
    const TVec2 t = GetTranslation();
    const float z = GetZoom();
    // p' = (p - c + t) z + c.
    return TMat3(z, 0.0f, 0.0f, 0.0f, z, 0.0f, (t.x - c.x) * z + c.x, (t.y - c.y) * z + c.y, 1.0f);
}

// The zoom at which the map's whole width just fills the view: 1024 pixels over 8184 map units is
// about 0.125.
float EarthView::GetWidthFitZoom() const
{
    return static_cast<float>(GetWidth()) / static_cast<float>(Skarvelans::GetMapWidth());
}

// The zoom at which the map's whole height just fills the view, 768 over 4092 being about 0.188.
// ClampView lets the zoom go no lower than this.
float EarthView::GetHeightFitZoom() const
{
    return static_cast<float>(GetHeight()) / static_cast<float>(GetMapHeight());
}

void EarthView::ScaleZoom(float factor)
{
    // Both axes take the same factor, which keeps the map's proportions.
    m_zoom.row[0].x *= factor;
    m_zoom.row[1].y *= factor;
}

// Takes a distance in view pixels and divides it by the zoom, so that the map keeps pace with the
// mouse: at zoom 0.5, a move of 10 pixels changes the translation by 20 map units. The anchor
// follows, because Zoom blends from it when the view goes below the height fit.
void EarthView::Pan(float dx, float dy)
{
    const float z = GetZoom();
    m_translation.row[2].x += dx / z;
    m_translation.row[2].y += dy / z;
    m_anchor = m_translation;
    ClampView();
}

// Brings the zoom and translation back into range after a change. The zoom comes first, since the
// edge tests below depend on it. It is held to at most 1 and then raised to the height fit, which
// wins on a view taller than the map.
void EarthView::ClampView()
{
    const auto width = static_cast<float>(Skarvelans::GetMapWidth());
    const auto height = static_cast<float>(GetMapHeight());
    if (GetZoom() > 1.0f)
        m_zoom.row[0].x = m_zoom.row[1].y = 1.0f;
    if (GetHeightFitZoom() > GetZoom())
        m_zoom.row[0].x = m_zoom.row[1].y = GetHeightFitZoom();
    float& tx = m_translation.row[2].x;
    // The map repeats sideways, so a shift by a whole width shows the same picture. The
    // translation ends above -width and at most 0: on the standard map, 100 becomes -8084.
    while (tx > 0.0f)
        tx -= width;
    while (tx <= -width)
        tx += width;
    const float z = GetZoom();
    // A gap above the map is closed by moving the map up: 30 pixels at zoom 0.5 take 60 map units
    // off the translation.
    const TPoint top = MapToScreen(0, 0);
    if (top.y > 0)
        m_translation.row[2].y -= static_cast<float>(top.y) / z;
    // Measured again after the correction at the top. The gap below is a negative number here, so
    // subtracting it moves the map down.
    const TPoint bottom = MapToScreen(0, static_cast<int32_t>(height));
    if (bottom.y < GetHeight())
        m_translation.row[2].y -= static_cast<float>(bottom.y - GetHeight()) / z;
    // This comes last, so that the markers are placed by the final zoom and translation.
    RepositionMarkers();
}

// A factor above 1 zooms in and drifts towards the mouse; one below 1 zooms out and, under the
// height fit, slides the view back towards its starting position.
void EarthView::Zoom(float factor)
{
    // At the width fit the whole map is already in view, so there is nothing further out to show.
    if (factor < 1.0f && GetWidthFitZoom() >= GetZoom())
        return;
    ScaleZoom(factor);
    if (GetZoom() <= 1.0f && factor > 1.0f)
    {
        // The pan is a fraction of the mouse's distance from the centre. With a speed of 0.25 and
        // the mouse 200 pixels right of the centre, the map moves 50 pixels left, which brings the
        // spot under the mouse closer to the middle.
        const float speed = Config().zoomSpeed;
        const int32_t halfWidth = GetWidth() / 2;
        const int32_t halfHeight = GetHeight() / 2;
        Pan(std::floor(static_cast<float>(halfWidth - m_lastMouse.x) * speed),
            std::floor(static_cast<float>(halfHeight - m_lastMouse.y) * speed));
    }
    const float heightFit = GetHeightFitZoom();
    if (heightFit > GetZoom())
    {
        const float widthFit = GetWidthFitZoom();
        const float range = heightFit - widthFit;
        // The blend runs from 0 at the height fit to 1 at the width fit. With fits of 0.1875 and
        // 0.125, a zoom of 0.15625 gives 0.5, so the translation lands halfway between anchor and
        // target. Equal fits give 0 instead of a division by zero.
        const float k = range != 0.0f ? (heightFit - std::max(widthFit, GetZoom())) / range : 0.0f;
        const TVec2 target = factor < 1.0f ? TVec2(m_initialTranslationX, 0.0f) : GetTranslation();
        const float ax = m_anchor.row[2].x;
        const float ay = m_anchor.row[2].y;
        m_translation.row[2].x = (target.x - ax) * k + ax;
        m_translation.row[2].y = ay + k * (target.y - ay);
    }
    ClampView();
}

void EarthView::ResetView()
{
    m_zoom.SetIdentity();
    // The zoom starts at the width fit, and ClampView below raises it where the height fit is
    // larger.
    ScaleZoom(GetWidthFitZoom());
    m_translation.SetIdentity();
    // Measured with no translation, so the result is the full distance to make up. With centre 512
    // and zoom 0.125, map x 264 lies at pixel 481, and -481 / 0.125 gives a translation of -3848.
    const TPoint s = MapToScreen(kResetLeftMapX, 0);
    m_translation.row[2].x = std::trunc(-static_cast<float>(s.x) / GetZoom());
    m_anchor = m_translation;
    ClampView();
    // Taken after the clamp, this is the horizontal position that Zoom slides back to when zooming
    // out.
    m_initialTranslationX = m_translation.row[2].x;
    m_initialZoom = GetZoom();
    m_cameraSet = true;
}

// Pans by the pixel distance between the point's present place and the middle of the view. Near
// the top or bottom of the map the clamp wins, and the point ends up off centre.
void EarthView::CenterOnMapPoint(const TPoint& point)
{
    const TPoint s = MapToScreen(point.x, point.y);
    Pan(static_cast<float>(GetWidth() / 2 - s.x), static_cast<float>(GetHeight() / 2 - s.y));
    // Pan sets the anchor before it clamps; this sets it again from the clamped translation.
    m_anchor = m_translation;
    ClampView();
}

// --- mouse ---

bool EarthView::OnMouseDown(const TPoint& point)
{
    if (!IsMapLoaded())
        return false;
    // As a watcher the view also hears of moves and the release outside its own area, so a drag
    // may leave it.
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
    m_pressed = 1;
    m_pressPoint = point;
    return false;
}

bool EarthView::OnMouseMove(const TPoint& point)
{
    if (!IsMapLoaded())
        return false;
    TPoint local = point;
    TWindowManager* manager = GetWindowManager();
    // Watchers are given screen pixels and a direct delivery is in view pixels. Both must end up
    // in view pixels, or the difference from m_lastMouse would make the map jump.
    if (manager && manager->IsOfferingToWatchers())
        ScreenToClient(local);
    // This needs the previous mouse position, so it must come before m_lastMouse is updated.
    if (m_pressed)
        Pan(static_cast<float>(local.x - m_lastMouse.x), static_cast<float>(local.y - m_lastMouse.y));
    m_lastMouse = local;
    // Looked up after the pan, so that the region matches the map's new position.
    m_highlightedRegion = Skarvelans::FindRegionAtMapPoint(*this, ScreenToMap(local));
    UpdateMouseTexts(local);
    return false;
}

bool EarthView::OnMouseUp(const TPoint& point)
{
    if (!IsMapLoaded())
        return false;
    // The view stays a watcher while this event is being delivered; its removal is only queued
    // here.
    GetGameShell().deferredWatcherRemovals.push_back(this);
    // The release reaches the view as a watcher (in screen pixels) and, over the view, once more: only
    // the first ends the press.
    TPoint local = point;
    TWindowManager* manager = GetWindowManager();
    if (manager && manager->IsOfferingToWatchers())
        ScreenToClient(local);
    const bool pressed = m_pressed != 0;
    m_pressed = 0;
    // A release anywhere but the press point is the end of a drag.
    if (pressed && local.x == m_pressPoint.x && local.y == m_pressPoint.y)
        OnModeClick(local);
    return false;
}

bool EarthView::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (!IsMapLoaded())
        return false;
    // A speed of 0.1 makes a wheel step a factor of 1.1 inwards or 0.9 outwards, so one step each
    // way ends at 0.99 and not exactly where it began.
    const float speed = Config().zoomSpeed;
    if (kind == kRightButtonPressed)
    {
        // Until a base exists, a right click cancels nothing, so the placement of the first base
        // cannot be abandoned this way.
        if (!GetGameShell().game.corporation.bases.empty())
            CancelModes();
    }
    else if (kind == kWheelIn)
        Zoom(1.0f + speed);
    else if (kind == kWheelOut)
        Zoom(1.0f - speed);
    return false;
}

// --- messages ---

bool EarthView::MessageListener::OnMessage(TMessage* message)
{
    // A view without a parent counts as hidden.
    TWindow* parent = m_view->GetParent();
    const bool shown = parent && (parent->GetFlags() & kFlagVisible);
    // Waypoints reach the view also while the navigation bar is hidden.
    if (shown || message->GetType() == AddWaypointUI::kType)
        return m_view->OnMessageFromListener(message);
    return false;
}

bool EarthView::OnMessageFromListener(TMessage* message)
{
    if (message->GetType() == UpdateMessage::kType)
    {
        // Velocities are per second and are scaled by the elapsed time, so the speed does not
        // depend on the frame rate: 500 pixels per second over 0.02 seconds pans 10 pixels.
        const float dt = static_cast<UpdateMessage*>(message)->elapsed;
        if (m_scrollVelocity.x != 0 || m_scrollVelocity.y != 0)
            Pan(static_cast<float>(m_scrollVelocity.x) * dt, static_cast<float>(m_scrollVelocity.y) * dt);
        if (m_zoomVelocity != 0.0f)
            Zoom(1.0f - dt * m_zoomVelocity);
    }
    else if (message->GetType() == KeyboardMessage::kType)
        OnKeyboard(*static_cast<KeyboardMessage*>(message));
    else
        OnAddMessage(*message);
    return false;
}

void EarthView::OnKeyboard(const KeyboardMessage& message)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* focus = manager ? manager->GetFocus() : nullptr;
    // Keys typed into a text field must not move the map or change the game speed.
    if (focus && focus->IsKindOf(TTextEdit::GetCreateFn()))
        return;
    const GameConfig& config = Config();
    const auto matches = [&](int32_t action) {
        return HotkeyMatches(GetHotkeyBinding(config.keyBindings, action), message, true);
    };
    const int32_t speed = config.keySpeed * kKeySpeedFactor;
    // A press sets the velocity and the release sets it back to 0; the update messages in between
    // do the moving. The signs are those of the map, which moves right when the view scrolls left.
    const int32_t scroll = message.down ? speed : 0;
    if (matches(kKeyScrollLeft))
        m_scrollVelocity.x = scroll;
    if (matches(kKeyScrollRight))
        m_scrollVelocity.x = -scroll;
    if (matches(kKeyScrollUp))
        m_scrollVelocity.y = scroll;
    if (matches(kKeyScrollDown))
        m_scrollVelocity.y = -scroll;
    // The zoom factor of a frame is 1 - dt * rate: a negative rate zooms in.
    const float zoomRate = config.zoomSpeed * kZoomKeyFactor;
    if (matches(kKeyZoomIn))
        m_zoomVelocity = message.down ? -zoomRate : 0.0f;
    if (matches(kKeyZoomOut))
        m_zoomVelocity = message.down ? zoomRate : 0.0f;
    // Only scrolling and zooming need the release; everything below acts on the press alone.
    if (!message.down)
        return;
    if (matches(kKeyLaunchInterceptors))
        LaunchInterceptors();
    Game& game = GetGameShell().game;
    // Locked time disables the speed keys and the speed toggle, but not the intercept key above.
    if (!game.timeLocked)
    {
        // The speed keys follow one another in the table from index 8, so speed 3 is action 10.
        for (int32_t speedIndex = 1; speedIndex <= Game::kSpeedCount; ++speedIndex)
            if (matches(kKeySpeed1 + speedIndex - 1))
                if (TButton* button = FindSpeedButton(speedIndex))
                    button->Click();
        // Whatever its constant is called, this key toggles the game speed, and does so only once
        // the clock has left its start.
        if (matches(kKeyResetCamera) && !game.clock.IsAtStart())
            ToggleSlowestSpeed();
    }
}

void EarthView::LaunchInterceptors()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    TWindow* link = screen ? screen->FindChild(kInterceptLink, kUnlimitedDepth) : nullptr;
    if (!link || !link->IsShown() || GetGameShell().iceptorAircraft != 0)
        return;
    // The manager cannot be null here: without one there is no link, and the function has already
    // returned.
    if (const TModalWindow* top = manager->GetTopModal())
    {
        const str name = top->GetName();
        for (const char* blocking : kInterceptBlockingModals)
            if (name == blocking)
                return;
    }
    // Pressing the link itself sends the key down the same path as a click.
    link->OnMouseDown(TPoint(0, 0));
}

// Switches between speed 1 and the speed used before it: from 3 it remembers 3 and goes to 1, and
// from 1 it returns to 3. With no remembered speed above 1 it stays at 1.
void EarthView::ToggleSlowestSpeed()
{
    const int32_t current = GetSelectedGameSpeed();
    int32_t next = 1;
    if (current == 1)
        next = m_rememberedSpeed > 1 ? m_rememberedSpeed : 1;
    else
        m_rememberedSpeed = current;
    // This only marks the buttons, exactly one of them as chosen; the speed itself is set below.
    for (int32_t i = 1; i <= Game::kSpeedCount; ++i)
        if (TButton* button = FindSpeedButton(i))
            button->SetToggleState(i == next);
    if (next >= 1 && next <= Game::kSpeedCount)
        GetGameShell().game.speedFactor = Config().GetGameSpeedFactor(next);
}

// --- the model's interface ---

int32_t EarthView::FindRegionAtMapPoint(int32_t x, int32_t y)
{
    return Skarvelans::FindRegionAtMapPoint(*this, TPoint(x, y));
}

int32_t EarthView::GetMapWidth()
{
    // The qualifier picks the free function; without it, this method would call itself without
    // end.
    return Skarvelans::GetMapWidth();
}

int32_t EarthView::GetTerrainAt(int32_t x, int32_t y)
{
    return GetMaskValueAt(TPoint(x, y));
}

TVec2 EarthView::MapPointToScreen(const TVec2& point)
{
    // Fractions of a map unit are dropped before the conversion, so nearby points can share a
    // pixel.
    const TPoint screen = MapToScreen(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y));
    return TVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
}

TVec2 EarthView::GetMouseMapPoint()
{
    // The stored mouse position is converted with the present transform, so the answer stays right
    // when keys have moved the map under a resting mouse.
    const TPoint map = ScreenToMap(m_lastMouse);
    return TVec2(static_cast<float>(map.x), static_cast<float>(map.y));
}

bool EarthView::IsPlacingWaypoints()
{
    return m_waypointMode;
}

} // namespace Skarvelans
