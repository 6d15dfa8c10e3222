#include "game/groundcombat/units/CVehicle.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <cstring>

namespace Skarvelans
{

namespace
{
constexpr const char* kVehicleUnitsFolder = "units/";
constexpr const char* kVehicleRoot = "vaskvehicles";
constexpr const char* kVehicleDefinitionSuffix = "_spectre.xml";
constexpr const char* kVehicleBody = "vehicle";
constexpr const char* kVehicleNoWeapon = "none";
constexpr const char* kVehicleShadowSet = "/shadows/shadow";
constexpr const char* kVehicleDropPodSet = "units/vehicle_droppod";
constexpr const char* kVehicleExplosionSet = "particles/explosion/explosion";
constexpr const char* kVehicleIdlePrefix = "idle_";
constexpr const char* kVehicleInjuryCue = "VehicleInjury";
constexpr const char* kVehicleDestroyedCue = "VehicleDestroyed";
constexpr const char* kVehicleResistedLabel = "RESISTED";
constexpr const char* kVehicleBaseDamageEntry = "Base Damage";
constexpr const char* kVehicleCalculatedDamageEntry = "Calculated Damage";
constexpr const char* kVehicleFriendlyFireEntry = "Friendly Fire";
constexpr const char* kVehicleKillsEntry = "Kills";
constexpr const char* kVehiclePendingTrace = "Pending animation\n";

// Sprite kinds and layers above the map's highest base layer.
constexpr int32_t kVehiclePlayerSpriteKind = 1;
constexpr int32_t kVehicleAISpriteKind = 2;
constexpr int32_t kVehicleShadowSpriteKind = 5;
constexpr int32_t kVehicleDropPodSpriteKind = 0;
constexpr int32_t kVehicleBodyLayer = 3;
constexpr int32_t kVehicleShadowLayer = 2;
constexpr int32_t kVehicleDropPodLayer = 2;

// The statistics of the vehicle a saved record is read into, before the record overrides them.
constexpr float kVehicleLoadingAuxFactor = 0.5f;
constexpr float kVehicleEngineFade = 0.1f;
// While the AI moves, a vehicle out of the player's view finishes its drive at once.
constexpr float kVehicleHiddenTimeFactor = 500.0f;
constexpr float kVehicleEndDelayWatching = 1.5f;
constexpr float kVehicleEndDelay = 2.5f;
constexpr float kVehicleTextSpacing = 16.0f;
constexpr float kVehicleRoundHalf = 0.5f;

// Whether a name from a table, a mod or a save may go into a definition path: a plain asset key.
bool IsVehicleAssetKey(const KW50::str& name, const char* what)
{
    const bool embeddedZero = std::strlen(name.CStr()) != static_cast<size_t>(name.Length());
    const bool safe = !embeddedZero && std::strchr(name.CStr(), '\\') == nullptr && KW50::IsAssetName(name);
    if (!safe)
        KW50::LogWrite(KW50::str::Format(
            "The vehicle %s name \"%s\" is no asset key; its sprites are passed over", what, name.CStr()));
    return safe;
}

bool VehicleDefinitionExists(const KW50::str& candidate)
{
    return KW50::FileExists(KW50::str(kVehicleUnitsFolder) + candidate + kVehicleDefinitionSuffix);
}

void PlayVehicleCue(const char* cue)
{
    if (CConfig* config = CConfig::GetInstance())
        config->PlaySound(0, kSoundGeneral, KW50::str(cue));
}

// Hidden whatever the player sees of its tile.
void HideVehicleSprite(const std::shared_ptr<CTileSprite>& hidden)
{
    if (hidden)
        hidden->KW50::TSprite::SetVisible(false);
}

// Hands the morale change to every character of the unit's side but the one excepted.
void ChangeCharactersMorale(const ICombatObject& ofSide, int32_t amount, const ICombatObject* except)
{
    for (ICombatObject* unit : ofSide.GetSideUnits())
    {
        if (unit == except)
            continue;
        if (auto* character = dynamic_cast<ICharacter*>(unit))
            character->ChangeMorale(amount);
    }
}

MissionLog* VehicleBattleLog(const CCombatWindow* window)
{
    return window ? window->missionLog.get() : nullptr;
}
} // namespace

KW50::str VehicleSpriteSetName(const KW50::str& typeName, const KW50::str& weaponName)
{
    const KW50::str root(kVehicleRoot);
    const bool typeSafe = IsVehicleAssetKey(typeName, "type");
    const bool weaponSafe = typeSafe && IsVehicleAssetKey(weaponName, "weapon");
    KW50::str chosen = root + "/" + kVehicleNoWeapon + "/" + kVehicleBody;
    if (weaponSafe && VehicleDefinitionExists(root + "/" + typeName + "/" + weaponName + "/" + kVehicleBody))
        chosen = root + "/" + typeName + "/" + weaponName + "/" + kVehicleBody;
    else if (typeSafe && VehicleDefinitionExists(root + "/" + typeName + "/" + kVehicleBody))
        chosen = root + "/" + typeName + "/" + kVehicleBody;
    else if (VehicleDefinitionExists(root + "/" + kVehicleBody))
        chosen = root + "/" + kVehicleBody;
    return KW50::str(kVehicleUnitsFolder) + chosen;
}

// --- construction ---

CVehicle::CVehicle(CCombatWindow* window, const KW50::str& spriteSet, const KW50::str& unitName,
                   int32_t unitSide, const tVehicleStats& stats)
    : ICombatObject(window, spriteSet, unitName, unitSide), baseAP(stats.baseAP),
      baseHitPoints(stats.baseHitPoints), accuracy(stats.accuracy), reflexes(stats.reflexes),
      auxFactor(stats.auxFactor), heavyStat(stats.heavyStat), size(stats.size)
{
    maxHitPoints = hitPoints = baseHitPoints;
    maxAP = ap = baseAP;
    isVehicle = 1;
    isHeavy = heavyStat == 1 ? 1 : 0;
    loopCueSpare = 2;
    state = kStateIdle;
    if (side == kSidePlayer || side == kSideAI)
    {
        const int32_t kind = side == kSidePlayer ? kVehiclePlayerSpriteKind : kVehicleAISpriteKind;
        sprite = MakeSprite(spriteSet, kind, kVehicleBodyLayer, 0, KW50::TPoint(0, 0));
        PlayIdleAnimation();
    }
}

CVehicle::CVehicle(CCombatWindow* window, int32_t unitSide) : ICombatObject(window, unitSide)
{
    const tVehicleStats loading;
    baseAP = loading.baseAP;
    baseHitPoints = loading.baseHitPoints;
    accuracy = loading.accuracy;
    reflexes = loading.reflexes;
    auxFactor = kVehicleLoadingAuxFactor;
    heavyStat = loading.heavyStat;
    size = loading.size;
}

CVehicle::~CVehicle()
{
    StopEngineSound();
    for (CWeapon*& weapon : weapons)
    {
        delete weapon;
        weapon = nullptr;
    }
}

std::shared_ptr<CTileSprite> CVehicle::MakeSprite(const KW50::str& definitionName, int32_t spriteKind,
                                                  int32_t layerAboveBase, int32_t onLevel,
                                                  const KW50::TPoint& atTile)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition =
        definitions && !definitionName.IsEmpty() ? definitions->Get(definitionName) : nullptr;
    if (!definition)
        KW50::LogWrite(KW50::str::Format("The vehicle %s shows the sprite %s without its definition",
                                         name.CStr(), definitionName.CStr()));
    return CreateTileSprite(map, this, definition, spriteKind, map->maxBaseLayer + layerAboveBase, onLevel,
                            atTile, true);
}

