/*
 * Advances a workshop order through time, paying for each unit in instalments, and saves and loads
 * it. The field work holds the days left on the current unit and counts down to 0; a value exactly
 * equal to unitDays means that the unit is not started and not yet paid for. Update starts a unit,
 * pays the instalments its progress calls for, and turns finished work into units. When money or
 * materials run out, the project stalls and tries again at a later Update.
 */
#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Manufacture.h"
#include "game/shell/QueueMessageBox.h"

#include <cmath>
#include <cstdint>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr float kMinutesPerWorkDay = 1440.0f;
constexpr int32_t kHoursPerDay = 24;
// A unit is paid in this many instalments.
constexpr int32_t kInstalments = 100;
// Taken off the work once a unit has started, so that the next step does not start it again.
constexpr float kStartedUnitMark = 0.001f;

const char kNoMoneyLabel[] = "cantproduce";
const char kMissingMaterialsLabel[] = "cantproducematerial";
const char kFinishedLabel[] = "manufacturefinished";
const char kVehicleKind[] = "vehicle";
const char kAircraftKind[] = "aircraft";
const char kBaseKind[] = "base";
const char kGoToVehicle[] = "GoToVehicle";
const char kGoToAircraft[] = "GoToAircraft";
const char kGoToBase[] = "GoToBase";

// The organisation's funds; null without a campaign.
int32_t* Funds()
{
    Game* game = GetCurrentGame();
    return game ? &game->corporation.funds : nullptr;
}

// One percent of the unit's cost, truncated: units under 100 cost nothing.
int32_t Instalment(const Manufacture& definition)
{
    return definition.unitCost / kInstalments;
}

str NameText(const Manufacture& definition)
{
    return FormatLocalizedText(definition.name);
}

} // namespace

void ManufactureProject::ReportStall()
{
    // The flag holds back repeats: Update may fail at every step, but the player is told once
    // until a payment succeeds.
    if (stalled)
        return;
    QueueMessageBoxText(message);
    stalled = true;
}

bool ManufactureProject::StartUnit(Base& base)
{
    if (!definition)
        return false;
    int32_t* funds = Funds();
    const int32_t instalment = Instalment(*definition);
    // Money is checked before materials because CheckMaterials takes them at once; in the other
    // order a lack of funds would use them up for nothing. Having no campaign counts as having no
    // money.
    if (!funds || *funds < instalment)
    {
        message = FormatLocalizedText(kNoMoneyLabel, NameText(*definition));
        return false;
    }
    str missing;
    if (!definition->CheckMaterials(base, true, missing))
    {
        message = FormatLocalizedText(kMissingMaterialsLabel, NameText(*definition), base.name, missing);
        return false;
    }
    // Starts the count afresh for this unit, with the instalment paid here as the first.
    paidPercent = 1;
    *funds -= instalment;
    return true;
}

bool ManufactureProject::Update(float minutes, Base& base)
{
    // Also true for a quantity of 0. A finished project comes out here on later calls, so its
    // message is not queued twice.
    if (done == quantity)
        return true;
    if (!definition)
        return false;
    const Manufacture& unit = *definition;
    const float unitDays = static_cast<float>(unit.unitDays);
    // The exact comparison works because the places that mark a unit as unstarted assign this same
    // value. Without engineers nothing is started or paid.
    if (work == unitDays && engineers > 0)
    {
        if (!StartUnit(base))
        {
            ReportStall();
            return false;
        }
        stalled = false;
        work -= kStartedUnitMark;
    }

    // Work is in engineer days: 60 minutes with 10 engineers at efficiency 1 give 60 / 1440 * 10,
    // about 0.417 days.
    float amount = minutes / kMinutesPerWorkDay * static_cast<float>(engineers) * base.manufactureEfficiency;
    const float step = unitDays / static_cast<float>(kInstalments);
    // The instalments that this much work reaches.
    int32_t due = static_cast<int32_t>(std::ceil((unitDays - (work - amount)) / step)) - paidPercent;
    const int32_t instalment = Instalment(unit);
    // The last instalment due is left for a later step. For a ten-day unit just started, step is
    // 0.1 and 0.417 days of work reach instalment 5; with 1 paid, 4 are due and the loop pays 3.
    while (due > 1 && paidPercent < kInstalments)
    {
        int32_t* funds = Funds();
        if (!funds || *funds < instalment)
        {
            // Leaving here drops the rest of the amount, so work stops where the money did, while
            // the steps already paid for stay done.
            message = FormatLocalizedText(kNoMoneyLabel, NameText(unit));
            ReportStall();
            return false;
        }
        *funds -= instalment;
        ++paidPercent;
        stalled = false;
        // Work and amount shrink together, so the subtraction after the loop takes off just the
        // remainder and no work counts twice.
        work -= step;
        amount -= step;
        --due;
    }
    work -= amount;

    // A long step can finish several units. Work below 0 is surplus that carries over: -0.5 plus a
    // three-day unit leaves 2.5 days.
    while (work <= 0.0f && done < quantity)
    {
        ++done;
        unit.ProduceUnit(base);
        if (done >= quantity)
            break;
        if (StartUnit(base))
        {
            work += unitDays;
            // A unit that ended exactly at 0 would look unstarted and be paid for again at the next step.
            if (work == unitDays)
                work -= kStartedUnitMark;
        }
        else
        {
            // The surplus is given up and the unit marked as unstarted, so the next Update with
            // engineers tries StartUnit again.
            work = unitDays;
            ReportStall();
        }
    }
    if (done < quantity)
        return false;

    work = 0.0f;
    const bool vehicles = unit.category == kVehicleManufactureCategory;
    const bool aircraft = unit.category == kAircraftManufactureCategory;
    QueueGoToBaseMessage(FormatLocalizedText(kFinishedLabel, NameText(unit)), base.name,
                         vehicles ? kVehicleKind : (aircraft ? kAircraftKind : kBaseKind),
                         vehicles ? kGoToVehicle : (aircraft ? kGoToAircraft : kGoToBase));
    return true;
}

