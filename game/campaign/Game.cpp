#include "game/campaign/Game.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Rounding.h"
#include "engine/ui/TButton.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/campaign/SoundDefinition.h"
#include "game/geoscape/Cue.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/Equipable.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"
#include "game/widgets/FormatMoney.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <limits>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// A region's payment is its relation times this times its funding factor.
constexpr float kFundingPerRelationPoint = 500.0f;
constexpr char kLostText[] = "Funding.Text.Lost";
constexpr char kResultNegative[] = "Funding.Result.Neg";
constexpr char kResultPositive[] = "Funding.Result.Pos";
constexpr char kResultLost[] = "Funding.Result.Lost";
// The total line is finished text, which the report's dialog shows as it is.
constexpr char kFinishedTextMark[] = "#";

// The payment of a relation: the product is rounded to float before the floor, so -3 x 500 x 0.8 pays
// exactly -1200. Beyond the int range it saturates.
int32_t Payment(float relation, float fundingFactor)
{
    const float product = fundingFactor * (relation * kFundingPerRelationPoint);
    return FloorToInt(product);
}

// A sum of payments kept inside the int32 range.
int32_t SaturatedSum(int64_t sum)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <class Definition>
void ReleaseDefinitionPictures(const std::vector<std::shared_ptr<Definition>>& definitions)
{
    for (const std::shared_ptr<Definition>& definition : definitions)
        definition->ReleasePictures();
}

bool IsRegion(int32_t region)
{
    return region >= 0 && region < kRegionCount;
}
} // namespace

Game::Game(GameConfig& config, const CampaignShellLinks& shell)
    : m_config(config), m_shell(shell), clock(*this)
{
    random.Seed(PlatformGetMilliseconds());
}

Game::~Game()
{
    // A campaign destroyed without ClearTables must not leave the cues its sounds list.
    if (GetCueSoundTable() == &sounds)
        SetCueSoundTable(nullptr);
}

void Game::ClearTables()
{
    EmptySoldierPool();
    alienDirector.Clear();
    alienCorporations.Clear();
    corporation.Clear();
    for (Research* research : researches)
        delete research;
    researches.clear();
    for (Manufacture* manufacture : manufactures)
        delete manufacture;
    manufactures.clear();
    for (Item* item : items)
        delete item;
    items.clear();
    for (VehicleWeapon* weapon : vehicleWeapons)
        delete weapon;
    vehicleWeapons.clear();
    for (AircraftWeapon* weapon : aircraftWeapons)
        delete weapon;
    aircraftWeapons.clear();
    // The equipment definitions stay alive as long as a soldier's gear still shares them, but their
    // pictures must go now, while the renderer and the asset manager still exist.
    ReleaseDefinitionPictures(armours);
    ReleaseDefinitionPictures(weapons);
    ReleaseDefinitionPictures(ammos);
    ReleaseDefinitionPictures(equipment);
    armours.clear();
    weapons.clear();
    ammos.clear();
    equipment.clear();
    flightControl.Clear();
    // The waves are sound assets: they must go now, before the sound manager does, not at static
    // destruction after it. No cue may look them up any more.
    SetCueSoundTable(nullptr);
    sounds.clear();
}

void Game::Update(float seconds)
{
    const float minutes = speedFactor * seconds;
    const int32_t oldYear = clock.year;
    const int32_t oldMonth = clock.month;
    clock.Advance(minutes);
    // The month number falls from December to January; the year grows then.
    if (clock.month > oldMonth || clock.year > oldYear)
        PayMonthlyFunding();
    RunStoryEvents();
}

void Game::LockTime()
{
    if (timeLocked)
        return;
    rememberedSpeed = m_shell.getSelectedGameSpeed ? m_shell.getSelectedGameSpeed() : 0;
    speedFactor = 0.0f;
    for (int32_t index = 1; index <= kSpeedCount; ++index)
    {
        if (TButton* button = FindSpeedButton(index))
            button->SetToggleState(false);
    }
    timeLocked = true;
}

void Game::UnlockTime()
{
    // While the navigation bar is hidden (a base screen is open), time stays locked; so it does while a
    // notice is open, whoever else let go of it (a pause menu or a dialog closed beneath the notice), and
    // while a pause menu is open (a dialog closed above it, or the end of an air fight behind it).
    if (!timeLocked || !IsNavigationBarVisible() || (m_shell.noticeOpen && *m_shell.noticeOpen) ||
        (m_shell.pauseMenusOpen && *m_shell.pauseMenusOpen > 0))
        return;
    const int32_t speed = rememberedSpeed < 1 ? 1 : rememberedSpeed;
    // A radio button releases the other speed buttons as it is pressed.
    if (TButton* button = FindSpeedButton(speed))
        button->SetToggleState(true);
    if (speed <= kSpeedCount)
        speedFactor = m_config.GetGameSpeedFactor(speed);
    timeLocked = false;
}

