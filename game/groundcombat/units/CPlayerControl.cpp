#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TextureLookup.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CVehicle.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Skarvelans
{

namespace
{
constexpr const char* kPathCostFont = "fonts/skarvelans.mvec";
constexpr int32_t kPathCostFontSize = 10;
// The label is outlined in thin black to stay readable on any ground, and drawn at twice its size.
constexpr int32_t kPathCostOutlineSize = 1;
constexpr float kPathCostScale = 2.0f;
constexpr float kPathCostOpacity = 1.0f;
// Marks on the map: the path-cost label and the arrow above everything the map draws, the cover marks
// below them.
constexpr int32_t kMarkSpriteKind = 1;
constexpr int32_t kMarkLayer = 200;
constexpr int32_t kCoverMarkLayer = 150;
// How far the arrow stands above the selected unit's tile, in pixels.
constexpr int32_t kSelectionArrowRise = 100;
constexpr const char* kSelectionArrowName = "selarrow";
constexpr const char* kCoverIndicatorFolder = "coverindicator/";
constexpr const char* kDirectionNames[CPlayerControl::kDirectionCount] = {"NW", "N", "NE", "E",
                                                                          "SE", "S", "SW", "W"};
constexpr const char* kCoverHeightNames[CPlayerControl::kCoverHeightCount] = {"low", "medium", "high"};
constexpr double kHundredPercent = 100.0;
constexpr double kBonusRoundingHalf = 0.5;

// The mark sprite of a tile-object definition, or null when the definition cannot be had.
std::shared_ptr<CTileSprite> CreateMark(CBattleMap* map, const KW50::str& name, int32_t layer)
{
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition = definitions ? definitions->Get(name) : nullptr;
    if (!definition)
    {
        KW50::LogWrite(KW50::str::Format("Player side: the map mark \"%s\" cannot be had.", name.CStr()));
        return nullptr;
    }
    return CreateTileSprite(map, nullptr, definition, kMarkSpriteKind, layer, 0, KW50::TPoint(0, 0), false);
}

void HideMark(const std::shared_ptr<CTileSprite>& mark)
{
    if (mark)
        mark->KW50::TSprite::SetVisible(false);
}

KW50::str TextAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return KW50::str(value ? value : "");
}
} // namespace

CPlayerControl::CPlayerControl(CCombatWindow* window, std::shared_ptr<CCursorState> battleCursor)
    : cursor(std::move(battleCursor)), combatWindow(window)
{
    // A side without a battle window is a bare roster: nothing to draw on and no table to read.
    if (!combatWindow)
        return;
    // The side is built with the battle, on the loader thread; so is its cursor over the battle's map.
    if (!cursor && combatWindow->battleMap)
        cursor = std::make_shared<CCursorState>(combatWindow->battleMap.get());
    CreatePathCostLabel();
    CreateMapMarks();
    ReadSoldierProps();
}

CPlayerControl::~CPlayerControl()
{
    for (ICombatObject* unit : units)
        delete unit;
    units.clear();
    characters.clear();
    vehicles.clear();
    selectedUnit = nullptr;
    leader = nullptr;
    cursor.reset();
    // The pictures go with the members.
}

void CPlayerControl::CreatePathCostLabel()
{
    CBattleMap* map = combatWindow->battleMap.get();
    if (!map)
        return;
    const auto width = static_cast<int32_t>(map->tileWidth);
    const auto height = static_cast<int32_t>(map->tileHeight);
    pathCostText = KW50::TTextGraphic::Create(
        KW50::str(), width, height, KW50::TTextGraphic::kFlagCentre | KW50::TTextGraphic::kFlagMiddle,
        KW50::str(kPathCostFont), kPathCostFontSize, KW50::TColor(1.0f, 1.0f, 1.0f, 1.0f));
    // Drawn into a cleared picture: the text's pixels replace the clear ones instead of blending into
    // their zero alpha, which would leave them unseen.
    pathCostText->SetReplaceMode();
    {
        // The texture is memory until its first draw on the main thread makes the device's copy. It is a
        // dynamic texture, not a render target: the label's text is written into its pixels, and a render
        // target's pixels can only be read.
        BattleMutexGuard guard;
        std::shared_ptr<KW50::TSurfaceTexture> target =
            KW50::CreateRenderTargetTexture(width, height, true, KW50::TSurfaceTexture::kKindDynamic);
        pathCostSprite =
            CreateBareTileSprite(map, kMarkSpriteKind, kMarkLayer, 0, KW50::TPoint(0, 0), false, target);
    }
    HideMark(pathCostSprite);
}

