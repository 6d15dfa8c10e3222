/*
 * Runs the life of a fire or cloud on a map tile, from an explosion's rolls to its removal.
 * SpawnFireSmokeAt creates the object, Init makes its sprite, Step counts the delay down, and
 * Start enters it in the cell's object list and lights a fire. OnNewTurn draws whether it dies
 * down; on an unseen cell the result waits in pendingChange until SetSeen carries it out. The
 * flags lightOn and m_inCell record what has been set up, so the destructor and MoveTo undo no
 * more than that. Removal is asked for by setting finished.
 */
#include "game/groundcombat/weapons/CFireSmoke.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/FireSound.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"

#include <vector>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kFireSmokeAnimation[] = "main";
// The sprite is drawn three layers above the map's base layers, with the units.
constexpr int32_t kFireSmokeLayerAboveBase = 3;
// A burnt-out object that was drawn above the floor's layer drops onto the layer just above it.
constexpr int32_t kBurntLayerAboveBase = 1;
constexpr int32_t kBurnOutDamage = 1000000;
// A turn start's draw: a whole percentage 0 to 100.
constexpr int32_t kDissipationDrawSpan = 101;
// A spawn's rolls: 1 to 100.
constexpr int32_t kSpawnRollSpan = 100;
// Objects of a saved battle start 1.3 to 1.8 seconds after loading; a spawned one its configured delay plus
// up to half a second, so that the tiles of one explosion do not all flicker alike.
constexpr int32_t kLoadedStartMilliseconds = 1300;
// One more than the span in milliseconds: a draw below 1 times 501 truncates to 0 to 500.
constexpr int32_t kStartJitterSpan = 501;
constexpr float kMillisecondsPerSecond = 1000.0f;

CRootGameObject* TreeRoot(CCombatWindow* window)
{
    return window ? window->objectTree.get() : nullptr;
}

// An empty name is not looked up, so a cloud without a gas type gets a null definition.
CSpectre* FindDefinition(const str& name)
{
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    return definitions && !name.IsEmpty() ? definitions->Get(name) : nullptr;
}

// The rolls here share the window's generator, so adding, skipping or reordering a draw shifts the
// results of later ones.
double Draw(CCombatWindow& window)
{
    return window.GetRandom().NextDouble();
}

} // namespace

// The gas type must be known before Init, which takes a cloud's picture from it.
CFireSmoke::CFireSmoke(const KW50::TPoint& onTile, CCombatWindow& window, int32_t onLevel,
                       int32_t fireOrSmoke, float delay, const str& gasTypeName)
    : IGameObject(TreeRoot(&window)), kind(fireOrSmoke), level(onLevel), tile(onTile), startDelay(delay),
      combatWindow(&window)
{
    if (CGasTypeManager* gases = CGasTypeManager::GetInstance())
        gasType = gases->GetGasType(gasTypeName);
    Init();
}

// Init is not run here: kind, level and tile are still defaults, and Load calls it once it has
// read them.
CFireSmoke::CFireSmoke(CCombatWindow* window) : IGameObject(TreeRoot(window)), combatWindow(window) {}

// The object leaves its cell before the fire sound is updated, the same order of list first and
// sound second as in Start and MoveTo.
CFireSmoke::~CFireSmoke()
{
    // When the battle goes, the map and the window's services go with it.
    if (!combatWindow || combatWindow->closing)
        return;
    CBattleMap* map = combatWindow->battleMap.get();
    if (sprite && map)
        map->RemoveSpriteFromCells(true, sprite);
    TurnLightOff();
    LeaveCell();
    UpdateFireSound();
}

str CFireSmoke::GasTypeName() const
{
    return gasType ? gasType->name : str();
}

// Mind the argument order: IsInside takes x before y, GetCell takes the row y before x. Without a
// window or map, or off the map, the cell counts as unseen.
bool CFireSmoke::IsCellSeen() const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    return map && map->IsInside(level, tile.x, tile.y) && map->GetCell(level, tile.y, tile.x).flags[2] != 0;
}

// The qualified call runs TSprite's own SetVisible, bypassing any override; the animations get the
// opposite flag, true meaning hidden.
void CFireSmoke::SetSpriteShown(bool shown)
{
    if (!sprite)
        return;
    sprite->KW50::TSprite::SetVisible(shown);
    sprite->ApplyToAnimations(!shown, 0);
}

