#include "game/aircombat/ACAutoresolveDialog.h"

#include "engine/foundation/Log.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledButton.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr double kResolvePercent = 100.0;
// A spread of k percent either way draws from 2k whole percentages.
constexpr int32_t kResolveSpreadSides = 2;
// The ammunition a fight costs: this much per UFO and again per UFO that may roll; each aircraft's share
// varies by up to a fifth of the whole.
constexpr int32_t kResolveAmmoPerUfo = 20;
constexpr int32_t kResolveAmmoSpreadDivisor = 5;
// An air strike's damage, in maximum hit points of the UFO: far past any overkill.
constexpr float kAirStrikeHullMultiple = 10.0f;
// The rows the dialog shows.
constexpr int32_t kResolveShownRows = 3;

constexpr char kResolveNoValue[] = "--";
constexpr char kResolveDestroyedHealth[] = "<font color='FF0000'>0%</font>";

constexpr char kTitleVictory[] = "ACAutoresolveDlg.Title.Victory";
constexpr char kTitleLoss[] = "ACAutoresolveDlg.Title.Loss";
constexpr char kTextVictory[] = "ACAutoresolveDlg.Text.Victory";
constexpr char kTextLoss[] = "ACAutoresolveDlg.Text.Loss";
constexpr char kResolveReturnLabel[] = "RETURNTOBASE";
constexpr char kResolveCloseLabel[] = "Close";
constexpr char kAirStrikePicture[] = "aircombatimages/autoresolve_fury";
constexpr char kVictoryPicture[] = "aircombatimages/autoresolve_victory";
constexpr char kDefeatPicture[] = "aircombatimages/autoresolve_defeat";

struct ResolveRowChildren
{
    const char* name;
    const char* health;
    const char* ammo;
    const char* fuel;
};
constexpr ResolveRowChildren kResolveRowChildren[kResolveShownRows] = {{"icp1N", "icp1H", "icp1A", "icp1C"},
                                                                       {"icp2N", "icp2H", "icp2A", "icp2C"},
                                                                       {"icp3N", "icp3H", "icp3A", "icp3C"}};

// A configured spread below 1 percent counts as 1: the draw divides by twice the spread.
int32_t ResolveSpreadPercent(int32_t configured)
{
    return std::max(configured, 1);
}

// The value scaled by one draw d of the spread, a whole percentage from -k to k - 1: value x (100 + d) /
// 100, so that equal products compare equal.
double SpreadByDraw(double value, int32_t spread)
{
    const int32_t d = KW50::PlatformRand() % (kResolveSpreadSides * spread) - spread;
    return value * (kResolvePercent + d) / kResolvePercent;
}

// The flight when it is still an entry of the air traffic's table with a leader, else null: a record
// that outlived its flight must not be followed.
FlightControl::Flight* LivePendingFlight(FlightControl::Flight* flight)
{
    Game* game = GetCurrentGame();
    if (!flight || !game)
        return nullptr;
    for (FlightControl::Flight& entry : game->flightControl.flights)
        if (&entry == flight)
            return entry.leader ? flight : nullptr;
    return nullptr;
}

// The flight's aircraft, lead first.
std::vector<Airplane*> FlightCraftInOrder(const FlightControl::Flight& flight)
{
    std::vector<Airplane*> craft{flight.leader};
    craft.insert(craft.end(), flight.squadron.begin(), flight.squadron.end());
    return craft;
}

// The strengths of the two flights, each against the other's ability to roll.
void ResolveFlightStrengths(const FlightControl::Flight& player, const FlightControl::Flight& ufo, int32_t& p,
                            int32_t& u)
{
    const FlightControl& flights = GetCurrentGame()->flightControl;
    p = flights.GetFlightAutoresolveStrength(player.leader, flights.CanAllEvade(ufo.leader));
    u = flights.GetFlightAutoresolveStrength(ufo.leader, flights.CanAllEvade(player.leader));
}

void SetResolveChildText(TWindow& dialog, const char* name, const str& text)
{
    if (ScalingText* child = CastToScalingText(dialog.FindChild(str(name), TWindow::kUnlimitedDepth)))
        child->SetText(text);
}

} // namespace

