/*
 * Creates soldiers, develops them through experience and answers for their stats, medals, texts
 * and pictures. The stat getters add rank bonus and worn armour to a stored number, while progress
 * raises the stored number itself. Points pass through DevelopStat into Develop, and a raise there
 * also brings a rank point and a step towards resilience; the rank is not stored but worked out
 * from the rank points. Pictures are found by names put together from sex, ethnicity, face and
 * armour. Soldiers share one random generator for their stats and one registry by id, which the
 * destructor leaves again.
 */
#include "game/model/Soldier.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Loadout.h"
#include "game/shell/ShellFlags.h"
#include "platform/CRuntimeRand.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kUnknownDeathLocation[] = "DeadSoldier.UnknownLoc";
constexpr char kUnknownDeathMission[] = "DeadSoldier.UnknownMission";
constexpr char kShortRankSuffix[] = ".short";
constexpr char kMedalDescriptionSuffix[] = "_desc";
constexpr char kMalePictures[] = "soldierimages";
constexpr char kFemalePictures[] = "soldierimagesfemale";
// The rank whose threshold brings the rank bonus: the second of the table.
constexpr int32_t kBonusRank = 1;
// Added once to each of the six stats from that rank on; higher ranks bring no more.
constexpr int32_t kRankBonus = 2;
// Random medals of the award test: up to this many, of any kind.
constexpr int32_t kAwardTestMedals = 5;
constexpr int32_t kNoSoldierId = -1;

// Indexed by medal number, so the order must follow the medal constants. Each text is also the
// string-table key and the last part of the picture name, which ties its spelling to both.
const char* const kMedalKeys[kMedalCount] = {
    "CrimsonHeart",      "MilitaryCross",
    "SurvivalMedal",     "CruxSolaris",
    "SaviorMedal",       "CitationForValor",
    "CitationForCurage", "CitationForBravery",
    "OrderOfGallantry",  "OrderOfMerit",
    "OrderOfTerra",      "ServiceMedal",
    "LongServiceMedal",  "DistinguisedServiceMedal",
};

// The generator shared by all soldiers, with a flag that tells whether it has had a seed yet.
struct StatsRandom
{
    TMersenneTwister generator;
    bool seeded = false;
};

StatsRandom& GetStatsRandom()
{
    static StatsRandom random;
    return random;
}

// min + trunc(u * (max - min + 1)), u uniform in [0, 1).
int32_t DrawStat(const GameConfig::StatRange& range)
{
    StatsRandom& random = GetStatsRandom();
    // Without an earlier SeedSoldierStats call the clock supplies the seed at the first draw.
    // Seeding beforehand makes the drawn stats repeatable.
    if (!random.seeded)
        SeedSoldierStats(PlatformGetMilliseconds());
    // The + 1 makes the maximum reachable: for 40 to 60, u = 0.99 gives 21 * 0.99 = 20.79, cut to
    // 20, so 60.
    return range.min + static_cast<int32_t>(random.generator.NextDouble() * (range.max - range.min + 1));
}

// Saved and generated values go into picture names: only a plain name part keeps the name inside its
// folder.
bool IsPlainNamePart(const str& part)
{
    const char* text = part.CStr();
    for (const char* c = text; *c; ++c)
    {
        // std::isalnum is undefined for negative values, which a plain char can have beyond ASCII.
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (!std::isalnum(ch) && ch != '_' && ch != '-' && ch != '.')
            return false;
    }
    // Single dots are allowed, so "vest.v2" passes, but ".." would step up a folder. An empty part
    // passes too.
    return std::strstr(text, "..") == nullptr;
}

// The name, or empty with a log line when one of the parts built into it is not a plain name part.
str PictureName(const str& name, std::initializer_list<const str*> parts)
{
    // The parts are checked apart from the finished name, because that name has slashes of its own
    // which the check would refuse.
    for (const str* part : parts)
    {
        if (!IsPlainNamePart(*part))
        {
            LogWrite(
                str::Format("The soldier picture name part \"%s\" is not a plain name; no picture is shown.",
                            part->CStr()));
            return str();
        }
    }
    return name;
}

std::shared_ptr<TTexture> PictureOf(const str& name)
{
    return name.IsEmpty() ? nullptr : GetModTexture(name);
}