// --- footprint and drawing ---

KW50::TPoint CVehicle::AnchorTile(const KW50::TPoint& ofTile) const
{
    const int32_t e = FootprintBack(size);
    return KW50::TPoint(ofTile.x + e, ofTile.y - e);
}

int32_t CVehicle::SpriteLift() const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    return map ? static_cast<int32_t>(map->tileHeight) * FootprintBack(size) : 0;
}

std::vector<KW50::TPoint> CVehicle::FootprintCells(const KW50::TPoint& onTile) const
{
    std::vector<KW50::TPoint> cells;
    const int32_t first = -FootprintBack(size);
    for (int32_t dy = first; dy < first + size; ++dy)
    {
        for (int32_t dx = first; dx < first + size; ++dx)
            cells.emplace_back(onTile.x + dx, onTile.y + dy);
    }
    return cells;
}

KW50::str CVehicle::IdleAnimationName(int32_t ofFacing)
{
    return KW50::str(kVehicleIdlePrefix) + FacingSuffix(ofFacing);
}

void CVehicle::PlayAnimation(const KW50::str& animation, float dt)
{
    static_cast<void>(dt);
    if (!sprite || !sprite->LoadAnimation(animation))
        return;
    if (!sprite->IsAnimationLoadFinished(animation))
    {
        // Known but still on the background loader: the update plays it once it is there.
        pendingAnimation = animation;
        pendingShadowAnimation = ShadowAnimationName(facing);
        return;
    }
    pendingAnimation = KW50::str();
    // A running animation is not restarted.
    if (sprite->animationName == animation && sprite->Update(0))
        return;
    sprite->PlayAnimation(animation);
    if (shadowSprite)
        shadowSprite->PlayAnimation(ShadowAnimationName(facing));
}