void CFireSmoke::Init()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    const str definitionName =
        kind == kKindFire ? str(kFireDefinition) : (gasType ? gasType->animName : str());
    // A cloud without a gas type has no picture; it is still felt and seen through.
    sprite = CreateTileSprite(map, this, FindDefinition(definitionName), CTileSprite::kKindEffect,
                              map->maxBaseLayer + kFireSmokeLayerAboveBase, level, tile, true);
    // With a delay the object stays out of its cell and unlit until Step calls Start.
    if (startDelay > 0.0f)
    {
        sprite->KW50::TSprite::SetVisible(false);
        return;
    }
    Start();
    if (!IsCellSeen())
        SetSpriteShown(false);
}

void CFireSmoke::Start()
{
    if (!combatWindow)
        return;
    if (sprite)
    {
        sprite->PlayAnimation(str(kFireSmokeAnimation));
        const auto frames = sprite->GetFrameCount();
        // A draw below 1 keeps the frame in range: with 8 frames, 0.7 gives 5.6 and so frame 5,
        // and the highest possible is 7.
        sprite->SetFrame(static_cast<int32_t>(Draw(*combatWindow) * static_cast<double>(frames)));
    }
    else
    {
        // The draw belongs to the start whether or not there is a picture to place.
        Draw(*combatWindow);
    }
    started = true;
    const CConfig* config = CConfig::GetInstance();
    // A fire already due to become smoke starts dark, because OnNewTurn put its light out when it
    // decided the change. This happens when such a fire is loaded from a save.
    if (kind == kKindFire && pendingChange == kNoChange)
    {
        combatWindow->SetObjectLight(level, tile, config ? config->fireLightRadius : 0.0f, this);
        lightOn = true;
    }
    EnterCell();
    UpdateFireSound();
}

// The result is true on every path, since the end of the object is signalled through finished.
// Once the delay has reached 0 or less the first test returns at once, so Start is not repeated
// from here.
bool CFireSmoke::Step(float dt)
{
    if (startDelay <= 0.0f)
        return true;
    startDelay -= dt;
    if (startDelay > 0.0f)
        return true;
    Start();
    SetSpriteShown(IsCellSeen());
    return true;
}

void CFireSmoke::SetSeen(bool seen)
{
    if (!seen)
    {
        if (sprite)
            sprite->ApplyToAnimations(true, 0);
        return;
    }
    // Returning before the sprite is shown keeps a cloud that has already dissipated from
    // appearing again as its cell comes into view.
    if (pendingChange == kChangeVanish)
    {
        finished = 1;
        pendingChange = kNoChange;
        return;
    }
    // The conversion comes before SetSpriteShown, so the player sees smoke from the first moment
    // and not the old flames.
    if (pendingChange == kChangeToSmoke)
    {
        ConvertToSmoke();
        ReplayIfStarted();
        pendingChange = kNoChange;
    }
    SetSpriteShown(true);
}

void CFireSmoke::SetLight(float lightLevel)
{
    if (sprite)
        sprite->SetBrightness(lightLevel);
}

// Needed after ConvertToSmoke has changed the picture. An object still in its delay is left alone,
// as Start will play the animation; plain smoke has no definition and nothing to play.
void CFireSmoke::ReplayIfStarted()
{
    if (started && sprite && sprite->definition)
        sprite->PlayAnimation(str(kFireSmokeAnimation));
}

// The flag makes repeated calls harmless: OnNewTurn calls this again after ConvertToSmoke has
// already done so.
void CFireSmoke::TurnLightOff()
{
    if (lightOn && combatWindow)
        combatWindow->RemoveObjectLight(this);
    lightOn = false;
}

void CFireSmoke::OnNewTurn()
{
    if (!combatWindow)
        return;
    // One draw of 0 to 100 is taken before the kind is looked at. The object changes when its
    // chance is at least the draw: a chance of 30 succeeds on 0 to 30, which is 31 of the 101
    // values.
    const auto draw = static_cast<int32_t>(Draw(*combatWindow) * kDissipationDrawSpan);
    const CConfig* config = CConfig::GetInstance();
    if (kind == kKindFire)
    {
        if ((config ? config->fireChanceOfDissipating : 0) < draw)
            return;
        if (IsCellSeen())
        {
            ConvertToSmoke();
            ReplayIfStarted();
        }
        else
        {
            // The kind stays fire until the cell is seen, so the rest of the game still meets a
            // fire here; only the light goes out now.
            pendingChange = kChangeToSmoke;
        }
        TurnLightOff();
        return;
    }
    const int32_t chance =
        gasType ? gasType->dissipationChance : (config ? config->smokeChanceOfDissipating : 0);
    if (chance < draw)
        return;
    if (IsCellSeen())
        finished = 1;
    else
        pendingChange = kChangeVanish;
}