// Raises a stat by one per full step of progress, up to its cap; points past the cap are used up.
// Each raise calls onRaise. A step of 0 or less would never use anything up: the points stay.
template <class OnRaise>
void Develop(int32_t& progress, int32_t& stat, const GameConfig::Progress& rule, int32_t points,
             OnRaise onRaise)
{
    progress += points;
    if (rule.pointsToProgress <= 0)
    {
        LogWrite("A soldier development step of 0 or less points is ignored.");
        return;
    }
    // With a step of 10, a progress of 7 and 15 new points, 22 gives two raises and leaves 2 for
    // the next time.
    while (progress >= rule.pointsToProgress)
    {
        // At the cap neither the stat nor onRaise is touched, so a maxed stat brings no rank
        // points either.
        if (stat < rule.globalMaxProgress)
        {
            ++stat;
            onRaise();
        }
        progress -= rule.pointsToProgress;
    }
}

} // namespace

// Takes no id and does not enter the registry; Create makes its soldiers this way.
Soldier::Soldier()
{
    refCount = 1;
}

// The order of the steps matters: the stats are drawn and fixed as initial values first, then the
// equipment is put on, and the soldier enters the registry once it is complete.
Soldier::Soldier(bool isMale, const str& soldierNation, const str& soldierName, bool startingBonus,
                 const str& soldierRegiment, const str& soldierExperience, const str& soldierEthnicity,
                 int32_t soldierFace, const str& soldierFlag, int32_t soldierAge, Base* base)
    : nation(soldierNation), name(soldierName), ethnicity(soldierEthnicity), face(soldierFace),
      flag(soldierFlag), age(static_cast<float>(soldierAge)), regiment(soldierRegiment),
      experience(soldierExperience), male(isMale), deathLocation(kUnknownDeathLocation),
      deathMission(kUnknownDeathMission)
{
    Game* game = GetCurrentGame();
    if (game)
        id = game->corporation.nextId++;

    const GameConfig& config = GetCurrentConfig();
    const GameConfig::SoldierStats& ranges = config.soldierStats;
    // The draws share one sequence, so changing their order would give other stats for the same
    // seed.
    actionPoints = DrawStat(ranges.actionPoints);
    resilience = DrawStat(ranges.resilence);
    strength = DrawStat(ranges.strength);
    accuracy = DrawStat(ranges.accuracy);
    reflexes = DrawStat(ranges.reflexes);
    bravery = DrawStat(ranges.bravery);
    // The bonus comes on top of the draw and may lift a stat above its range. It is added before
    // the initial values are taken, so it does not show up later as growth.
    if (startingBonus)
    {
        for (int32_t* stat : {&actionPoints, &resilience, &strength, &accuracy, &reflexes, &bravery})
            *stat += config.startingSoldiersStatBonus;
    }
    initialActionPoints = actionPoints;
    initialResilience = resilience;
    initialStrength = strength;
    initialAccuracy = accuracy;
    initialReflexes = reflexes;
    initialBravery = bravery;
    refCount = 1;

    // The first loadout of the organisation is the default. Without one the soldier is still
    // created, and the log tells of it.
    if (game && !game->corporation.loadouts.empty())
        loadoutName = game->corporation.loadouts.front().name;
    else
        LogWrite(str::Format("The organisation has no loadout for the new soldier %s.", name.CStr()));
    ApplyLoadout(nullptr);
    if (base)
        base->EquipSoldier(*this, false);
    RefreshEquipmentLinks();

    if (id != kNoSoldierId)
        SoldierRegistry().Register(id, this);

    if (g_awardTest)
    {
        // The remainder is 0 to 4 tries. A kind drawn twice is refused and a higher grade replaces
        // the one below it, so fewer medals may remain.
        const int32_t count = PlatformRand() % kAwardTestMedals;
        for (int32_t i = 0; i < count; ++i)
            AwardMedal(PlatformRand() % kMedalCount);
    }
}

Soldier::~Soldier()
{
    // While a save is restored the registry is being rebuilt: a soldier dropped then leaves it alone.
    const Game* game = GetCurrentGame();
    if (!(game && game->justLoaded))
        SoldierRegistry().Unregister(id, this);
}

Draggable* Soldier::Create()
{
    return new Soldier;
}

const char* Soldier::GetClassName() const
{
    return "Soldier";
}

bool Soldier::IsKindOf(TTypeTag tag) const
{
    // The address of Create serves as the class's tag. Other tags are passed to the base class, so
    // a soldier also answers to the kinds it derives from.
    return tag == &Soldier::Create || Draggable::IsKindOf(tag);
}

bool Soldier::IsA(TTypeTag tag) const
{
    // Gives the same answer as IsKindOf, so it is also true for the tags of base classes, not just
    // for Soldier itself.
    return IsKindOf(tag);
}

