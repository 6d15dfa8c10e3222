/*
 * Gives a unit of the AI side its look, sounds, sight, armour, carried items and short-lived
 * decision answers, largely from the AI tables looked up by race and rank. The static Find
 * functions turn names into spectre paths with stepwise fallbacks; the constructor takes such a
 * path, and UpdateSpriteSet later chooses again from the role or the weapon in hand. Update runs
 * the base update first, then visibility, the pending removal of a Hallucination partner and the
 * spotted highlight's countdown, which ShowToPlayer also respects. The three cached questions
 * share one snapshot of level, tile and action points, and a change in it reopens them together.
 */
#include "game/groundcombat/ai/CAICharacter.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TColor.h"
#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace Skarvelans
{

namespace
{
constexpr const char* kSpectreFileSuffix = "_spectre.xml";
constexpr const char* kAlienSpectreRoot = "units/alien";
constexpr const char* kCivilianSpectreRoot = "units/civilian/";
constexpr const char* kFriendlySpectreRoot = "units/friendlyaitroops/";
constexpr const char* kNoWeaponPart = "none";
// The organisation's soldier spectres: a civilian or friendly soldier wearing one is tinted.
constexpr const char* kSoldierSpectreMark = "skarvelan";
constexpr KW50::TColor kCivilianTint{0.0f, 1.0f, 0.0f, 1.0f};
constexpr KW50::TColor kFriendlyTint{1.0f, 1.0f, 0.0f, 1.0f};
constexpr KW50::TColor kUntintedColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kAIFullBrightness = 1.0f;
constexpr const char* kAIRoboticAbility = "Robotic";
constexpr const char* kAIJetpackAbility = "Jetpack";
constexpr float kMovingSoundFade = 0.2f;
// The unit's own tile and its four orthogonal neighbours, whose doors a cache refresh opens.
constexpr std::array<KW50::TPoint, 5> kDoorCheckOffsets{{{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

// Takes the path without its suffix, the same form that the Find functions return and the sprites
// are given.
bool AISpectreExists(const KW50::str& path)
{
    return KW50::FileExists(path + kSpectreFileSuffix);
}

// The civilian spectre folders of the last tileset read, in name order so that battles replay alike.
struct tCivilianFolders
{
    // A tileset index no battle has: the folders are read with the first civilian of the run.
    int32_t tileset = kTilesetCount;
    std::vector<KW50::str> names;
};

// The one cache is shared by all units and outlives a battle, so a second battle on the same
// tileset index starts from the list as the first one left it.
tCivilianFolders& CivilianFolders()
{
    static tCivilianFolders folders;
    return folders;
}

// The sub-folder names under the folder (ending in "/") among the file table's names; hidden ones ("."
// names) left out.
std::vector<KW50::str> ListSubFolders(const KW50::str& folder)
{
    // Many files share a sub-folder, so the set keeps each name once and also gives the name order
    // that the random choice relies on.
    std::set<KW50::str> found;
    KW50::str cursor;
    while (KW50::FindNextFileName(folder, cursor, true))
    {
        // For the folder "units/civilian/x/" the name "units/civilian/x/a/soldier_spectre.xml"
        // leaves "a/soldier_spectre.xml", whose slash at 1 yields the folder "a".
        const KW50::str rest = cursor.Substr(folder.Length());
        const int32_t slash = rest.FindChar('/');
        // A name without a further slash is a file lying directly in the folder, not a sub-folder.
        if (slash <= 0 || rest.CStr()[0] == '.')
            continue;
        found.insert(rest.Substr(0, slash));
    }
    return {found.begin(), found.end()};
}

bool IsShowableInAIHand(const CWeapon* weapon)
{
    if (!weapon)
        return false;
    const tWeaponProps* props = weapon->props;
    // Only thrown and single-use weapons vanish from the hand when their count reaches 0; a gun
    // without rounds, or a weapon without properties, still shows.
    const bool countsRounds = props && (ICharacter::IsThrowable(props) || props->isMonoUse);
    return !countsRounds || weapon->ammoCount > 0;
}

int32_t HandsOfAIItem(const IItem* item)
{
    // Anything that is not a weapon with properties counts as 0 hands, so the "more than one hand"
    // tests in EquipCarriedItem are false for it and for an empty slot.
    const auto* weapon = item && item->kind == IItem::kKindWeapon ? dynamic_cast<const CWeapon*>(item) : nullptr;
    return weapon && weapon->props ? weapon->props->hands : 0;
}
// A cached question: false while its answer is closed, else the evaluation, kept as the answer.
bool AskOpenQuestion(bool& open, const std::function<bool()>& evaluate)
{
    if (!open)
        return false;
    // Only a false answer sticks. After a true one the question stays open, and the next call
    // evaluates it again.
    open = evaluate();
    return open;
}

// Plays the unit's loop of the cue in place of another; nothing when it plays already.
void SwitchMovementLoop(ICombatObject& unit, const KW50::str& cue)
{
    // The movement sound may be updated repeatedly; without this test every call would restart the
    // loop from its beginning.
    if (cue == unit.loopCueName)
        return;
    if (unit.loopSound.IsPlaying())
        unit.loopSound.Stop(kMovingSoundFade);
    unit.loopCueName = cue;
    unit.loopSound.Start(kSoundGeneral, cue, 0, 0.0f);
}

// The spectre the unit is drawn with from the start: a civilian of a tileset with no civilian folders of its
// own (its spectre empty) wears the plain civilian's, as it does once its look is updated; without it the
// unit would get no sprite at all and stay unseen for the whole battle.
KW50::str ShownSpectre(const KW50::str& spectre, int32_t role)
{
    // The role comes in as an argument because this runs for the base class constructor, before
    // the unit's own role field is set.
    return spectre.IsEmpty() && role == CAIControl::kRoleCivilian ? KW50::str(CAICharacter::kCivilianFallbackSpectre)
                                                                   : spectre;
}

} // namespace

// --- construction ---

CAICharacter::CAICharacter(CCombatWindow* window, const KW50::str& spectre, const KW50::str& unitName,
                           int32_t unitRole, const KW50::str& rank, const KW50::str& race,
                           const tCharacterStats& characterStats)
    : ICharacter(characterStats, window, ShownSpectre(spectre, unitRole), unitName, kSideAI), role(unitRole),
      rankName(rank), raceName(race)
{
    const bool civilian = role == CAIControl::kRoleCivilian;
    const bool friendly = role == CAIControl::kRoleFriendly;
    // Keeps the spectre as passed, even when it is empty and the sprite already wears the
    // fallback; UpdateSpriteSet makes the same substitution for an empty path.
    if (civilian || friendly)
        spectrePath = spectre;
    SetFootstepsByRace();
    // Tests the path, not the way it was found: a friendly soldier who fell back to
    // "units/skarvelan/none/soldier" contains the mark and turns yellow, a civilian wearing it
    // green. Aliens stay untinted.
    if (sprite && spectre.Find(kSoldierSpectreMark) >= 0 && (civilian || friendly))
        sprite->spec.colour = civilian ? kCivilianTint : kFriendlyTint;
    // The battle set-up shows the unit once it is equipped and placed.
    for (CTileSprite* shown : {sprite.get(), shadowSprite.get()})
    {
        if (shown)
            shown->SetVisible(false);
    }
    // The order must match the damage order of armourValues: kinetic, energy, chemical,
    // incendiary. Without table properties the values stay zero.
    if (const AIUnitProps* props = GetUnitAIProps())
        armourValues = {props->kineticArmour, props->energyArmour, props->chemicalArmour, props->incendiaryArmour};
    RollKeyPropAggressor();
}

CAICharacter::CAICharacter(CCombatWindow* window) : ICharacter(window, kSideAI) {}

CAICharacter::~CAICharacter()
{
    // EquipCarriedItem takes an item out of its list before it goes into a hand, which keeps held
    // items out of these two loops.
    for (IItem* item : beltItems)
        delete item;
    for (IItem* item : backpackItems)
        delete item;
}

// --- its place in the AI's tables ---

const AIUnitProps* CAICharacter::GetUnitAIProps() const
{
    // Null both when there is no AI controller and when the tables lack the race and rank, so
    // callers need only the one check.
    const CAIControl* ai = CAIControl::GetInstance();
    return ai ? ai->GetAIUnitProps(raceName, rankName) : nullptr;
}

const AIRaceProps* CAICharacter::GetRaceAIProps() const
{
    const CAIControl* ai = CAIControl::GetInstance();
    return ai ? ai->GetAIRaceProps(raceName) : nullptr;
}

KW50::str CAICharacter::FindSpectrePath(const KW50::str& race, const KW50::str& rank, const KW50::str& weapon)
{
    // A weapon's folder is its name without blanks ("Long Gun" lives in "LongGun").
    KW50::str weaponPart = weapon;
    weaponPart.Replace(" ", "", KW50::TStrFlags(KW50::kStrAll));
    if (weaponPart.IsEmpty())
        weaponPart = kNoWeaponPart;
    KW50::str candidate;
    // A Ravager of rank "Scout" with a "Long Gun" tries
    // "units/alien/Ravager/Scout/LongGun/soldier", then "units/alien/Ravager/Scout/none/soldier",
    // then "units/alien/none/soldier". With no weapon the first two are the same path.
    AssignFormatted(candidate, "%s/%s/%s/%s/soldier", KW50::str(kAlienSpectreRoot), race, rank, weaponPart);
    if (AISpectreExists(candidate))
        return candidate;
    AssignFormatted(candidate, "%s/%s/%s/none/soldier", KW50::str(kAlienSpectreRoot), race, rank);
    if (AISpectreExists(candidate))
        return candidate;
    AssignFormatted(candidate, "%s/none/soldier", KW50::str(kAlienSpectreRoot));
    if (AISpectreExists(candidate))
        return candidate;
    // Returned without a check that its definition exists, as nothing is left to fall back to.
    return kLastResortSpectre;
}

KW50::str CAICharacter::FindCivilianSpectrePath(CCombatWindow& window)
{
    const KW50::str folder = KW50::str(kCivilianSpectreRoot) + window.tilesetName;
    tCivilianFolders& cache = CivilianFolders();
    // The folders are read again only when the tileset index changes, so the civilians of one
    // battle share a single scan of the file table.
    if (cache.tileset != window.tilesetIndex)
    {
        cache.tileset = window.tilesetIndex;
        // The closing slash matters: ListSubFolders cuts off exactly this many characters to reach
        // the sub-folder's name.
        cache.names = ListSubFolders(folder + "/");
    }
    while (!cache.names.empty())
    {
        const double draw = window.GetRandom().NextDouble();
        // Scales the draw to an index: with 4 names a draw of 0.6 gives 2.4 and so index 2. The
        // cap keeps a product that reaches 4 at the last index, 3.
        const auto chosen = std::min(static_cast<size_t>(draw * static_cast<double>(cache.names.size())),
                                     cache.names.size() - 1);
        const KW50::str candidate = folder + "/" + cache.names[chosen] + "/soldier";
        if (AISpectreExists(candidate))
            return candidate;
        // A folder without a spectre leaves the shared cache for good, so later civilians do not
        // draw it again. It also shrinks the list, which guarantees that the loop ends.
        cache.names.erase(cache.names.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    return KW50::str();
}

KW50::str CAICharacter::FindFriendlySpectrePath(const KW50::str& tileset, const KW50::str& typeName)
{
    const KW50::str folder = KW50::str(kFriendlySpectreRoot) + tileset;
    const KW50::str ofType = folder + "/" + typeName + "/soldier";
    if (AISpectreExists(ofType))
        return ofType;
    const KW50::str plain = folder + "/none/soldier";
    if (AISpectreExists(plain))
        return plain;
    return kLastResortSpectre;
}

void CAICharacter::ForgetCivilianFolders()
{
    // The fresh value has kTilesetCount as its tileset, which matches no battle, so the next
    // search has to read the folders.
    CivilianFolders() = tCivilianFolders();
}

// --- look and sounds ---

void CAICharacter::SetFootstepsByRace()
{
    // A race outside these three leaves loopCueSpare at the value it already had.
    if (raceName == kRaceMechanoid)
        loopCueSpare = kFootstepsPowerArmour;
    else if (raceName == kRaceRavager)
        loopCueSpare = kFootstepsRavager;
    else if (raceName == kRaceHuman)
        loopCueSpare = kFootstepsAlien;
}

void CAICharacter::RollKeyPropAggressor()
{
    const AIUnitProps* props = GetUnitAIProps();
    // Returns before drawing, so a unit without properties does not advance the battle's random
    // generator and keeps its present mark.
    if (!props || !combatWindow)
        return;
    const double chance = props->weights.Get(Decision::ChanceForKeyPropAggressor);
    const float draw = combatWindow->GetRandom().NextFloat();
    // With a chance of 0.25 a draw of 0.2 marks the unit and a draw of 0.3 does not.
    keyPropAggressor = draw <= chance;
}

float CAICharacter::CellBrightness() const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // The cell getters take the row first (level, y, x), as GetCell does in Update, while IsInside
    // takes x before y. Swapping them would read another tile's light.
    return map ? map->GetCellBrightness(level, tile.y, tile.x) : kAIFullBrightness;
}

void CAICharacter::ShowToPlayer(bool visible)
{
    // A unit out of action keeps its sprites as they are, whatever is asked; only the wall
    // transparency below is still updated for it.
    if (!IsOutOfAction())
    {
        if (sprite)
        {
            sprite->SetVisible(visible);
            // While a highlight runs, its full brightness must stay; Update puts the cell's light
            // back when the time is over.
            if (visible && highlightTimeLeft <= 0.0f)
                sprite->SetBrightness(CellBrightness());
        }
        // The shadow and a suppression icon would give a hidden unit away.
        for (CTileSprite* part : {shadowSprite.get(), suppressionIcon.get()})
        {
            if (part)
                part->SetVisible(visible);
        }
    }
    UpdateWallTransparency(tile, true);
}

void CAICharacter::HighlightAsSpotted()
{
    const CConfig* config = CConfig::GetInstance();
    if (!config || !sprite)
        return;
    const KW50::TColor& colour = config->spottedAlienHighlightColour;
    // Only red, green and blue come from the configuration; the alpha is fixed at 1 so that the
    // highlight cannot make the unit see-through.
    sprite->spec.colour = KW50::TColor(colour.r, colour.g, colour.b, 1.0f);
    highlightTimeLeft = config->spottedAlienHighlightDelay;
    sprite->SetBrightness(kAIFullBrightness);
}

KW50::str CAICharacter::ChooseShownWeapon()
{
    const std::array<CWeapon*, kSlotCount> held{GetWeaponInSlot(0), GetWeaponInSlot(1)};
    const CWeapon* shown = nullptr;
    // An item just used wins over the hands, even when it has no rounds left, so a spent grenade
    // can still be shown for the throw. If it is in neither slot, displayedHand stays as it was.
    if (lastUsedItem)
    {
        if (lastUsedItem == held[1])
            displayedHand = 1;
        else if (lastUsedItem == held[0])
            displayedHand = 0;
        // A used item that is not a weapon gives null here and so ends as "none".
        shown = dynamic_cast<const CWeapon*>(lastUsedItem);
    }
    else
    {
        const bool usable0 = IsShowableInAIHand(held[0]);
        const bool usable1 = IsShowableInAIHand(held[1]);
        int32_t hand = kNoHand;
        if (usable0 && usable1)
        {
            // With a grenade in slot 0 and a gun in slot 1 only thrown0 is true, so hand 1 shows.
            // Two guns or two grenades keep the hand displayed so far, which avoids a needless
            // switch.
            const bool thrown0 = held[0]->props && IsThrowable(held[0]->props);
            const bool thrown1 = held[1]->props && IsThrowable(held[1]->props);
            // A grenade beside a gun: the gun shows.
            if (thrown0 != thrown1)
                hand = thrown0 ? 1 : 0;
            else
                hand = displayedHand == 0 ? 0 : 1;
        }
        else if (usable0 || usable1)
        {
            hand = usable0 ? 0 : 1;
        }
        if (hand != kNoHand)
        {
            // Remembered for the next call, where it breaks the tie between two alike items. With
            // no usable hand it stays unchanged.
            displayedHand = hand;
            shown = held[static_cast<size_t>(hand)];
        }
    }
    if (!shown)
        return kNoWeaponPart;
    KW50::str name = shown->GetName();
    name.Replace(" ", "", KW50::TStrFlags(KW50::kStrAll));
    return name.IsEmpty() ? KW50::str(kNoWeaponPart) : name;
}

void CAICharacter::ApplySpectre(const KW50::str& path)
{
    // The sprite must exist, which UpdateSpriteSet checks first; the shadow is optional and takes
    // a set name derived from the same path, so that the two match.
    sprite->SetSpectre(path);
    if (shadowSprite)
        shadowSprite->SetSpectre(GetShadowSpriteSetName(path));
}

void CAICharacter::UpdateSpriteSet()
{
    if (!canSeeOnLoad || isVehicle || !sprite)
        return;
    // Civilians and friendly soldiers keep the spectre chosen for them whatever they hold, so they
    // return before a weapon is looked at.
    if (role == CAIControl::kRoleCivilian)
    {
        ApplySpectre(spectrePath.IsEmpty() ? KW50::str(kCivilianFallbackSpectre) : spectrePath);
        return;
    }
    if (role == CAIControl::kRoleFriendly)
    {
        ApplySpectre(spectrePath.IsEmpty() ? KW50::str(kFriendlyFallbackSpectre) : spectrePath);
        return;
    }
    const KW50::str weapon = ChooseShownWeapon();
    // Cleared only after the choice has read it: the used item decides one update, and the next
    // goes back to what the hands hold.
    lastUsedItem = nullptr;
    ApplySpectre(FindSpectrePath(raceName, rankName, weapon));
}

void CAICharacter::UpdateFootstepSound()
{
    const AIRaceProps* race = GetRaceAIProps();
    if (!race)
    {
        ICharacter::UpdateFootstepSound();
        return;
    }
    const CConfig* config = CConfig::GetInstance();
    // The hover sounds need a jump pack by race or ability, a race sound for it, and a hover
    // segment at the back of the queue. The empty test has to come before back() is read.
    const bool jumpPackRuns = (race->jumpPack || HasAbility(kAIJetpackAbility)) && !race->jumpPackSound.IsEmpty() &&
                              !actionQueue.empty() &&
                              (actionQueue.back().kind == kSegmentHoverClimb ||
                               actionQueue.back().kind == kSegmentHoverFlight);
    if (jumpPackRuns && config)
    {
        // The segment's stage picks the cue: set-up plays the configured pre-hover sound, finished
        // the post-hover one, and the stages between them the race's own loop.
        const int32_t stage = actionQueue.back().value3;
        const KW50::str cue = stage == kSegmentSetUp      ? config->jumpPackPreHoverSound
                              : stage == kSegmentFinished ? config->jumpPackPostHoverSound
                                                          : race->jumpPackSound;
        SwitchMovementLoop(*this, cue);
        return;
    }
    if (race->movingSound.IsEmpty())
        ICharacter::UpdateFootstepSound();
    else
        SwitchMovementLoop(*this, race->movingSound);
}

// --- carried items ---

void CAICharacter::EquipCarriedItem(IItem* item, int32_t listIndex)
{
    // Any index other than kBackpackList means the belt.
    std::vector<IItem*>& list = listIndex == kBackpackList ? backpackItems : beltItems;
    const auto found = std::find(list.begin(), list.end(), item);
    if (!item || found == list.end())
        return;
    // Erased before anything is appended, since push_back could invalidate the iterator. The items
    // put aside below go into this same list, so ownership moves between list and hand and nothing
    // is lost.
    list.erase(found);
    if (IItem* previous = handItems[1])
        list.push_back(previous);
    handItems[1] = item;
    // A reference to the slot itself, so that setting it to null further down really empties the
    // hand.
    IItem*& other = handItems[0];
    const bool newIsWeapon = item->kind == IItem::kKindWeapon;
    // A two-handed weapon leaves no hand for the other item, and the other item's two-handed weapon none
    // for the new one.
    if ((newIsWeapon && HandsOfAIItem(item) > 1 && other) || (!newIsWeapon && HandsOfAIItem(other) > 1))
    {
        list.push_back(other);
        other = nullptr;
    }
    UpdateSpriteSet();
}

int32_t CAICharacter::GetCarriedListIndex(const IItem* item) const
{
    // An item in neither list also answers kBeltList; EquipCarriedItem then fails to find it there
    // and changes nothing.
    const bool inBackpack = std::find(backpackItems.begin(), backpackItems.end(), item) != backpackItems.end();
    return inBackpack ? kBackpackList : kBeltList;
}

// --- the precondition cache ---

bool CAICharacter::PreconditionCacheIsStale() const
{
    // One difference is enough: a unit that spends action points without moving gets fresh answers
    // too.
    return m_cacheLevel != level || m_cacheTile != tile || m_cacheAP != ap;
}

void CAICharacter::RefreshPreconditionCache()
{
    m_cacheLevel = level;
    m_cacheTile = tile;
    m_cacheAP = ap;
    m_enemyVisibleOpen = true;
    m_psionicTargetOpen = true;
    m_runTargetOpen = true;
    // The closed doors where the unit stands and beside it open for free, so that the answers asked
    // afresh see and move through them.
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // The questions are already reopened at this point, so without a map only the doors are left
    // out.
    if (!map)
        return;
    for (const KW50::TPoint& offset : kDoorCheckOffsets)
    {
        const KW50::TPoint at(tile.x + offset.x, tile.y + offset.y);
        // Beside the map's edge some offsets fall outside: from x = 0 the west neighbour has x =
        // -1 and is skipped.
        if (map->IsInside(level, at.x, at.y))
            OpenDoorOnPath(*combatWindow, this, level, at);
    }
}

bool CAICharacter::CachedEnemyVisible(const std::function<bool()>& canAttackNow)
{
    if (PreconditionCacheIsStale())
        RefreshPreconditionCache();
    return AskOpenQuestion(m_enemyVisibleOpen, canAttackNow);
}

bool CAICharacter::CachedPsionicTarget(const std::function<bool()>& findPsionicTarget)
{
    if (PreconditionCacheIsStale())
        RefreshPreconditionCache();
    return AskOpenQuestion(m_psionicTargetOpen, findPsionicTarget);
}

bool CAICharacter::CachedRunRandom(const std::function<tAITile()>& chooseRunTarget)
{
    // Noted before the refresh, because the refresh makes the cache current and the comparison
    // below must know that it happened.
    const bool refreshed = PreconditionCacheIsStale();
    if (refreshed)
        RefreshPreconditionCache();
    if (!m_runTargetOpen)
        return false;
    const tAITile target = chooseRunTarget();
    // If the first ask picks tile (7, 5) and the next, with nothing changed, picks (7, 5) again,
    // the question closes and stays false until a refresh. Right after a refresh the same tile is
    // accepted again.
    const bool sameAsBefore = !refreshed && target == m_lastRunTarget;
    const bool ownTile = target.level == level && target.tile == tile;
    m_runTargetOpen = !sameAsBefore && !ownTile;
    m_lastRunTarget = target;
    return m_runTargetOpen;
}

// --- unit operations ---

void CAICharacter::Update(float dt)
{
    ICharacter::Update(dt);
    // A body that gave way to its item, or was taken up, stays hidden.
    if (!bodyFlags[0] && !bodyFlags[1])
    {
        const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
        const bool explored =
            map && map->IsInside(level, tile.x, tile.y) && map->GetCell(level, tile.y, tile.x).flags[0] != 0;
        // For a unit in action GetCellFlag2 alone decides, since the first part needs it out of
        // action.
        ShowToPlayer((explored && IsOutOfAction()) || GetCellFlag2() != 0);
    }
    if (removePartnerPending)
    {
        removePartnerPending = false;
        // The real unit of a Hallucination pair takes its illusion away.
        if (!isHallucination && hallucinationPartner)
        {
            // The illusion has to leave the map while it still exists, because the roster then
            // deletes it. The pointer is cleared last so that nothing reaches the deleted unit
            // through it.
            hallucinationPartner->RemoveFromMap();
            if (CAIControl* ai = CAIControl::GetInstance())
                ai->RemoveAICharacter(hallucinationPartner);
            hallucinationPartner = nullptr;
        }
    }
    if (highlightTimeLeft > 0.0f)
    {
        highlightTimeLeft -= dt;
        // This runs once, in the update that takes the time to zero or below; the outer test then
        // skips it until the next highlight.
        if (highlightTimeLeft <= 0.0f && sprite)
        {
            sprite->spec.colour = kUntintedColour;
            sprite->SetBrightness(CellBrightness());
        }
    }
}

void CAICharacter::OnTurnStart()
{
    ICharacter::OnTurnStart();
    illusionThisTurn = false;
}

bool CAICharacter::IsHuman() const
{
    // Asked for every shot the AI estimates: compared in place, without a str made of the name.
    return std::strcmp(raceName.CStr(), kRaceHuman) == 0;
}

int32_t CAICharacter::GetSightRange() const
{
    if (const AIRaceProps* race = GetRaceAIProps())
        return race->sightRange;
    const CConfig* config = CConfig::GetInstance();
    return config ? config->defaultViewRange : 0;
}

void CAICharacter::ChangeMorale(int32_t delta)
{
    // A robotic unit ignores the size and the sign of the change and is set to the maximum each
    // time.
    if (HasAbility(kAIRoboticAbility))
        morale = kMoraleMax;
    else
        ChangeSoldierMorale(delta);
}

std::vector<IItem*> CAICharacter::CollectItems() const
{
    // The result lists the hand items first, then the belt, then the backpack. The pointers are
    // only lent: the unit still owns the items.
    std::vector<IItem*> items = ICharacter::CollectItems();
    for (const std::vector<IItem*>* list : {&beltItems, &backpackItems})
    {
        for (IItem* item : *list)
        {
            if (item && (item->kind == IItem::kKindWeapon || item->kind == IItem::kKindGrenade))
                items.push_back(item);
        }
    }
    return items;
}

int32_t CAICharacter::GetResistance(int32_t damageType) const
{
    return ResistanceOf(armourValues, damageType);
}

void CAICharacter::DegradeArmour(int32_t amount, int32_t damageType)
{
    // Changes the same values that GetResistance reads, so armour worn down by one hit protects
    // less against the next.
    DegradeResistance(armourValues, amount, damageType);
}

int32_t CAICharacter::GetSideValue() const
{
    // These two role numbers serve directly as side values; every other role, including that of a
    // unit built for loading, counts as alien.
    if (role == CAIControl::kRoleCivilian || role == CAIControl::kRoleFriendly)
        return role;
    return kSideValueAlien;
}

KW50::str GetStringAt(const std::vector<KW50::str>& list, int32_t index)
{
    // The sign is tested before the cast to an unsigned size. In a list of 3, indices 0 to 2 give
    // an element, while -1 and 3 give "".
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return KW50::str();
    return list[static_cast<size_t>(index)];
}

} // namespace Skarvelans