// A fire carries the gas type of its explosion from the start, though it shows only once the fire
// has turned to smoke here.
void CFireSmoke::ConvertToSmoke()
{
    if (kind != kKindFire)
        return;
    kind = kKindSmoke;
    if (sprite && !gasType)
    {
        // Smoke without a gas type has no picture: the flames must not stay.
        sprite->StopAnimation();
        sprite->definition = nullptr;
        sprite->SetImage(nullptr);
    }
    else if (sprite && !sprite->SetSpectre(gasType->animName))
    {
        KW50::LogWrite(str::Format("Fire and smoke: the smoke picture %s is missing; the fire's stays.",
                                   gasType->animName.CStr()));
    }
    TurnLightOff();
}

// LeaveCell works on the current level and tile, so it must run before they are overwritten;
// otherwise the old cell would keep a pointer to this object. An object still in its delay was in
// no cell and enters none here: Start will enter the new one.
void CFireSmoke::MoveTo(const KW50::TPoint& toTile, int32_t toLevel)
{
    if (lightOn && combatWindow)
    {
        const CConfig* config = CConfig::GetInstance();
        combatWindow->SetObjectLight(toLevel, toTile, config ? config->fireLightRadius : 0.0f, this);
    }
    const bool wasInCell = m_inCell;
    LeaveCell();
    tile = toTile;
    level = toLevel;
    if (wasInCell)
        EnterCell();
    UpdateFireSound();
    if (sprite)
        sprite->MoveToTile(toLevel, toTile);
}

// The m_inCell test prevents a second entry in the list, which the single removal in LeaveCell
// would not clear. The tile is updated after the list has changed, so that the update finds the
// object in it.
void CFireSmoke::EnterCell()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !map->IsInside(level, tile.x, tile.y) || m_inCell)
        return;
    map->AddObjectToCell(this, tile, level);
    m_inCell = true;
    combatWindow->UpdateTile(level, tile);
    // The cloud's sight and aim values live apart from the tile's objects: the tile update leaves them.
    combatWindow->UpdateTileGas(tile.x, tile.y, level);
}

void CFireSmoke::LeaveCell()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !m_inCell)
        return;
    map->RemoveObjectFromCell(this, level, tile);
    m_inCell = false;
    combatWindow->UpdateTile(level, tile);
    combatWindow->UpdateTileGas(tile.x, tile.y, level);
}

void CFireSmoke::UpdateFireSound()
{
    if (combatWindow)
        combatWindow->fireSound.Update(*combatWindow);
}

// Load reads these fields in the same order. The start delay and the light are not written: Load
// draws a new delay, and Start lights the fire again.
void CFireSmoke::Save(SaveFile& file) const
{
    IGameObject::Save(file);
    file.WriteInt32(kind);
    file.WriteInt32(level);
    file.WriteInt32(tile.x);
    file.WriteInt32(tile.y);
    file.WriteString(GasTypeName());
    file.WriteInt32(pendingChange);
    file.WriteByte(sprite && sprite->IsVisible() ? 1 : 0);
}