bool Soldier::IsSoldier() const
{
    return true;
}

TPoint Soldier::GetSize() const
{
    // There is no slot image until SetSquadNumber has loaded one; until then the soldier has no
    // extent.
    if (!slotImage)
        return TPoint(0, 0);
    return TPoint(slotImage->GetWidth(), slotImage->GetHeight());
}

std::shared_ptr<TTexture> Soldier::GetTexture() const
{
    return slotImage;
}

int32_t Soldier::GetRankBonus() const
{
    return rankPoints >= GetCurrentConfig().soldierRanks[kBonusRank].rankPoints ? kRankBonus : 0;
}

// Null unless the item in the armour slot really is armour, so the stat getters can treat anything
// else as no boost.
const Armour* Soldier::GetWornArmour() const
{
    return carried.armour && carried.armour->kind == Equipable::kArmour ? carried.armour.get() : nullptr;
}

// A stored 55 with the rank bonus of 2 and an armour boost of 5 gives 62. The result is not
// capped; the cap applies to the stored value in Develop.
int32_t Soldier::GetActionPoints() const
{
    const Armour* armour = GetWornArmour();
    return actionPoints + GetRankBonus() + (armour ? armour->apBoost : 0);
}

int32_t Soldier::GetResilience() const
{
    const Armour* armour = GetWornArmour();
    return resilience + GetRankBonus() + (armour ? armour->resilienceBoost : 0);
}

int32_t Soldier::GetStrength() const
{
    // A stored 50 with the rank bonus is 52: armour with 60 lifts it to 60, armour with 40 leaves
    // it at 52.
    const int32_t own = strength + GetRankBonus();
    const Armour* armour = GetWornArmour();
    // The armour's strength is a floor, not an addition.
    return armour ? std::max(own, armour->strengthBoost) : own;
}

int32_t Soldier::GetAccuracy() const
{
    const Armour* armour = GetWornArmour();
    return accuracy + GetRankBonus() + (armour ? armour->accuracyBoost : 0);
}

int32_t Soldier::GetReflexes() const
{
    const Armour* armour = GetWornArmour();
    return reflexes + GetRankBonus() + (armour ? armour->reflexesBoost : 0);
}

int32_t Soldier::GetBravery() const
{
    // A held service medal decides even beside a higher grade of the order.
    int32_t medalBonus = 0;
    // Listed from the highest grade down, service medals first; the first one held ends the
    // search, so medal bonuses do not add up.
    for (const int32_t medal : {kDistinguisedServiceMedal, kLongServiceMedal, kServiceMedal, kOrderOfTerra,
                                kOrderOfMerit, kOrderOfGallantry})
    {
        if (HasMedal(medal))
        {
            // Both lines count from 1 at their lowest grade, so a medal two above
            // kOrderOfGallantry gives 3 and kServiceMedal starts again at 1. This needs
            // consecutive medal constants.
            medalBonus = medal >= kServiceMedal ? medal - kServiceMedal + 1 : medal - kOrderOfGallantry + 1;
            break;
        }
    }
    const Armour* armour = GetWornArmour();
    return bravery + GetRankBonus() + medalBonus + (armour ? armour->braveryBoost : 0);
}

// Calls Develop directly and not DevelopStat, so a raise in resilience brings no rank point and
// does not lead back into this method.
void Soldier::AddResilienceStep()
{
    const GameConfig::Progress& rule = GetCurrentConfig().soldierDevelopment.resilienceProgress;
    Develop(resilienceProgress, resilience, rule, 1,
            [this]
            {
                // While hit points are still to be recovered, the new point joins them; a soldier
                // with nothing to recover stays at 0.
                if (recoveringHitPoints > 0)
                    ++recoveringHitPoints;
            });
}

// Two raises from one call bring two rank points and two resilience steps. Points that stay below
// a full step bring neither.
void Soldier::DevelopStat(int32_t& progress, int32_t& stat, const GameConfig::Progress& rule, int32_t points)
{
    Develop(progress, stat, rule, points,
            [this]
            {
                ++rankPoints;
                AddResilienceStep();
            });
}

// The stored stat is passed on, so its cap is compared without rank bonus or armour.
void Soldier::AddActionPointProgress(int32_t points)
{
    DevelopStat(actionPointProgress, actionPoints, GetCurrentConfig().soldierDevelopment.APProgress, points);
}

void Soldier::AddStrengthProgress(int32_t points)
{
    DevelopStat(strengthProgress, strength, GetCurrentConfig().soldierDevelopment.strengthProgress, points);
}