void CPlayerControl::ShowPathCost(const KW50::str& text, const KW50::TColor& colour,
                                  const std::shared_ptr<CTileSprite>& anchor, const KW50::TPoint& offset)
{
    if (!anchor || !pathCostSprite || !pathCostText)
        return;
    pathCostSprite->KW50::TSprite::SetVisible(true);
    const std::shared_ptr<KW50::TTexture> image = pathCostSprite->GetCurrentImage();
    if (image)
        image->Clear();
    pathCostText->SetText(MakeOutlineMarkup(text, KW50::TColor32(), kPathCostOutlineSize));
    pathCostText->SetColor(colour);
    // Pictures are drawn centred on their point: the label's middle goes to the tile's middle moved by the
    // offset.
    pathCostSprite->drawOffset = offset;
    pathCostSprite->MoveToTile(anchor->level, anchor->tile);
    if (image)
        pathCostText->Draw(KW50::TVec2(0.0f, 0.0f), image->GetHeight(), kPathCostScale, kPathCostOpacity,
                           image);
}

void CPlayerControl::CreateMapMarks()
{
    CBattleMap* map = combatWindow->battleMap.get();
    if (!map)
        return;
    selectionArrow = CreateMark(map, KW50::str(kSelectionArrowName), kMarkLayer);
    if (selectionArrow)
    {
        selectionArrow->drawOffset.y = -kSelectionArrowRise;
        selectionArrow->spec.transform.row[2].y = selectionArrow->screenPos.y - kSelectionArrowRise;
    }
    for (int32_t direction = 0; direction < kDirectionCount; ++direction)
    {
        for (int32_t height = 0; height < kCoverHeightCount; ++height)
        {
            const KW50::str name =
                KW50::str(kCoverIndicatorFolder) + kDirectionNames[direction] + kCoverHeightNames[height];
            std::shared_ptr<CTileSprite>& indicator = coverIndicators[direction][height];
            indicator = CreateMark(map, name, kCoverMarkLayer);
            HideMark(indicator);
        }
    }
}

// --- the roster ---

CHumanCharacter* CPlayerControl::AddSoldier(const tCharacterStats& stats, const KW50::str& unitName,
                                            Soldier* campaignSoldier, const KW50::str& armourName,
                                            const tWeaponProps* shield, const tWeaponProps* weapon)
{
    const KW50::str spriteSet = ICharacter::GetSoldierSpriteSetName(shield, weapon, armourName);
    auto* soldier = new CHumanCharacter(stats, combatWindow, spriteSet, unitName, ICombatObject::kSidePlayer);
    soldier->soldier = campaignSoldier;
    units.push_back(soldier);
    characters.push_back(soldier);
    return soldier;
}

CVehicle* CPlayerControl::AddVehicle(const tVehicleStats& stats, const KW50::str& unitName,
                                     const KW50::str& typeName, const KW50::str& weaponName)
{
    auto* vehicle = new CVehicle(combatWindow, VehicleSpriteSetName(typeName, weaponName), unitName,
                                 ICombatObject::kSidePlayer, stats);
    vehicle->typeName = typeName;
    vehicles.push_back(vehicle);
    units.push_back(vehicle);
    return vehicle;
}

// --- morale the side shares ---