void CVehicle::PlayIdleAnimation()
{
    PlayAnimation(IdleAnimationName(facing), 0.0f);
}

// --- equipment and sprites ---

void CVehicle::UpdateSpriteSet()
{
    if (!isVehicle)
        return;
    KW50::str weaponName(kVehicleNoWeapon);
    if (weapons[0])
    {
        weaponName = weapons[0]->GetName();
        weaponName.Replace(KW50::str(" "), KW50::str());
    }
    if (sprite)
        sprite->SetSpectre(VehicleSpriteSetName(typeName, weaponName));
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
}

void CVehicle::SetWeapon(int32_t slot, const KW50::str& weaponName)
{
    if (slot < 0 || slot >= kWeaponCount)
    {
        KW50::LogWrite(KW50::str::Format("The vehicle %s has no weapon slot %d", name.CStr(), slot));
        return;
    }
    CWeapon*& held = weapons[static_cast<size_t>(slot)];
    delete held;
    held = nullptr;
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    const CVehicleWeaponManager* table = CVehicleWeaponManager::GetInstance();
    const tWeaponProps* props = table ? table->GetProps(weaponName) : nullptr;
    if (props)
    {
        auto* weapon = new CWeapon(props);
        if (weapon->props)
        {
            const int32_t category = GetWeaponCategoryByName(weaponName);
            if (category == IItem::kKindGrenade || category == IItem::kKindExplosive)
                weapon->kind = category;
            held = weapon;
        }
        else
        {
            delete weapon;
        }
    }
    UpdateSpriteSet();
}

void CVehicle::SetArmour(const KW50::str& armourName)
{
    const CArmourManager* catalogue = CArmourManager::GetInstance();
    const CVehicleArmour* definition = catalogue ? catalogue->GetVehicleArmour(armourName) : nullptr;
    armour.reset();
    if (definition)
        armour = CopyVehicleArmour(*definition);
}

void CVehicle::CreateShadow()
{
    const KW50::str definitionName =
        IsVehicleAssetKey(typeName, "type")
            ? KW50::str(kVehicleUnitsFolder) + kVehicleRoot + "/" + typeName + kVehicleShadowSet
            : KW50::str();
    shadowSprite =
        MakeSprite(definitionName, kVehicleShadowSpriteKind, kVehicleShadowLayer, level, AnchorTile(tile));
}

void CVehicle::CreateDropPod()
{
    if (!dropPodSprite)
        dropPodSprite = MakeSprite(KW50::str(kVehicleDropPodSet), kVehicleDropPodSpriteKind,
                                   kVehicleDropPodLayer, level, AnchorTile(tile));
}

int32_t CVehicle::GetHandIndex(const IItem* item) const
{
    for (int32_t index = 0; index < kWeaponCount; ++index)
    {
        if (item && weapons[static_cast<size_t>(index)] == item)
            return index;
    }
    return kNoHand;
}

CWeapon* CVehicle::GetSelectedWeapon() const
{
    if (selectedWeapon < 0 || selectedWeapon >= kWeaponCount)
        return nullptr;
    return weapons[static_cast<size_t>(selectedWeapon)];
}

const CArmourBase* CVehicle::GetArmour() const
{
    return armour.get();
}

