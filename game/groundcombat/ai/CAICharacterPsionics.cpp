/*
 * Lets an AI unit use its psionic powers. The targeted ones share one path: the use is recorded,
 * the target and the power tables are checked, AP are spent, effect and sound are played, a random
 * contest is held, and a win changes the victim. The camera then turns to the target whether or
 * not the power worked. Mind control swaps a soldier for a proxy kept in mindControlProxy, and
 * hallucination makes a twin and links the pair through hallucinationPartner; the death code
 * relies on both pointers. LocateEnemies needs neither target nor contest.
 */
#include "game/groundcombat/ai/CAICharacter.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CRocketAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Skarvelans
{

namespace
{

constexpr const char* kFearLabel = "GC.PsionicAttackMsg.Fear";
constexpr const char* kParalyseLabel = "GC.PsionicAttackMsg.Paralyse";
constexpr const char* kMindControlLabel = "GC.PsionicAttackMsg.MindControl";
constexpr const char* kBezerkLabel = "GC.PsionicAttackMsg.Bezerk";
constexpr const char* kEffectAnimationName = "main";
// PsiFear takes its morale damage as a share of this value.
constexpr float kFullMorale = 100.0f;
// The sides of the coin that decides which of a Hallucination pair is the illusion.
constexpr double kCoinSides = 2.0;
constexpr int32_t kCoinTwinIsIllusion = 0;

// The pointer leads into the controller's own tables, so it is good only while the controller
// lives. Without a controller it is null, and the powers stop before spending AP.
const AIPsionicPowers* PsionicPowers()
{
    const CAIControl* ai = CAIControl::GetInstance();
    return ai ? &ai->tables.GetPsionicPowers() : nullptr;
}

// The name a twin's picture is chosen by: a weapon's name, a clip's ammunition.
KW50::str ItemName(const IItem* item)
{
    // Null and items of other classes fail both casts and give an empty name.
    if (const auto* weapon = dynamic_cast<const CWeapon*>(item))
        return weapon->GetName();
    if (const auto* clip = dynamic_cast<const CClipItem*>(item))
        return clip->ammoName;
    return KW50::str();
}

// Measured on the plane of the map; a difference in level does not count.
float TileDistance(const ICombatObject& a, const ICombatObject& b)
{
    const float dx = static_cast<float>(a.tile.x - b.tile.x);
    const float dy = static_cast<float>(a.tile.y - b.tile.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// FindTwinTiles keeps this order and MakeTwin picks by index, so reordering the steps changes
// which tile a given random draw leads to.
const std::array<KW50::TPoint, CAICharacter::kNeighbourCount> CAICharacter::kTwinNeighbours = {
    KW50::TPoint(1, 0),  KW50::TPoint(1, 1),   KW50::TPoint(0, 1),  KW50::TPoint(-1, 1),
    KW50::TPoint(-1, 0), KW50::TPoint(-1, -1), KW50::TPoint(0, -1), KW50::TPoint(1, -1)};

// Gives the twin an item with ammunition values of its own, so that using up one does not touch
// the other. Null comes back for a null item, for a kind not handled here, and for an item whose
// class does not fit its kind. The caller owns the copy.
IItem* CloneItemForIllusion(const IItem* item)
{
    if (!item)
        return nullptr;
    switch (item->kind)
    {
    case IItem::kKindClip:
    case IItem::kKindRocketAmmo:
    {
        const auto* clip = dynamic_cast<const CClipItem*>(item);
        if (!clip)
            return nullptr;
        // Both kinds share the fields of CClipItem, so one cast serves them, but the copy must be
        // created as the class that fits its kind.
        CClipItem* copy = item->kind == IItem::kKindClip ? new CClipItem(KW50::str(CClipItem::kGroundImage))
                                                          : new CRocketAmmo(KW50::str(CClipItem::kGroundImage));
        copy->ammoName = clip->ammoName;
        copy->ammoFactor = clip->ammoFactor;
        return copy;
    }
    case IItem::kKindWeapon:
    case IItem::kKindGrenade:
    case IItem::kKindExplosive:
    {
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        if (!weapon)
            return nullptr;
        auto* copy = new CWeapon(weapon->GetName());
        copy->SetAmmoIndex(weapon->ammoIndex);
        copy->SetAmmoCount(weapon->ammoCount);
        // The constructor is given just a name, so a grenade or explosive needs its kind set
        // afterwards, or the copy would not be marked as one.
        if (item->kind != IItem::kKindWeapon)
            copy->kind = item->kind;
        return copy;
    }
    default:
        return nullptr;
    }
}

// --- The contest, the camera and the message ---

bool CAICharacter::WinsPsionicContest(ICombatObject& target, int32_t range, float strengthModifier)
{
    const AIUnitProps* props = GetUnitAIProps();
    if (!props || !combatWindow)
        return false;
    // Distance beyond the power's range helps the target. At 3 by 4 tiles the distance is 5, so a
    // range of 3 gives 2 extra; within range the result is clamped to 0.
    const int32_t extra = std::max(static_cast<int32_t>(TileDistance(*this, target)) - range, 0);
    auto* character = dynamic_cast<ICharacter*>(&target);
    // A target that is not a character has no will, so its defence rests on the extra distance
    // alone. With morale 50, bonus 10 and 2 extra, the upper bound of the defence draw is 62.
    const int32_t will = character ? character->morale + character->moraleBonus : 0;
    KW50::TMersenneTwister& random = combatWindow->GetRandom();
    // Defence is drawn before attack from the battle's shared generator; swapping the two would
    // change the outcome for the same sequence of numbers.
    const int32_t defence = RandomIntInRange(random, 0, extra + will);
    // A psionicPower of 80 with a modifier of 0.5 gives an upper bound of 40; fractions are cut
    // off.
    const int32_t attack = RandomIntInRange(
        random, 0, static_cast<int32_t>(static_cast<float>(props->psionicPower) * strengthModifier));
    // A tie goes to the target. Leaving here also spares the armour, which is worn down only by
    // attacks that beat the will.
    if (attack <= defence)
        return false;
    CArmour* armour = character ? character->armour.get() : nullptr;
    // Armour with a psionicDefence of 30 stops an attack of 25 and pays psionicDegradation for it,
    // while an attack of 31 goes through. With less than 1 point left it stops nothing.
    if (armour && armour->psionicDefence >= attack && armour->psionicPoints >= 1)
    {
        armour->psionicPoints -= armour->psionicDegradation;
        return false;
    }
    return true;
}

void CAICharacter::ShowPsionicTarget(const ICombatObject& target) const
{
    // Without this flag on the target the view stays where it is, so the player's camera does not
    // follow every use.
    if (!combatWindow || !target.GetCellFlag2())
        return;
    combatWindow->cameraChanged = 1;
    combatWindow->SetViewLevel(target.level);
    combatWindow->CenterOnTile(target.tile, target.level);
}

void CAICharacter::ShowPsionicMessage(const char* label, const ICombatObject& target, float duration,
                                      bool refreshButtons) const
{
    if (CAIControl* ai = CAIControl::GetInstance())
        ai->ShowPsionicMessage(KW50::str(label), target.name, duration, refreshButtons);
}

void CAICharacter::RecordPsionicUse(int32_t ability)
{
    AIBlackboard* blackboard = combatWindow ? combatWindow->aiBlackboard.get() : nullptr;
    // Without a blackboard or its knowledge nothing is recorded, and the power still goes ahead.
    if (blackboard && blackboard->knowledge)
        blackboard->knowledge->RecordAbilityUse(*this, ability);
}

void CAICharacter::PlayPsionicEffect(const KW50::str& animName, const KW50::str& soundName, int32_t onLevel,
                                     const KW50::TPoint& onTile)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    // An empty or unknown name gives no picture; the sound below is played all the same.
    CSpectre* definition = definitions && !animName.IsEmpty() ? definitions->Get(animName) : nullptr;
    if (map && definition)
    {
        // One layer above the caster's own sprite, or above the map's base layers if it has none:
        // a depth of 12 puts the effect on 13.
        const int32_t layer = (sprite ? sprite->GetDepth() : map->maxBaseLayer) + 1;
        std::shared_ptr<CTileSprite> effect =
            CreateTileSprite(map, nullptr, definition, kEffectSpriteKind, layer, onLevel, onTile, true);
        effect->PlayAnimation(KW50::str(kEffectAnimationName));
        // This method keeps no pointer to the effect, so the flag is what gets it removed after
        // its run.
        effect->removeWhenAnimationEnds = 1;
    }
    if (CConfig* config = CConfig::GetInstance())
        config->PlaySound(0, kSoundGeneral, soundName);
}

// --- The powers on a target ---

void CAICharacter::PsiFear(ICombatObject* target)
{
    // Recorded before the checks, so an attempt counts even if the target is unfit or the AP do
    // not suffice.
    RecordPsionicUse(kAbilityFear);
    auto* victim = dynamic_cast<ICharacter*>(target);
    const AIPsionicPowers* powers = PsionicPowers();
    // The target is judged before AP are spent, so an unfit one costs nothing. Once SpendAP
    // succeeds, the price is paid even if the contest is lost.
    if (!victim || victim->isVehicle || !victim->IsPlayerSide() || !powers)
        return;
    const AIFearPower& fear = powers->fear;
    if (!SpendAP(fear.ap, true))
        return;
    PlayPsionicEffect(fear.anim, fear.sound, victim->level, victim->tile);
    if (WinsPsionicContest(*victim, fear.range, fear.strengthModifier))
    {
        // The loss is a share of the present morale, not a fixed amount: moraleDamage 30 leaves 70
        // percent, so 55 becomes 38.5 and is cut to 38. Repeated fear therefore takes less each
        // time.
        victim->morale = static_cast<int32_t>((kFullMorale - static_cast<float>(fear.moraleDamage)) / kFullMorale *
                                              static_cast<float>(victim->morale));
        ShowPsionicMessage(kFearLabel, *victim, fear.messageDuration, false);
    }
    ShowPsionicTarget(*victim);
}

void CAICharacter::PsiParalyse(ICombatObject* target)
{
    RecordPsionicUse(kAbilityParalyse);
    // The behaviour hands in a character of the player's side; anything else cannot be paralysed.
    auto* victim = dynamic_cast<ICharacter*>(target);
    const AIPsionicPowers* powers = PsionicPowers();
    if (!victim || !powers)
        return;
    const AIAnimatedPower& paralyse = powers->paralyse;
    if (!SpendAP(paralyse.ap, true))
        return;
    PlayPsionicEffect(paralyse.anim, paralyse.sound, victim->level, victim->tile);
    if (WinsPsionicContest(*victim, paralyse.range, paralyse.strengthModifier))
    {
        // Zero AP end what the victim can do now, and loseAPNextTurn carries the loss into its
        // next turn.
        victim->ap = 0;
        victim->loseAPNextTurn = 1;
        ShowPsionicMessage(kParalyseLabel, *victim, paralyse.messageDuration, false);
    }
    ShowPsionicTarget(*victim);
}

void CAICharacter::PsiBezerk(ICombatObject* target)
{
    RecordPsionicUse(kAbilityBezerk);
    auto* victim = dynamic_cast<ICharacter*>(target);
    const AIPsionicPowers* powers = PsionicPowers();
    if (!victim || victim->isVehicle || !victim->IsPlayerSide() || !powers)
        return;
    const AIAnimatedPower& bezerk = powers->bezerk;
    if (!SpendAP(bezerk.ap, true))
        return;
    // Played before the contest, so the attempt is seen and heard even when the victim resists.
    PlayPsionicEffect(bezerk.anim, bezerk.sound, victim->level, victim->tile);
    if (WinsPsionicContest(*victim, bezerk.range, bezerk.strengthModifier))
    {
        // Nothing but the state changes here; AP and morale stay as they were.
        victim->panicState = kPanicPsionic;
        ShowPsionicMessage(kBezerkLabel, *victim, bezerk.messageDuration, false);
    }
    ShowPsionicTarget(*victim);
}

void CAICharacter::PsiMindControl(ICombatObject* target)
{
    RecordPsionicUse(kAbilityMindControl);
    auto* soldier = dynamic_cast<ICharacter*>(target);
    const AIPsionicPowers* powers = PsionicPowers();
    // A controller holds one soldier at a time: while mindControlProxy is set, a further attempt
    // ends here without spending AP.
    if (!soldier || mindControlProxy || soldier->isVehicle || soldier->IsOutOfAction() || !powers)
        return;
    const AIAnimatedPower& control = powers->mindControl;
    if (!SpendAP(control.ap, true))
        return;
    PlayPsionicEffect(control.anim, control.sound, soldier->level, soldier->tile);
    if (WinsPsionicContest(*soldier, control.range, control.strengthModifier))
        TakeOverSoldier(*soldier, control.messageDuration);
    ShowPsionicTarget(*soldier);
}

// Takes the soldier off the map, hides it and puts an aggressive AI unit in its place. The soldier
// object itself lives on behind the proxy, marked by replacedByTwin.
void CAICharacter::TakeOverSoldier(ICharacter& soldier, float messageDuration)
{
    soldier.replacedByTwin = 1;
    // The tiles and placedOnMap change together, here and in the failure branch, so that a soldier
    // marked as placed also holds its tiles.
    soldier.SetOccupiedTiles(soldier.level, soldier.tile, false);
    soldier.placedOnMap = 0;
    soldier.canSeeOnLoad = 0;
    for (CTileSprite* shown : {soldier.sprite.get(), soldier.shadowSprite.get()})
    {
        if (shown)
            shown->SetVisible(false);
    }
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map && soldier.suppressionIcon)
        map->RemoveSpriteFromCells(true, soldier.suppressionIcon);
    if (soldier.currentInterior)
        soldier.currentInterior->ReleaseView();
    CAIControl* ai = CAIControl::GetInstance();
    CAICharacter* proxy =
        ai ? ai->CreateMindControlledUnit(soldier, CAIControl::kRoleAggressive, soldier.stats, *this) : nullptr;
    if (!proxy)
    {
        // Without a proxy nobody would ever give the soldier its place back: it stays the player's.
        KW50::LogWrite(KW50::str::Format("Mind control of %s failed: no proxy could be made; the soldier stays.",
                                         soldier.name.CStr()));
        soldier.canSeeOnLoad = 1;
        soldier.EndMindControl(nullptr);
        // Claims back the tiles given up above. mindControlProxy was not set, so the controller is
        // free to try again later.
        soldier.SetOccupiedTiles(soldier.level, soldier.tile, true);
        soldier.placedOnMap = 1;
        return;
    }
    // From here on UpdateFall can find the proxy and release it when the controller falls.
    mindControlProxy = proxy;
    // Turned before its vision is worked out, so that the proxy looks the way the soldier did.
    proxy->SetFacing(soldier.GetFacing());
    proxy->UpdateVision(soldier.level, soldier.tile);
    ShowPsionicMessage(kMindControlLabel, soldier, messageDuration, true);
}

// --- Hallucination and LocateEnemies ---

ICombatObject* CAICharacter::ChooseHallucinationTarget() const
{
    std::vector<ICombatObject*> candidates;
    // The assignment copies the player's list, so the civilians and friendlies added below do not
    // end up in it.
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        candidates = player->units;
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        for (ICharacter* character : ai->characters)
        {
            const auto* other = dynamic_cast<const CAICharacter*>(character);
            if (other && (other->role == CAIControl::kRoleCivilian || other->role == CAIControl::kRoleFriendly))
                candidates.push_back(character);
        }
    }
    ICombatObject* best = nullptr;
    // The largest possible values let the first candidate win both comparisons, so best is null
    // only when there is no candidate at all.
    float bestDistance = std::numeric_limits<float>::max();
    int32_t bestLevels = std::numeric_limits<int32_t>::max();
    // If one candidate is nearer and another is fewer levels away, the earlier in the list stays:
    // with squared distance 4 at 2 levels and 9 at 1 level, neither displaces the other.
    for (ICombatObject* candidate : candidates)
    {
        if (!candidate)
            continue;
        const float dx = static_cast<float>(candidate->tile.x - tile.x);
        const float dy = static_cast<float>(candidate->tile.y - tile.y);
        // The square orders distances just as the root would: 3 by 4 tiles apart gives 25.
        const float distance = dx * dx + dy * dy;
        const int32_t levels = std::abs(candidate->level - level);
        // A nearer candidate on another level difference wins only when it is also on fewer levels apart.
        if (distance < bestDistance && levels < bestLevels)
        {
            best = candidate;
            bestDistance = distance;
            bestLevels = levels;
        }
        else if (bestDistance > distance && levels == bestLevels)
        {
            best = candidate;
            bestDistance = distance;
        }
        else if (bestDistance == distance && levels < bestLevels)
        {
            // At equal distance fewer levels decide; a full tie keeps the earlier candidate.
            best = candidate;
            bestLevels = levels;
        }
    }
    return best;
}

std::vector<KW50::TPoint> CAICharacter::FindTwinTiles() const
{
    std::vector<KW50::TPoint> free;
    if (!combatWindow)
        return free;
    for (const KW50::TPoint& step : kTwinNeighbours)
    {
        // The twin stays on the caster's level. From (10, 5) the first tile tried is (11, 5) and
        // the second (11, 6).
        const KW50::TPoint at(tile.x + step.x, tile.y + step.y);
        if (combatWindow->IsTilePassable(level, at.x, at.y, GetSize(), true))
            free.push_back(at);
    }
    return free;
}

void CAICharacter::PsiHallucination()
{
    RecordPsionicUse(kAbilityHallucination);
    const AIUnitProps* props = GetUnitAIProps();
    const AIPsionicPowers* powers = PsionicPowers();
    // A unit that became the illusion is barred by illusionThisTurn, and one without psionic power
    // has nothing to contest with.
    if (illusionThisTurn || !props || props->psionicPower <= 0 || !powers)
        return;
    const std::vector<KW50::TPoint> free = FindTwinTiles();
    // The room for a twin is checked before paying, so a hemmed-in unit keeps its AP.
    if (free.empty())
        return;
    const AIHallucinationPower& hallucination = powers->hallucination;
    if (!SpendAP(hallucination.ap, true))
        return;
    ICombatObject* target = ChooseHallucinationTarget();
    if (!target)
        return;
    // The contest is held against the chosen target, but a win changes nothing on it: the result
    // is a twin beside the caster.
    if (WinsPsionicContest(*target, hallucination.range, hallucination.strengthModifier))
        MakeTwin(free);
    ShowPsionicTarget(*target);
}

void CAICharacter::MakeTwin(const std::vector<KW50::TPoint>& freeTiles)
{
    CAIControl* ai = CAIControl::GetInstance();
    if (!ai || !combatWindow || freeTiles.empty())
        return;
    const IItem* secondHand = handItems[1];
    const IItem* firstHand = handItems[0];
    // The second hand goes first. If it holds an item without a name, the result is empty and the
    // first hand is not asked.
    const KW50::str weaponName = secondHand ? ItemName(secondHand) : firstHand ? ItemName(firstHand) : KW50::str();
    CAICharacter* twin = ai->CreateAIUnit(name, role, rankName, raceName, weaponName, stats);
    if (!twin)
        return;
    // The twin gets copies, never the caster's own pointers, so that no item has two owners. Items
    // that cannot be copied are left out.
    if (IItem* copy = CloneItemForIllusion(secondHand))
        twin->PutItemInHand(copy, 1, true);
    if (IItem* copy = CloneItemForIllusion(firstHand))
        twin->PutItemInHand(copy, 0, true);
    for (const IItem* item : beltItems)
    {
        if (IItem* copy = CloneItemForIllusion(item))
            twin->beltItems.push_back(copy);
    }
    for (const IItem* item : backpackItems)
    {
        if (IItem* copy = CloneItemForIllusion(item))
            twin->backpackItems.push_back(copy);
    }
    KW50::TMersenneTwister& random = combatWindow->GetRandom();
    // The coin falls by truncation: a draw of 0.3 gives 0.6 and so 0, making the twin the
    // illusion, while 0.7 gives 1.4 and so 1, making the caster the illusion.
    if (static_cast<int32_t>(random.NextDouble() * kCoinSides) == kCoinTwinIsIllusion)
    {
        twin->isHallucination = true;
        twin->illusionThisTurn = true;
        isHallucination = false;
    }
    else
    {
        isHallucination = true;
        illusionThisTurn = true;
        twin->isHallucination = false;
    }
    // Both directions must be set, because DissolveIllusion reaches the real unit through the
    // illusion's pointer.
    hallucinationPartner = twin;
    twin->hallucinationPartner = this;
    // With 3 free tiles a draw of 0.5 gives 1.5 and so index 1. The min() below holds a draw that
    // reaches 1.0 at index 2, inside the list.
    const auto pick = static_cast<size_t>(random.NextDouble() * static_cast<double>(freeTiles.size()));
    twin->SetPosition(level, freeTiles[std::min(pick, freeTiles.size() - 1)]);
}

void CAICharacter::PsiLocateEnemies()
{
    RecordPsionicUse(kAbilityLocateEnemies);
    const AIPsionicPowers* powers = PsionicPowers();
    // The null check must stand first, since the AP price is read from the tables. The search
    // starts only after it has been paid for.
    if (!powers || !SpendAP(powers->locateEnemies.ap, true))
        return;
    if (CAIControl* ai = CAIControl::GetInstance())
        ai->StartLocateEnemies(this);
}

} // namespace Skarvelans