void CPlayerControl::StartBattleMorale()
{
    for (ICombatObject* unit : units)
        unit->ResetMorale();
    const CMoraleManager* morale = CMoraleManager::GetInstance();
    int32_t rookies = 0;
    for (ICharacter* soldier : characters)
    {
        if (soldier->rank == 0)
        {
            ++rookies;
            continue;
        }
        const int32_t leadership =
            morale ? CMoraleManager::GetRankValue(soldier->rank, morale->officerLeadership) : 0;
        if (leadership > leaderBonus)
        {
            leaderBonus = leadership;
            leader = soldier;
        }
    }
    if (morale)
    {
        const double handicap = std::min(static_cast<double>(morale->rookieHandicapMaxPercent),
                                         static_cast<double>(rookies) * morale->rookieHandicapPercentPoints) /
                                kHundredPercent;
        leaderBonus = static_cast<int32_t>((1.0 - handicap) * leaderBonus + kBonusRoundingHalf);
    }
    for (ICharacter* soldier : characters)
    {
        if (soldier != leader)
            soldier->ChangeMorale(leaderBonus);
    }
    // The first unit is chosen here, but the camera is the main thread's: the window places it on this unit
    // once the battle has loaded.
    {
        BattleMutexGuard guard;
        if (!units.empty())
            SelectUnitBeforeHud(units.front());
    }
}

void CPlayerControl::OnLeaderLost(ICharacter* soldier)
{
    if (!leader || leader != soldier)
        return;
    leaderBonus = -leaderBonus;
    for (ICharacter* other : characters)
    {
        if (other != leader && !other->IsDown() && !other->leftBattlefield)
            other->ChangeMorale(leaderBonus);
    }
    leader = nullptr;
    leaderBonus = 0;
}

void CPlayerControl::OnCivilianDeath()
{
    const CMoraleManager* morale = CMoraleManager::GetInstance();
    if (!morale)
        return;
    const int32_t cap = morale->civilianKilledByAlienMaxPointsPerTurn;
    int32_t points = morale->civilianKilledByAlienPoints;
    if (std::abs(civilianMoraleThisTurn) >= std::abs(cap))
        return;
    // The comparison suits losses, as the table has them: a gain goes to the maximum at the first death.
    if (civilianMoraleThisTurn + points < cap)
        points = cap - civilianMoraleThisTurn;
    for (ICharacter* soldier : characters)
        soldier->ChangeMorale(points);
    civilianMoraleThisTurn += points;
}

// --- the soldier-properties table ---

bool CPlayerControl::ReadSoldierProps(const KW50::str& file)
{
    soldierProps.clear();
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, file))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "SoldierProps") != 0)
    {
        KW50::LogWrite(
            KW50::str::Format("%s has no SoldierProps root; soldiers leave no bodies.", file.CStr()));
        return false;
    }
    for (const TiXmlElement* armour = root->FirstChildElement("Armour"); armour;
         armour = armour->NextSiblingElement("Armour"))
    {
        tSoldierProps row;
        row.armourName = TextAttribute(*armour, "name");
        if (const TiXmlElement* items = armour->FirstChildElement("Items"))
        {
            row.killedItem = TextAttribute(*items, "killed");
            row.stunnedItem = TextAttribute(*items, "stunned");
        }
        soldierProps.push_back(row);
    }
    return true;
}

KW50::str CPlayerControl::GetKilledItemName(const KW50::str& armourName) const
{
    return BodyItemName(armourName, &tSoldierProps::killedItem);
}

KW50::str CPlayerControl::GetStunnedItemName(const KW50::str& armourName) const
{
    return BodyItemName(armourName, &tSoldierProps::stunnedItem);
}

KW50::str CPlayerControl::BodyItemName(const KW50::str& armourName, KW50::str tSoldierProps::*item) const
{
    const char* wanted = armourName.IsEmpty() ? kNoArmourName : armourName.CStr();
    for (const tSoldierProps& row : soldierProps)
    {
        if (std::strcmp(row.armourName.CStr(), wanted) == 0)
            return row.*item;
    }
    return KW50::str();
}

} // namespace Skarvelans