int32_t CVehicle::GetSightRange() const
{
    if (armour)
        return armour->range;
    const CConfig* config = CConfig::GetInstance();
    return config ? config->defaultViewRange : 0;
}

int32_t CVehicle::GetNightSightBonus() const
{
    return armour ? armour->nightRangeBonus : 0;
}

bool CVehicle::SetFacing(int32_t toFacing)
{
    facing = toFacing;
    targetFacing = toFacing;
    return true;
}

// --- hits and damage ---

int32_t CVehicle::GetHitSide(const KW50::TPoint& attackerTile) const
{
    return GetVehicleHitSide(facing, tile, attackerTile);
}

int32_t CVehicle::GetArmourValue(int32_t hitSide, int32_t damageType) const
{
    return armour ? GetVehicleArmourValue(*armour, hitSide, damageType) : 0;
}

int32_t CVehicle::ApplyArmouredHit(ICombatObject* attacker, const KW50::TPoint& origin, int32_t damageType,
                                   int32_t mitigation, int32_t damage)
{
    int32_t resistance = 0;
    if (state != kStateWreck && armour)
    {
        const int32_t hitSide = GetHitSide(origin);
        const int32_t value = GetArmourValue(hitSide, damageType);
        resistance = std::max(0, value - mitigation);
        DegradeVehicleArmour(*armour, hitSide, std::min(value, damage), damageType);
    }
    const int32_t applied = std::max(0, damage - resistance);
    TakeDamage(applied, attacker);
    PlayVehicleCue(kVehicleInjuryCue);
    if (!IsDown())
    {
        if (applied > 0)
            ShowFloatingNumber(kTextDamage, applied);
        else
            ShowFloatingLabel(KW50::str(kVehicleResistedLabel), kTextResisted);
    }
    return applied;
}

void CVehicle::OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex,
                               int32_t damage, int32_t)
{
    if (state == kStateGone)
        return;
    if (!weapon || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= weapon->ammos.size())
    {
        KW50::LogWrite(
            KW50::str::Format("A projectile hit on the vehicle %s without its weapon record is passed "
                              "over",
                              name.CStr()));
        return;
    }
    const tAmmoProps& ammo = weapon->ammos[static_cast<size_t>(ammoIndex)];
    const KW50::TPoint origin = attacker ? attacker->tile : tile;
    const int32_t applied = ApplyArmouredHit(attacker, origin, ammo.damageType, ammo.mitigation, damage);
    MissionLog* log = VehicleBattleLog(combatWindow);
    MissionLog::AddTypedEntry(log, weapon->name, kVehicleBaseDamageEntry, damage);
    MissionLog::AddTypedEntry(log, weapon->name, kVehicleCalculatedDamageEntry, applied);
    if (IsDown())
    {
        const bool friendly = attacker && attacker->IsHuman() == IsHuman();
        MissionLog::AddTypedEntry(log, weapon->name,
                                  friendly ? kVehicleFriendlyFireEntry : kVehicleKillsEntry, 1, true);
    }
}

void CVehicle::OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& hit, int32_t damage, int32_t)
{
    if (state == kStateGone)
        return;
    KW50::TPoint origin;
    hit.GetOrigin(origin);
    ApplyArmouredHit(attacker, origin, hit.GetDamageType(), hit.GetMitigation(), damage);
}

void CVehicle::OnDirectDamage(ICombatObject*, int32_t, int32_t damage, int32_t, int32_t)
{
    if (damage >= 0)
        PlayVehicleCue(kVehicleInjuryCue);
}

bool CVehicle::TakeDamage(int32_t amount, ICombatObject* attacker)
{
    if (state == kStateGone)
        return true;
    hitPoints -= amount;
    if (hitPoints > 0)
    {
        maxHitPoints -= MaxHitPointLoss(amount);
        if (campaignVehicle)
            campaignVehicle->hitPoints = hitPoints;
        return false;
    }
    hitPoints = 0;
    if (state == kStateWreck)
        DestroyWreck();
    else
        Kill(attacker);
    return true;
}

// --- death ---

void CVehicle::Kill(ICombatObject* killer)
{
    ICombatObject::Kill(killer);
}