ACAutoresolveDialog::ACAutoresolveDialog()
{
    m_airStrike = pendingEngagement().airStrike;
    // The shell keeps an air strike's pair with the air combat it hands over.
    FlightControl::Flight* player =
        LivePendingFlight(m_airStrike ? pendingCombat().playerFlight : pendingEngagement().playerFlight);
    FlightControl::Flight* ufo =
        LivePendingFlight(m_airStrike ? pendingCombat().ufoFlight : pendingEngagement().ufoFlight);
    if (!player || !ufo)
    {
        LogWrite("ACAutoresolveDialog: no engagement with both flights is pending; nothing is decided.");
        return;
    }
    m_flightName = player->name;
    m_ufoName = ufo->leader->GetName();
    m_playerCraft = FlightCraftInOrder(*player);
    m_ufoCraft = FlightCraftInOrder(*ufo);
    if (m_airStrike)
    {
        ResolveAirstrike();
        return;
    }
    int32_t playerStrength = 0;
    int32_t ufoStrength = 0;
    ResolveFlightStrengths(*player, *ufo, playerStrength, ufoStrength);
    Resolve(playerStrength, ufoStrength);
}

ACAutoresolveDialog::~ACAutoresolveDialog()
{
    PendingEngagement& engagement = pendingEngagement();
    engagement.playerFlight = nullptr;
    engagement.ufoFlight = nullptr;
    engagement.airStrike = false;
}

TWindow* ACAutoresolveDialog::Create()
{
    return new ACAutoresolveDialog;
}

TWindow::TTypeTag ACAutoresolveDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ACAutoresolveDialog::Create);
}

const char* ACAutoresolveDialog::GetClassName() const
{
    return "ACAutoresolveDialog";
}

bool ACAutoresolveDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool ACAutoresolveDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ACAutoresolveDialog::AddRows()
{
    for (Airplane* craft : m_playerCraft)
    {
        ++craft->airCombats;
        m_rows.push_back(AutoresolveRow{craft->GetDisplayName(), str(), str(), str(), craft->hull});
    }
    for (Airplane* craft : m_ufoCraft)
        ++craft->airCombats;
}

void ACAutoresolveDialog::Resolve(int32_t p, int32_t u)
{
    AddRows();
    const GameConfig& config = GetCurrentConfig();
    const int32_t spread = ResolveSpreadPercent(config.AACStrengthModifier);
    const double playerStrength = SpreadByDraw(p, spread);
    const double ufoStrength = SpreadByDraw(u, spread);
    // A tie goes to the player; two flights without strength are a tie of ratio 1.
    m_playerWon = playerStrength >= ufoStrength;
    m_winners = m_playerWon ? &m_playerCraft : &m_ufoCraft;
    m_losers = m_playerWon ? &m_ufoCraft : &m_playerCraft;
    const double stronger = m_playerWon ? playerStrength : ufoStrength;
    const double weaker = m_playerWon ? ufoStrength : playerStrength;
    const double ratio = stronger == weaker ? 1.0 : stronger / weaker;
    SpendAmmunition();
    const double harmless = config.AACHarmlessWinRate / kResolvePercent;
    // Below the harmless ratio the damage share grows with the ratio: an even fight costs the winner
    // nothing, a ratio just below it nearly a full share.
    if (ratio >= harmless)
        FillRows();
    else
        DamageWinners((ratio - 1.0) / (harmless - 1.0));
    DestroyLosers();
    RemoveLostAircraft();
}

void ACAutoresolveDialog::SpendAmmunition()
{
    const int32_t ufos = static_cast<int32_t>(m_ufoCraft.size());
    const int32_t rollers = static_cast<int32_t>(std::count_if(
        m_ufoCraft.begin(), m_ufoCraft.end(), [](const Airplane* craft) { return craft->canEvade; }));
    const bool allEvade = rollers == ufos;
    const int32_t total = kResolveAmmoPerUfo * (ufos + rollers);
    const int32_t share = total / static_cast<int32_t>(m_playerCraft.size());
    for (Airplane* craft : m_playerCraft)
    {
        const int32_t sign = KW50::PlatformRand() % 2 == 1 ? 1 : -1;
        const int32_t size = KW50::PlatformRand();
        SpendAircraftAmmunition(*craft, allEvade,
                                share + (sign * size) % (total / kResolveAmmoSpreadDivisor));
    }
}

void ACAutoresolveDialog::SpendAircraftAmmunition(Airplane& aircraft, bool allEvade, int32_t spend)
{
    for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
    {
        const AircraftWeapon* weapon = aircraft.GetWeaponSlot(slot);
        if (!weapon)
            continue;
        int32_t& ammo = aircraft.slotAmmo[slot];
        if (weapon->weaponClass == AircraftWeapon::kCannon)
            ammo = std::max(ammo - spend, 0);
        else if ((allEvade ? weapon->autoresolveStrengthRoll : weapon->autoresolveStrengthNoRoll) != 0)
            ammo = 0;
    }
}