int32_t ManufactureProject::HoursLeft(const Base* base) const
{
    if (quantity == 0 || quantity == done)
        return 0;
    if (engineers == 0 || !definition)
        return kNeverHours;
    const float efficiency = base ? base->manufactureEfficiency : 1.0f;
    // A workshop that makes nothing never finishes.
    if (!(efficiency > 0.0f))
        return kNeverHours;
    // Whole hours for the current unit plus the units behind it. With 2.5 days left, 2 more units
    // of 4 days and 5 engineers this is 60 + 192 = 252, then 50 hours, and at efficiency 0.8 the
    // result is 63. The 64-bit factor keeps large orders from overflowing.
    const int64_t workHours = static_cast<int64_t>(std::floor(work * static_cast<float>(kHoursPerDay))) +
                              int64_t{kHoursPerDay} * (quantity - done - 1) * definition->unitDays;
    const int64_t hours = workHours / engineers;
    const double left = std::ceil(static_cast<double>(hours) / static_cast<double>(efficiency));
    // Compared before the cast, since converting a double too large for int32_t is undefined.
    return left >= static_cast<double>(kNeverHours) ? kNeverHours : static_cast<int32_t>(left);
}

void ManufactureProject::IncreaseQuantity()
{
    // A finished project has work at 0; the full value makes Update see a new, unstarted unit.
    // With a unit in progress, work must stay as it is.
    if (quantity == done && definition)
        work = static_cast<float>(definition->unitDays);
    ++quantity;
}

void ManufactureProject::DecreaseQuantity()
{
    if (done >= quantity)
        return;
    // The unit in work is the last one ordered: nothing is in work any more.
    if (quantity == done + 1)
        work = 0.0f;
    // Money and materials already spent on a dropped unit are not given back here.
    --quantity;
}

void SaveProject(SaveFile& file, const ManufactureProject& project)
{
    // The definition is saved by name, empty for none, and found again on loading. LoadProject
    // must read the fields in this same order.
    file.WriteString(project.definition ? project.definition->name : str());
    file.WriteInt32(project.quantity);
    file.WriteInt32(project.done);
    file.WriteInt32(project.engineers);
    file.WriteFloat(project.work);
    file.WriteInt32(project.paidPercent);
    file.WriteBool(project.stalled);
}

bool LoadProject(SaveFile& file, ManufactureProject& project)
{
    str name;
    file.ReadString(name);
    file.ReadInt32(project.quantity);
    file.ReadInt32(project.done);
    file.ReadInt32(project.engineers);
    file.ReadFloat(project.work);
    file.ReadInt32(project.paidPercent);
    file.ReadBool(project.stalled);
    // The message is not saved but the stalled flag is, so a project loaded as stalled does not
    // report the same stall again.
    project.message = str();
    project.definition = nullptr;
    // A damaged record is the caller's to report.
    if (!file.IsGood())
        return false;
    if (const Game* game = GetCurrentGame())
    {
        // The whole record has been read by now, so a project dropped for an unknown name leaves
        // the file at the next record.
        project.definition = game->corporation.FindManufacture(name);
        if (project.definition)
            return true;
    }
    KW50::LogWrite(str::Format("Manufacture project %s: the organisation has no such manufacture, the "
                               "project is dropped",
                               name.CStr()));
    return false;
}

} // namespace Skarvelans