void CVehicle::KilledByVehicle(ICombatObject* killer)
{
    if (IsDown())
        return;
    DeathMoraleVehicleKill(killer);
    Destroyed();
}

void CVehicle::KilledByCharacter(ICombatObject* killer)
{
    if (IsDown())
        return;
    DeathMoraleCharacterKill(killer);
    Destroyed();
}

void CVehicle::DeathMoraleVehicleKill(ICombatObject* killer)
{
    SpreadLossMorale(killer, false);
}

void CVehicle::DeathMoraleCharacterKill(ICombatObject* killer)
{
    SpreadLossMorale(killer, true);
}

void CVehicle::SpreadLossMorale(ICombatObject* killer, bool killerIsCharacter)
{
    const CMoraleManager* rules = CMoraleManager::GetInstance();
    if (!rules)
        return;
    if (killer)
    {
        const tMoraleChange& change =
            killer->IsHuman() ? rules->vaskVehicleDestroyedByTeamMate : rules->skarvelanVehicleDestroyed;
        auto* character = killerIsCharacter ? dynamic_cast<ICharacter*>(killer) : nullptr;
        if (character)
            character->ChangeMorale(change.actor);
        ChangeCharactersMorale(*killer, change.team, character);
    }
    ChangeCharactersMorale(*this, rules->humanVehicleLoss.team, nullptr);
}

void CVehicle::Destroyed()
{
    if (campaignVehicle)
        campaignVehicle->hitPoints = hitPoints;
    bool deathAnimationRuns = false;
    if (sprite)
    {
        const KW50::str animation = DeathAnimationName(facing);
        PlayAnimation(animation, 0.0f);
        deathAnimationRuns = sprite->animationName == animation || pendingAnimation == animation;
    }
    if (!deathAnimationRuns)
        HideSprites();
    PlayVehicleCue(kVehicleDestroyedCue);

    if (const std::shared_ptr<CTileSprite> effect =
            CreateEffectSprite(KW50::str(kVehicleExplosionSet), CTileSprite::kKindEffect))
    {
        const CBattleMap* map = combatWindow->battleMap.get();
        effect->drawOffset.y = -static_cast<int32_t>(map->tileHeight / 2.0f);
        effect->SetScreenPosition(effect->screenPos);
        if (const std::shared_ptr<KW50::TTexture>& image = effect->GetImage())
        {
            const int32_t side = std::max(image->GetWidth(), image->GetHeight());
            const int32_t meanTileSide = static_cast<int32_t>(map->tileWidth + map->tileHeight) / 2;
            if (side > 0)
                effect->spec.transform.Scale(static_cast<float>(size * meanTileSide) /
                                             static_cast<float>(side));
        }
    }

    RefreshSeenArea(true);
    if (currentInterior)
        currentInterior->ReleaseView();
    currentInterior = nullptr;
    if (combatWindow)
    {
        for (const KW50::TPoint& cell : FootprintCells(tile))
            combatWindow->UpdateTile(level, cell);
    }
    state = kStateWreck;
    // The wreck keeps what the damage left of the maximum.
    hitPoints = maxHitPoints;
    GameShell& shell = GetGameShell();
    if (shell.game.ironman)
        shell.autosaveRequested = true;
    if (combatWindow && combatWindow->CheckBattleOver())
    {
        if (deathAnimationRuns)
            combatWindow->SetEndSequence(sprite, kVehicleEndDelayWatching);
        else
            combatWindow->SetEndSequence(nullptr, kVehicleEndDelay);
    }
}

void CVehicle::DestroyWreck()
{
    HideSprites();
    SetOccupiedTiles(level, tile, false);
    state = kStateGone;
}

void CVehicle::HideSprites()
{
    HideVehicleSprite(sprite);
    HideVehicleSprite(shadowSprite);
}

void CVehicle::StopEngineSound()
{
    if (!engineInstance)
        return;
    engineInstance->Stop(kVehicleEngineFade);
    engineInstance.reset();
}

// --- turns and the battle frame ---

void CVehicle::OnTurnStart()
{
    if (IsOutOfAction())
    {
        ap = 0;
        return;
    }
    ap = baseAP;
    ICombatObject::OnTurnStart();
    ClearPathPreview();
}

