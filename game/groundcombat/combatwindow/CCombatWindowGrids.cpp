/*
 * Builds the grids and catalogues that the combat window owns for a battle. CreateGrids drops the
 * old map with everything built on it and makes new ones of the given size, while CreateCatalogues
 * replaces the managers one by one, some of them from XML files. Both can be called again, since
 * each member is replaced as a whole.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CreateAIBlackboard.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/Math.h"

namespace Skarvelans
{

namespace
{
constexpr char kWeaponsFile[] = "assets/weapons_gc.xml";
constexpr char kVehicleWeaponsFile[] = "assets/vehicleweapons_gc.xml";
constexpr char kGasTypesFile[] = "assets/gas_gc.xml";
} // namespace

void CCombatWindow::CreateGrids(int32_t width, int32_t height)
{
    // The grids point at the map: they go first.
    aiBlackboard.reset();
    visionGrid.reset();
    movementGrid.reset();
    battleMap.reset();
    battleMap = std::make_unique<CBattleMap>(width, height, this);
    // Takes the raw pointer of the map, so the map has to be made before it and let go after it.
    movementGrid = std::make_unique<CMovementGrid>(this, battleMap.get());
    // The vision grid is measured in sub-tiles: at three per tile, a map of 50 by 40 tiles gets
    // 150 by 120. The blackboard below is measured in tiles.
    visionGrid = std::make_unique<CVisionGrid>(width * CVisionGrid::kSubTilesPerTile,
                                               height * CVisionGrid::kSubTilesPerTile);
    aiBlackboard = CreateAIBlackboard(width, height);
    // A fixed seed makes the blackboard's own generator start from the same state each time.
    // Without one, the generator stays as it was created.
    if (const std::optional<uint32_t> seed = GetFixedSeed(); seed && aiBlackboard)
        aiBlackboard->GetMath().GetGenerator().Seed(*seed);
}

void CCombatWindow::CreateCatalogues()
{
    // Each new catalogue becomes its class's instance as it is made; the one it replaces then goes
    // without taking the instance along.
    weaponManager = std::make_unique<CWeaponManager>(KW50::str(kWeaponsFile));
    vehicleWeaponManager = std::make_unique<CVehicleWeaponManager>(KW50::str(kVehicleWeaponsFile));
    armourManager = std::make_unique<CArmourManager>();
    vehicleProps = std::make_unique<CVehicleProps>();
    corpseManager = std::make_unique<CCorpseManager>();
    gasTypeManager = std::make_unique<CGasTypeManager>(KW50::str(kGasTypesFile));
    moraleManager = std::make_unique<CMoraleManager>();
}

KW50::str CCombatWindow::GetTilesetName(int32_t index)
{
    // The namespace has to be spelled out: the plain name would find this method itself and
    // recurse without end.
    return Skarvelans::GetTilesetName(index);
}

} // namespace Skarvelans