void ACAutoresolveDialog::DamageWinners(double x)
{
    const int32_t spread = ResolveSpreadPercent(GetCurrentConfig().AACHealthModifier);
    std::vector<Airplane*> destroyed;
    for (Airplane* craft : *m_winners)
    {
        const double damage = SpreadByDraw(craft->maxHull * x, spread);
        if (!craft->TakeDamage(static_cast<float>(damage)))
            destroyed.push_back(craft);
    }
    FillRows();
    m_anySurvivor = m_playerWon && destroyed.size() != m_playerCraft.size();
    for (Airplane* craft : destroyed)
    {
        if (m_playerWon)
            m_lostAircraft.push_back(craft);
        else
            UFOEscaped(craft, true, false, false);
    }
}

void ACAutoresolveDialog::DestroyLosers()
{
    for (Airplane* craft : *m_losers)
        craft->TakeDamage(craft->hull);
    if (!m_playerWon)
    {
        for (AutoresolveRow& row : m_rows)
        {
            row.ammo = str(kResolveNoValue);
            row.fuel = str(kResolveNoValue);
            row.health = str(kResolveDestroyedHealth);
            row.hitPoints = 0.0f;
        }
        m_lostAircraft.insert(m_lostAircraft.end(), m_losers->begin(), m_losers->end());
        return;
    }
    // The kill goes to an aircraft the flight had when the fight began, even one that fell in it.
    const int32_t winners = static_cast<int32_t>(m_winners->size());
    for (Airplane* ufo : *m_losers)
    {
        Airplane* credited = (*m_winners)[static_cast<size_t>(KW50::PlatformRand() % winners)];
        ++credited->kills;
        UFOEscaped(ufo, true, false, false);
    }
}

void ACAutoresolveDialog::FillRows()
{
    for (size_t index = 0; index < m_rows.size() && index < m_playerCraft.size(); ++index)
    {
        const Airplane& craft = *m_playerCraft[index];
        AutoresolveRow& row = m_rows[index];
        row.hitPoints = craft.hull;
        if (craft.hull <= 0.0f)
        {
            row.ammo = str(kResolveNoValue);
            row.fuel = str(kResolveNoValue);
            row.health = str(kResolveDestroyedHealth);
            continue;
        }
        row.ammo = craft.GetAmmoText(true);
        row.fuel = craft.GetFuelText(true);
        row.health = craft.GetHealthText(true);
    }
}

void ACAutoresolveDialog::ResolveAirstrike()
{
    AddRows();
    Airplane& lead = *m_playerCraft.front();
    for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
    {
        const AircraftWeapon* weapon = lead.GetWeaponSlot(slot);
        if (weapon && weapon->weaponClass == AircraftWeapon::kSuperheavy && lead.slotAmmo[slot] >= 1)
        {
            --lead.slotAmmo[slot];
            break;
        }
    }
    FillRows();
    for (Airplane* ufo : m_ufoCraft)
    {
        ++lead.kills;
        ufo->TakeDamage(kAirStrikeHullMultiple * static_cast<float>(ufo->maxHull));
        // Nothing is left to come down as a crash site.
        ufo->overkilled = true;
        UFOEscaped(ufo, true, false, false);
    }
    m_winners = &m_playerCraft;
    m_losers = &m_ufoCraft;
    m_playerWon = true;
}

void ACAutoresolveDialog::RemoveLostAircraft()
{
    Game* game = GetCurrentGame();
    // The dialog's "Return to base" and "Select new target" act on the notice's aircraft, the lead: when
    // the lead is lost, they act on the aircraft that leads what is left of the flight, or on none.
    GameShell& shell = GetGameShell();
    const bool leadLost =
        std::any_of(m_lostAircraft.begin(), m_lostAircraft.end(),
                    [&](const Airplane* craft) { return craft->id == shell.notifyAircraftId; });
    const std::vector<Airplane*> lost = m_lostAircraft;
    for (Airplane* craft : m_lostAircraft)
    {
        Base* base = game ? game->corporation.FindBase(craft->GetOwnName()) : nullptr;
        if (!base)
        {
            LogWrite(str("ACAutoresolveDialog: the base \"") + craft->GetOwnName() +
                     "\" of the lost aircraft " + craft->GetName() +
                     " is not found; the aircraft stays, without hit points.");
            continue;
        }
        base->RemoveAirplane(craft);
    }
    m_lostAircraft.clear();
    if (!leadLost)
        return;
    shell.notifyAircraftId = 0;
    for (const Airplane* craft : m_playerCraft)
    {
        // The lost ones may be gone: they are only compared.
        if (std::find(lost.begin(), lost.end(), craft) != lost.end() || !game ||
            !game->flightControl.HasFlight(craft))
            continue;
        shell.notifyAircraftId = game->flightControl.GetFlight(craft).leader->id;
        return;
    }
}