void CVehicle::ProvokeReactionFire()
{
    const bool aiTurn = combatWindow && combatWindow->aiTurnRunning;
    // Only the side whose turn runs provokes.
    if (IsHuman() == aiTurn)
        return;
    for (ICombatObject* enemy : GetEnemyUnits())
        enemy->CheckReactionFire(this);
}

void CVehicle::StopMoving()
{
    ICombatObject::StopMoving();
    StopEngineSound();
    stepping = 0;
}

void CVehicle::Update(float dt)
{
    if (combatWindow && combatWindow->aiTurnRunning)
        dt *= GetCellFlag2() != 0 ? 1.0f : kVehicleHiddenTimeFactor;
    ICombatObject::Update(dt);

    if (!pendingAnimation.IsEmpty() && sprite)
    {
        if (sprite->IsAnimationLoadFinished(pendingAnimation))
        {
            if (!(sprite->animationName == pendingAnimation && sprite->Update(0)))
            {
                sprite->PlayAnimation(pendingAnimation);
                if (shadowSprite)
                    shadowSprite->PlayAnimation(pendingShadowAnimation);
            }
            pendingAnimation = KW50::str();
        }
        else if (sprite->LoadAnimation(pendingAnimation))
        {
            KW50::LogTrace(KW50::str(kVehiclePendingTrace));
            return;
        }
        else
        {
            pendingAnimation = KW50::str();
        }
    }
    if (IsOutOfAction())
        return;

    bool walking = false;
    switch (state)
    {
    case kStateIdle:
        PlayIdleAnimation();
        if (apChanged)
        {
            apChanged = 0;
            const CPlayerControl* player = CPlayerControl::GetInstance();
            CGroundCombat* groundCombat = CGroundCombat::GetInstance();
            if (player && player->selectedUnit == this && groundCombat)
                groundCombat->UpdateReservePanel();
        }
        return;
    case kStateMoving:
        if (enteringTile.x >= 0)
        {
            walking = true;
            if (GetCellFlag2() != 0)
            {
                UpdateSurfaceSound();
                CConfig* config = CConfig::GetInstance();
                if (!engineInstance && !engineSound.IsEmpty() && config)
                    engineInstance = config->PlaySound(0, kSoundGeneral, engineSound, true);
            }
            else
            {
                StopLoopSound();
                StopEngineSound();
            }
        }
        break;
    case kStateWaiting:
        break;
    case kStateTurning:
        UpdateTurning();
        return;
    case kStateFiring:
        UpdateFiring();
        return;
    case kStateAfterShot:
        UpdateAfterShot(dt);
        return;
    default:
        return;
    }
    if (walking)
        PlayAnimation(WalkAnimationName(facing), dt);
    if (!DriveAlongPath(dt) && state == kStateMoving)
    {
        StopLoopSound();
        StopEngineSound();
        state = kStateIdle;
    }
}

// --- sight and leaving ---

void CVehicle::UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile)
{
    ICombatObject::UpdateVision(fromLevel, fromTile);
    SpotNewAliens(
        [this]()
        {
            if (IsTurning())
                targetFacing = facing;
            StopAtNextStep();
        });
}

void CVehicle::LeaveBattlefield()
{
    if (placedOnMap)
    {
        placedOnMap = 0;
        SetOccupiedTiles(level, tile, false);
    }
    HideSprites();
    RefreshSeenArea(true);
    if (currentInterior)
        currentInterior->ReleaseView();
    currentInterior = nullptr;
    ICombatObject::LeaveBattlefield();
}

void CVehicle::LayoutFloatingTexts()
{
    if (floatingTexts.empty())
        return;
    const CConfig* config = CConfig::GetInstance();
    const auto offset = static_cast<float>(config ? config->damageTextOffsetVehicle
                                                  : CConfig::kDefaultDamageTextOffsetVehicle);
    const KW50::TVec2 base = sprite ? sprite->screenPos : pathCursor;
    const size_t count = floatingTexts.size();
    for (size_t i = 0; i < count; ++i)
    {
        floatingTexts[i].position.x = base.x;
        floatingTexts[i].position.y =
            base.y + offset - kVehicleTextSpacing * static_cast<float>(count - 1 - i);
    }
}

} // namespace Skarvelans