void Soldier::AddAccuracyProgress(int32_t points)
{
    DevelopStat(accuracyProgress, accuracy, GetCurrentConfig().soldierDevelopment.accuracyProgress, points);
}

void Soldier::AddReflexesProgress(int32_t points)
{
    DevelopStat(reflexesProgress, reflexes, GetCurrentConfig().soldierDevelopment.reflexesProgress, points);
}

void Soldier::AddBraveryProgress(int32_t points)
{
    DevelopStat(braveryProgress, bravery, GetCurrentConfig().soldierDevelopment.braveryProgress, points);
}

str Soldier::GetRankKey(bool shortKey) const
{
    const GameConfig& config = GetCurrentConfig();
    // Searched from the top down, which needs ascending thresholds. With 0, 10 and 25, a soldier
    // of 12 points fails at 25 and gets the rank of 10.
    for (int32_t rank = kRankCount - 1; rank >= 0; --rank)
    {
        if (rankPoints >= config.soldierRanks[rank].rankPoints)
        {
            str key = config.soldierRanks[rank].label;
            if (shortKey)
                key += kShortRankSuffix;
            return key;
        }
    }
    // Fewer points than even the lowest rank asks for give an empty key.
    return str();
}

str Soldier::GetRankName(bool shortKey) const
{
    return FormatLocalizedText(GetRankKey(shortKey));
}

str Soldier::GetRankedName() const
{
    // The callsign takes the place of the name when there is one.
    return GetRankName(true) + str(" ") + (callsign.IsNotEmpty() ? callsign : name);
}

bool Soldier::HasMedal(int32_t medal) const
{
    return std::any_of(medals.begin(), medals.end(),
                       [medal](const MedalRecord& record) { return record.medal == medal; });
}

// A medal already held changes nothing and gives false, so its first award date is kept.
bool Soldier::AwardMedal(int32_t medal)
{
    if (HasMedal(medal))
        return false;
    switch (medal)
    {
    case kOrderOfMerit:
    case kOrderOfTerra:
    case kLongServiceMedal:
    case kDistinguisedServiceMedal:
        // The higher grade replaces the one directly below, which relies on consecutive constants.
        // The lowest grade of either line is not listed, since there is nothing under it to
        // replace.
        RemoveMedal(medal - 1);
        break;
    default:
        break;
    }
    const Game* game = GetCurrentGame();
    // The date is stored as finished text, so it stays as it was written at the award; without a
    // running game it is empty.
    medals.push_back({medal, game ? game->clock.FormatDate(true) : str()});
    return true;
}

void Soldier::RemoveMedal(int32_t medal)
{
    const auto held = std::find_if(medals.begin(), medals.end(),
                                   [medal](const MedalRecord& record) { return record.medal == medal; });
    // A medal that is not held is no error, so AwardMedal can call this without asking first.
    if (held != medals.end())
        medals.erase(held);
}

// The index is a place in this soldier's own list, not a medal number. An index out of range gives
// an empty image.
MedalImage Soldier::GetMedalImage(int32_t index, bool large) const
{
    if (index < 0 || index >= static_cast<int32_t>(medals.size()))
        return MedalImage();
    const MedalRecord& record = medals[index];
    // The stored number is checked too, because it is about to index the key table.
    if (record.medal < 0 || record.medal >= kMedalCount)
        return MedalImage();
    const str key = kMedalKeys[record.medal];
    return {FormatLocalizedText(key), FormatLocalizedText(key + kMedalDescriptionSuffix), record.awardText,
            str(large ? "medals/large/" : "medals/") + key};
}

// A man of ethnicity "abc" with face 3 gets "soldierimages/faces/abc03_portrait". The ethnicity is
// the one free text in the name, so it is the part that is checked.
str Soldier::GetPortraitImageName() const
{
    return PictureName(str::Format("%s/faces/%s%02d_portrait", male ? kMalePictures : kFemalePictures,
                                   ethnicity.CStr(), face),
                       {&ethnicity});
}

str Soldier::GetHandsImageName() const
{
    return PictureName(
        str::Format("%s/hands/%s%02d", male ? kMalePictures : kFemalePictures, ethnicity.CStr(), face),
        {&ethnicity});
}