bool CFireSmoke::Load(SaveFile& file)
{
    // The record is read into locals first, so one that is cut short leaves this object's own
    // fields as they were.
    int32_t savedKind = 0;
    int32_t savedLevel = 0;
    KW50::TPoint savedTile;
    str gasTypeName;
    if (!file.ReadInt32(savedKind) || !file.ReadInt32(savedLevel) || !file.ReadInt32(savedTile.x) ||
        !file.ReadInt32(savedTile.y) || !file.ReadString(gasTypeName))
    {
        KW50::LogWrite("Fire and smoke: the saved record is cut short.");
        return false;
    }
    int32_t savedChange = kNoChange;
    uint8_t visible = 0;
    // Older records end before these two fields, so they load with no change waiting and a hidden
    // sprite, which Step shows if the cell is seen when the object starts.
    if (file.version >= kPendingChangeSaveVersion &&
        (!file.ReadInt32(savedChange) || !file.ReadByte(visible)))
    {
        KW50::LogWrite("Fire and smoke: the saved record is cut short.");
        return false;
    }
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !map->IsInside(savedLevel, savedTile.x, savedTile.y))
    {
        // The record was read whole, so the rest of the save still reads: only this object is lost.
        KW50::LogWrite(
            str::Format("Fire and smoke: the saved cell (%d, %d) on level %d is not on the map; the "
                        "object is dropped.",
                        savedTile.x, savedTile.y, savedLevel));
        finished = 1;
        return true;
    }
    // Any saved value other than fire becomes smoke, and below any unknown change becomes none, so
    // the object holds only values the code handles.
    kind = savedKind == kKindFire ? kKindFire : kKindSmoke;
    level = savedLevel;
    tile = savedTile;
    gasType = nullptr;
    if (CGasTypeManager* gases = CGasTypeManager::GetInstance())
        gasType = gases->GetGasType(gasTypeName);
    pendingChange = savedChange == kChangeToSmoke || savedChange == kChangeVanish ? savedChange : kNoChange;
    // A draw of 0.5 gives 1300 + 250 = 1550 milliseconds, so 1.55 seconds. The delay is above 0,
    // so Init makes the sprite but does not start the object.
    startDelay = static_cast<float>(kLoadedStartMilliseconds +
                                    static_cast<int32_t>(Draw(*combatWindow) * kStartJitterSpan)) /
                 kMillisecondsPerSecond;
    Init();
    // Init has just hidden the sprite because of the delay; a fire or cloud that was visible when
    // saved must show straight away.
    if (sprite)
        sprite->KW50::TSprite::SetVisible(visible != 0);
    return true;
}

bool SpawnFireSmokeAt(const CExplosionBase& explosion, int32_t level, int32_t x, int32_t y, float falloff)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map || !map->IsInside(level, x, y))
        return false;
    bool anyPlain = false;
    // The objects are gathered first and damaged after the loop, so the cell's list is not walked
    // while damage may be changing it.
    std::vector<TTileSpriteHandle> flammable;
    for (const TTileSpriteHandle& object : map->GetCell(level, y, x).sprites)
    {
        if (object->kind != CTileSprite::kKindMapTile)
            continue;
        anyPlain = true;
        // Without a fire chance one map object is enough to go on. The flammable list then stays
        // empty, so nothing is burnt out and only smoke can follow.
        if (explosion.fireChance < 1)
            break;
        const tSpectreState* state =
            object->definition ? object->definition->GetState(object->GetStateName(0)) : nullptr;
        if (state && state->isFlammable)
            flammable.push_back(object);
    }
    if (!anyPlain)
        return false;
    for (const TTileSpriteHandle& object : flammable)
    {
        object->ApplyDamage(kBurnOutDamage);
        const int32_t burntLayer = map->maxBaseLayer + kBurntLayerAboveBase;
        if (object->GetDepth() > burntLayer && object->seen)
            object->SetLayer(burntLayer);
    }

    // Smoke is kind 0, so "nothing" needs a negative value.
    int32_t spawned = -1;
    if (!flammable.empty())
    {
        // A flammable object settles it: the tile catches fire with no roll, and neither of the
        // draws below is used up.
        spawned = CFireSmoke::kKindFire;
    }
    else
    {
        const int32_t fireRoll = 1 + static_cast<int32_t>(Draw(*window) * kSpawnRollSpan);
        // Rolls start at 1, so a chance of 0 cannot succeed. A fire chance of 40 with falloff 0.5
        // gives 20, which rolls 1 to 20 meet.
        if (static_cast<int32_t>(static_cast<float>(explosion.fireChance) * falloff) >= fireRoll)
        {
            spawned = CFireSmoke::kKindFire;
        }
        else
        {
            const int32_t smokeRoll = 1 + static_cast<int32_t>(Draw(*window) * kSpawnRollSpan);
            // The smoke chance is not scaled by the falloff: 40 stays 40 at the rim of the blast.
            // It is rolled only after fire has failed, so a tile gets one or the other.
            if (explosion.smokeChance >= smokeRoll)
                spawned = CFireSmoke::kKindSmoke;
        }
    }
    if (spawned < 0)
        return false;
    const CConfig* config = CConfig::GetInstance();
    const float delay =
        (config ? config->grenadeSmokeDelay : 0.0f) +
        static_cast<float>(static_cast<int32_t>(Draw(*window) * kStartJitterSpan)) / kMillisecondsPerSecond;
    // The constructor attaches the object to the window's object tree, which releases it later, so
    // no pointer is kept here.
    new CFireSmoke(KW50::TPoint(x, y), *window, level, spawned, delay, explosion.gasTypeName);
    return true;
}

} // namespace Skarvelans