bool ACAutoresolveDialog::CompareRows(const AutoresolveRow& a, const AutoresolveRow& b)
{
    return a.hitPoints > b.hitPoints;
}

void ACAutoresolveDialog::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    std::stable_sort(m_rows.begin(), m_rows.end(), &CompareRows);
    SetResolveChildText(*this, "title", FormatLocalizedText(str(m_playerWon ? kTitleVictory : kTitleLoss)));
    SetResolveChildText(
        *this, "text",
        FormatLocalizedText(str(m_playerWon ? kTextVictory : kTextLoss), m_flightName, m_ufoName));
    for (size_t index = 0; index < static_cast<size_t>(kResolveShownRows); ++index)
    {
        const AutoresolveRow row = index < m_rows.size() ? m_rows[index] : AutoresolveRow{};
        const ResolveRowChildren& names = kResolveRowChildren[index];
        SetResolveChildText(*this, names.name, row.name);
        SetResolveChildText(*this, names.health, row.health);
        SetResolveChildText(*this, names.ammo, row.ammo);
        SetResolveChildText(*this, names.fuel, row.fuel);
    }
    if (TWindow* select = FindChild(str("selectnewtarget"), kUnlimitedDepth))
    {
        const uint32_t flags = select->GetFlags();
        select->SetFlags(m_playerWon && m_anySurvivor ? flags | kFlagShown : flags & ~kFlagShown);
    }
    if (TiledButton* close = CastToTiledButton(FindChild(str("returntobase"), kUnlimitedDepth)))
        close->SetLabelText(FormatLocalizedText(str(m_playerWon ? kResolveReturnLabel : kResolveCloseLabel)));
    if (NonUniformScaledImage* image = CastToNonUniformScaledImage(FindChild(str("image"), kUnlimitedDepth)))
        image->SetImage(str(m_airStrike   ? kAirStrikePicture
                            : m_playerWon ? kVictoryPicture
                                          : kDefeatPicture));
}

int32_t ACAutoresolveDialog::WinChance()
{
    const PendingEngagement& engagement = pendingEngagement();
    const FlightControl::Flight* player = LivePendingFlight(engagement.playerFlight);
    const FlightControl::Flight* ufo = LivePendingFlight(engagement.ufoFlight);
    if (!player || !ufo)
        return kNoEngagement;
    int32_t playerStrength = 0;
    int32_t ufoStrength = 0;
    ResolveFlightStrengths(*player, *ufo, playerStrength, ufoStrength);
    // A tie goes to the player, so two flights without strength always end in the player's favour.
    if (playerStrength == 0 && ufoStrength == 0)
        return static_cast<int32_t>(kResolvePercent);
    const float p = static_cast<float>(playerStrength);
    const float u = static_cast<float>(ufoStrength);
    const float spread = static_cast<float>(ResolveSpreadPercent(GetCurrentConfig().AACStrengthModifier));
    const float percent = static_cast<float>(kResolvePercent);
    const float hp = p * spread / percent;
    const float hu = u * spread / percent;
    const float pMin = p - hp;
    const float pMax = p + hp;
    const float uMin = u - hu;
    const float uMax = u + hu;
    if (pMax <= uMin)
        return 0;
    if (uMax <= pMin)
        return static_cast<int32_t>(kResolvePercent);
    // The two strengths spread evenly over their ranges; W is the part of the rectangle of outcomes
    // (area A) where the player's strength is the greater.
    const float wp = 2.0f * hp;
    const float wu = 2.0f * hu;
    const float area = wp * wu / 2.0f;
    const float x = (uMax * wp + pMin * wu) / (wu + wp);
    const float won = p <= u ? (x - uMin) * (pMax - uMin) / 2.0f : area - (x - pMin) * (uMax - pMin) / 2.0f;
    return static_cast<int32_t>(std::floor(won / area * percent));
}

} // namespace Skarvelans