str Soldier::GetBodyImageName() const
{
    // Without armour there is no body name, and PictureOf turns the empty name into a null
    // picture.
    if (!carried.armour)
        return str();
    const str& armourName = carried.armour->name;
    // The body belongs to the armour's folder: for armour "vest", ethnicity "abc" and face 3 a man
    // gets "soldierimages/vest/abc03".
    return PictureName(str::Format("%s/%s/%s%02d", male ? kMalePictures : kFemalePictures, armourName.CStr(),
                                   ethnicity.CStr(), face),
                       {&armourName, &ethnicity});
}

str Soldier::GetArmourImageName() const
{
    if (!carried.armour)
        return str();
    const str& armourName = carried.armour->name;
    return PictureName(str::Format("%s/%s/armour", male ? kMalePictures : kFemalePictures, armourName.CStr()),
                       {&armourName});
}

str Soldier::GetArmourBackImageName() const
{
    if (!carried.armour)
        return str();
    const str& armourName = carried.armour->name;
    return PictureName(
        str::Format("%s/%s/armour_backpiece", male ? kMalePictures : kFemalePictures, armourName.CStr()),
        {&armourName});
}

str Soldier::GetSlotImageName(int32_t squad) const
{
    // Squads count from 0 and the pictures from 1, so squad 0 uses "slot1". Nothing but a number
    // goes in, so no part needs checking.
    return str::Format("%s/slot%d", male ? kMalePictures : kFemalePictures, squad + 1);
}

str Soldier::GetFlagImageName() const
{
    if (flag.IsEmpty())
        return str();
    return PictureName(str("gui/flags/") + flag, {&flag});
}

str Soldier::GetRankImageName(bool small) const
{
    // The picture is named after the displayed rank name in lower case, so a changed text in the
    // string table also changes the picture that is looked for.
    str rank = GetRankName(false);
    rank.ToLower();
    return str(small ? "gui/rankimages/small/" : "gui/rankimages/") + rank;
}

str Soldier::GetLargeRankImageName() const
{
    str rank = GetRankName(false);
    rank.ToLower();
    return str("gui/rankimages/large/") + rank;
}

// This and the picture getters below ask for the texture on each call and keep nothing in the
// soldier, unlike the slot image.
std::shared_ptr<TTexture> Soldier::GetPortraitImage() const
{
    return PictureOf(GetPortraitImageName());
}

std::shared_ptr<TTexture> Soldier::GetHandsImage() const
{
    return PictureOf(GetHandsImageName());
}

std::shared_ptr<TTexture> Soldier::GetBodyImage() const
{
    return PictureOf(GetBodyImageName());
}

std::shared_ptr<TTexture> Soldier::GetArmourImage() const
{
    return PictureOf(GetArmourImageName());
}

std::shared_ptr<TTexture> Soldier::GetArmourBackImage() const
{
    return PictureOf(GetArmourBackImageName());
}

std::shared_ptr<TTexture> Soldier::GetFlagImage() const
{
    return PictureOf(GetFlagImageName());
}

std::shared_ptr<TTexture> Soldier::GetRankImage(bool small) const
{
    return PictureOf(GetRankImageName(small));
}

std::shared_ptr<TTexture> Soldier::GetLargeRankImage() const
{
    return PictureOf(GetLargeRankImageName());
}

// Number and picture are set together; writing squadNumber directly would leave the picture of the
// former squad. The picture also depends on the sex, so that must be settled before.
void Soldier::SetSquadNumber(int32_t squad)
{
    squadNumber = squad;
    slotImage = GetModTexture(GetSlotImageName(squad));
}

// The slot image is the picture a soldier holds on to. After this GetSize is 0 by 0 until
// SetSquadNumber loads it again.
void Soldier::ReleasePictures()
{
    slotImage.reset();
}

// The regiment may be a string-table key or plain text. It is translated when the table knows it,
// and otherwise, or without a table, returned as it stands.
str Soldier::GetRegimentText() const
{
    TPlatform* platform = TPlatform::Get();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    if (strings && strings->HasString(regiment))
        return FormatLocalizedText(regiment);
    return regiment;
}

str Soldier::GetExperienceText() const
{
    // A soldier of no background (one a level set-up made) has no text to look up.
    return experience.IsEmpty() ? str() : FormatLocalizedText(experience);
}

IdRegistry<Soldier>& SoldierRegistry()
{
    // Created at the first call, so it is ready even for code that runs during the start-up of
    // other static objects.
    static IdRegistry<Soldier> registry;
    return registry;
}

void SeedSoldierStats(uint32_t seed)
{
    StatsRandom& random = GetStatsRandom();
    random.generator.Seed(seed);
    // Keeps DrawStat from replacing this seed with the clock's at the next draw.
    random.seeded = true;
}

} // namespace Skarvelans