void Game::InitFundingRegions()
{
    for (int32_t region = 0; region < kRegionCount; ++region)
    {
        FundingRegion& continent = continents[region];
        continent.fundingFactor = m_config.continentMod[region];
        continent.relation = m_config.continentInitRelation[region];
        continent.monthEndRelation = m_config.continentInitRelation[region];
        continent.tally = 0;
    }
}

void Game::ChangeRegionRelation(int32_t region, float delta)
{
    if (!IsRegion(region))
    {
        LogWrite(str::Format("ChangeRegionRelation: there is no funding region %d.", region));
        return;
    }
    FundingRegion& continent = continents[region];
    if (!(continent.monthEndRelation > 0.0f))
        return;
    if (delta < 0.0f && difficulty >= kDifficultyEasy && difficulty <= kDifficultySuperhuman)
        delta *= m_config.fundingDamageModifier[difficulty];
    const float cap = m_config.continentInitRelation[region] * m_config.relationsCap;
    continent.relation = std::min(continent.relation + delta, cap);
}

bool Game::IsRegionRelationCapped(int32_t region) const
{
    if (!IsRegion(region))
        return false;
    return continents[region].relation == m_config.continentInitRelation[region] * m_config.relationsCap;
}

int32_t Game::GetRegionFunding(int32_t region) const
{
    if (!IsRegion(region))
        return 0;
    const FundingRegion& continent = continents[region];
    if (!(continent.monthEndRelation > 0.0f))
        return 0;
    return Payment(continent.relation, continent.fundingFactor);
}

int32_t Game::GetRegionLastFunding(int32_t region) const
{
    if (!IsRegion(region))
        return 0;
    const FundingRegion& continent = continents[region];
    return std::max(0, Payment(continent.monthEndRelation, continent.fundingFactor));
}

int32_t Game::GetTotalFunding() const
{
    int64_t total = 0;
    for (int32_t region = 0; region < kRegionCount; ++region)
        total += GetRegionFunding(region);
    return SaturatedSum(total);
}

int32_t Game::GetTotalLastFunding() const
{
    int64_t total = 0;
    for (int32_t region = 0; region < kRegionCount; ++region)
        total += GetRegionLastFunding(region);
    return SaturatedSum(total);
}

int32_t Game::GetTotalRegionTally() const
{
    int64_t total = 0;
    for (const FundingRegion& continent : continents)
        total += continent.tally;
    return SaturatedSum(total);
}

void Game::PayMonthlyFunding()
{
    continentsLost = 0;
    std::vector<str> report;
    int64_t total = 0;
    const str lostText = FormatLocalizedText(str(kLostText));
    for (int32_t region = 0; region < kRegionCount; ++region)
    {
        FundingRegion& continent = continents[region];
        const bool held = continent.monthEndRelation > 0.0f;
        const int32_t current = GetRegionFunding(region);
        const int32_t previous = GetRegionLastFunding(region);
        regionPayments[region] = current;
        regionPaymentChanges[region] = SaturatedSum(static_cast<int64_t>(current) - previous);
        const str previousText = previous > 0 ? FormatMoney(previous) : lostText;
        const str currentText = current > 0 ? FormatMoney(current) : lostText;
        // A negative payment takes money away.
        corporation.funds = SaturatedSum(static_cast<int64_t>(corporation.funds) + current);
        if (held)
        {
            const char* result =
                continent.relation < continent.monthEndRelation ? kResultNegative : kResultPositive;
            report.push_back(FormatLocalizedText(str(result), previousText, currentText));
        }
        else
        {
            report.push_back(FormatLocalizedText(str(kResultLost)));
        }
        total += current;
        if (!(continent.relation > 0.0f) || !held)
            ++continentsLost;
        continent.monthEndRelation = continent.relation < 0.0f ? 0.0f : continent.relation;
    }
    corporation.MonthlyUpdate();
    report.push_back(str(kFinishedTextMark) + FormatMoney(SaturatedSum(total)));
    if (m_shell.fundingQueue)
        *m_shell.fundingQueue = std::move(report);
}

void Game::RequestAutosave()
{
    if (m_shell.autosaveRequested)
        *m_shell.autosaveRequested = true;
}

} // namespace Skarvelans
