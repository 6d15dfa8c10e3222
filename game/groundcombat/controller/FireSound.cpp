/*
 * Turns the fires and flares on the battle map into the volumes of two sounds, one for each kind.
 * An update gathers the sources with their distance from the screen centre, keeps the nearest seen
 * one of each kind, maps its distance to a level from 0 to 1, then starts, adjusts or stops that
 * kind's sound. Many fires are therefore no louder than the nearest one. Both updates do nothing
 * while m_active is false, and Stop clears that flag.
 */
#include "game/groundcombat/controller/FireSound.h"

#include "engine/sound/TSoundInstance.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CRootGameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr const char* kFlameCue = "Flames";
constexpr const char* kFlareCue = "FlareGroundSound";
// Fires are heard over three fifths of the window's width, flares over half of it, and both at full
// volume within an eighth of it.
constexpr int32_t kFireRangeDivisor = 5;
constexpr int32_t kFireRangeFactor = 3;
constexpr int32_t kFlareRangeDivisor = 2;
constexpr int32_t kFullVolumeDivisor = 8;

} // namespace

FireSound::~FireSound()
{
    Stop();
}

float FireSound::GetLevel(int32_t distance, int32_t range, int32_t radius)
{
    // In this order the quotient is reached only when the range lies beyond the radius, so a window
    // too narrow for either never divides by zero.
    if (distance >= range)
        return 0.0f;
    if (distance <= radius)
        return 1.0f;
    // Falls in a straight line between the two limits: with range 612 and radius 128, distance 370
    // gives 242 / 484 = 0.5.
    return static_cast<float>(range - distance) / static_cast<float>(range - radius);
}

void FireSound::GetLevels(int32_t windowWidth, const std::vector<tSource>& sources, float& flameLevel,
                          float& flareLevel)
{
    // A kind with no seen source keeps this maximum, which no range exceeds, so its level comes
    // out as 0.
    int32_t nearestFire = std::numeric_limits<int32_t>::max();
    int32_t nearestFlare = std::numeric_limits<int32_t>::max();
    for (const tSource& source : sources)
    {
        if (!source.seen)
            continue;
        int32_t& nearest = source.kind == kFlareSource ? nearestFlare : nearestFire;
        nearest = std::min(nearest, source.distance);
    }
    const int32_t radius = windowWidth / kFullVolumeDivisor;
    // Dividing first rounds down before the multiplication: a width of 1024 gives 204 * 3 = 612,
    // not 614.
    flameLevel = GetLevel(nearestFire, windowWidth / kFireRangeDivisor * kFireRangeFactor, radius);
    flareLevel = GetLevel(nearestFlare, windowWidth / kFlareRangeDivisor, radius);
}

void FireSound::Update(int32_t windowWidth, const std::vector<tSource>& sources)
{
    if (!m_active)
        return;
    float flameLevel = 0.0f;
    float flareLevel = 0.0f;
    GetLevels(windowWidth, sources, flameLevel, flareLevel);
    UpdateLoop(kFlameCue, flameLevel, m_flameInstance, m_flameBaseVolume, m_flameLevel);
    UpdateLoop(kFlareCue, flareLevel, m_flareInstance, m_flareBaseVolume, m_flareLevel);
}

void FireSound::Update(CCombatWindow& window)
{
    if (!m_active)
        return;
    std::vector<tSource> sources;
    CollectSources(window, sources);
    Update(window.GetWidth(), sources);
}

void FireSound::CollectSources(CCombatWindow& window, std::vector<tSource>& sources)
{
    sources.clear();
    const CBattleMap* map = window.battleMap.get();
    // The list is already cleared, so without a map or object tree both levels become 0 and the
    // sounds stop.
    if (!map || !window.objectTree)
        return;
    // The screen centre and the tiles in map pixels: their difference is the distance on the screen.
    const KW50::TVec2 centre = window.ScreenCentre();
    auto addSource = [&](int32_t kind, int32_t level, const KW50::TPoint& tile)
    {
        if (!map->IsInside(level, tile.x, tile.y))
            return;
        const KW50::TVec2 at = map->TileToScreen(level, tile.x, tile.y);
        tSource source;
        source.kind = kind;
        // Straight-line distance cut to whole pixels: offsets of 30 and 40 give 50.
        source.distance = static_cast<int32_t>(std::hypot(at.x - centre.x, at.y - centre.y));
        // GetCell takes y before x, unlike the two map calls above.
        source.seen = map->GetCell(level, tile.y, tile.x).flags[2] != 0;
        sources.push_back(source);
    };
    for (const std::shared_ptr<IGameObject>& child : window.objectTree->GetChildren())
    {
        IGameObject* typed = nullptr;
        if (child->IsKindOf(IGameObject::kTypeFlare, &typed))
        {
            const auto* flare = static_cast<const CFlare*>(typed);
            // A flare counts only between going off and burning out.
            if (flare->m_state == CThrowableAmmo::kStateGoneOff && !flare->m_burntOut)
                addSource(kFlareSource, flare->m_level, flare->m_targetTile);
            continue;
        }
        if (!child->IsKindOf(IGameObject::kTypeFireSmoke, &typed))
            continue;
        const auto* fire = static_cast<const CFireSmoke*>(typed);
        if (fire->kind == CFireSmoke::kKindFire && fire->started)
            addSource(kFireSource, fire->level, fire->tile);
    }
}

void FireSound::UpdateLoop(const char* cue, float level, std::shared_ptr<TSoundInstance>& instance,
                           float& baseVolume, float& currentLevel)
{
    if (level <= 0.0f)
    {
        if (instance)
            instance->Stop(0.0f);
        instance.reset();
        // The next instance then sees a volume different from this one and gets its SetVolume
        // call.
        currentLevel = 0.0f;
        return;
    }
    CConfig* config = CConfig::GetInstance();
    if (!instance && config)
    {
        instance = config->PlaySound(0, kSoundGeneral, cue, true, 0.0f);
        // Zero means the cue's volume has not been read yet; once read, it is kept across later
        // restarts and Stop.
        if (baseVolume == 0.0f)
            baseVolume = config->GetCueVolume(cue);
    }
    // Without a sound there is no level to keep: a loop made later starts from the cue's own volume.
    const float volume = baseVolume * level;
    // currentLevel holds the scaled volume, not the bare level: a base of 0.8 at level 0.5 stores
    // 0.4. An unchanged volume skips the call.
    if (instance && volume != currentLevel)
    {
        currentLevel = volume;
        instance->SetVolume(volume);
    }
}

void FireSound::Stop()
{
    m_active = false;
    // The list holds pointers because a list of shared_ptr values would be copies, and resetting
    // those would leave the members set.
    for (std::shared_ptr<TSoundInstance>* instance : {&m_flameInstance, &m_flareInstance})
    {
        if (*instance)
            (*instance)->Stop(0.0f);
        instance->reset();
    }
    m_flameLevel = 0.0f;
    m_flareLevel = 0.0f;
}

} // namespace Skarvelans
