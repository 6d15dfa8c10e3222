/*
 * Fills one of the encyclopedia's panels with the figures of a craft, weapon, vehicle or armour.
 * FillVaskpediaPanel hides the holder's panels, finds the one the entry's interface names and
 * looks that name up in kPanelKinds for the matching fill function. The fill function looks up its
 * rules records by the entry's name and writes them through a PanelWriter, which finds the labels
 * by name. Its answer decides whether the panel is shown. The fill functions check their required
 * records before the first write, so a refused entry leaves the panel's old figures untouched and
 * hidden.
 */
#include "game/basescreens/FillVaskpediaPanel.h"

#include "engine/foundation/FormatString.h"
#include "engine/ui/TWindow.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Equipable.h"
#include "game/model/Item.h"
#include "game/model/VehicleType.h"
#include "game/model/Weapon.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"

#include <cmath>
#include <cstdint>
#include <iterator>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The panels are the holder's own children.
constexpr int32_t kPanelDepth = 1;
constexpr float kSecondsPerMinute = 60.0f;
constexpr char kNoRate[] = "-";
constexpr char kNoArmour[] = "0";
constexpr char kHardpointSeparator[] = ", ";
constexpr char kWeightUnit[] = " KG";
constexpr char kAngleUnit[] = " DEG";

void SetPanelVisible(TWindow& window, bool visible)
{
    window.SetFlag(TWindow::kFlagVisible, visible);
}

// Writes the panel's figures into its dotted labels; a label the panel lacks is passed over.
class PanelWriter
{
public:
    explicit PanelWriter(TWindow& panel) : m_panel(panel) {}

    // Number and Measure end here too, so the test for a missing label is made in one place.
    void Text(const char* label, const str& text) const
    {
        if (DottedLabel* row = Label(label))
            row->SetRightText(text);
    }
    void Number(const char* label, int32_t value) const { Text(label, FormatThousands(value)); }
    // The string-table text of the unit with the number as its argument.
    void Measure(const char* label, int32_t value, const char* unit) const
    {
        Text(label, FormatLocalizedText(unit, FormatThousands(value)));
    }
    void Show(const char* label, bool visible) const
    {
        if (DottedLabel* row = Label(label))
            SetPanelVisible(*row, visible);
    }

private:
    // Searches the panel at any depth. A window of the right name but another class counts as
    // missing, which keeps the cast valid.
    DottedLabel* Label(const char* label) const
    {
        TWindow* window = m_panel.FindChild(str(label), TWindow::kUnlimitedDepth);
        return window && window->IsKindOf(DottedLabel::GetCreateFn()) ? static_cast<DottedLabel*>(window)
                                                                      : nullptr;
    }

    TWindow& m_panel;
};

// Lists the hardpoint kinds the craft has, in the order of the table below. With 1 cannon, no
// normal, 2 heavy and no superheavy weapons the text has two parts, for 1 and for 2, joined by one
// separator.
str HardpointText(const AircraftType& type)
{
    struct Slots
    {
        int32_t count;
        const char* label;
    };
    const Slots slots[] = {
        {type.cannons, "AEQ.HARDPOINTC"},
        {type.normalWeapons, "AEQ.HARDPOINTL"},
        {type.heavyWeapons, "AEQ.HARDPOINTH"},
        {type.superheavyWeapons, "AEQ.HARDPOINTSH"},
    };
    str text;
    for (const Slots& slot : slots)
    {
        if (slot.count <= 0)
            continue;
        // The separator depends on the text so far and not on the slot's position, so skipped
        // kinds leave no stray comma.
        if (text.IsNotEmpty())
            text += kHardpointSeparator;
        text += FormatLocalizedText(slot.label, str::Format("%d", slot.count));
    }
    return text.IsEmpty() ? FormatLocalizedText("AEQ.NONE") : text;
}

// The flight figures that craft of both sides show.
void WriteFlight(const PanelWriter& panel, const AircraftType& type)
{
    panel.Measure("statspeed", type.topSpeed, "AEQ.KMPH");
    panel.Measure("stataccel", type.acceleration, "AEQ.KMPH");
    panel.Measure("statturnrate", type.turnRate, "AEQ.DPS");
    panel.Measure("statdurab", type.hitPoints, "AEQ.HP");
}

bool FillCraft(const PanelWriter& panel, const str& name, Game& game)
{
    const AircraftType* type = game.FindAircraftType(name);
    // The item is looked up only when the type exists, so the single null test below covers both
    // records.
    const Item* item = type ? game.FindItem(name) : nullptr;
    if (!item)
        return false;
    WriteFlight(panel, *type);
    panel.Measure("statrange", type->range, "AEQ.KM");
    panel.Measure("statradar", type->radarRange, "AEQ.KM");
    panel.Text("stathardpt", HardpointText(*type));
    panel.Text("statpurcost", FormatMoney(item->sellValue));
    panel.Text("statmancost", FormatMoney(type->upkeep));
    return true;
}

// Needs only the aircraft type: unlike FillCraft it shows no costs and so does not ask for an item
// record.
bool FillAlienCraft(const PanelWriter& panel, const str& name, Game& game)
{
    const AircraftType* type = game.FindAircraftType(name);
    if (!type)
        return false;
    WriteFlight(panel, *type);
    return true;
}

bool FillCraftWeapon(const PanelWriter& panel, const str& name, Game& game)
{
    const AircraftWeapon* weapon = game.FindAircraftWeapon(name);
    // The item's figures are not used here; its existence is merely a condition for showing the
    // panel.
    if (!weapon || !game.FindItem(name))
        return false;
    panel.Text("stat1", weapon->GetClassText());
    panel.Number("stat2", weapon->damage);
    panel.Measure("stat3", weapon->range, "AEQ.M");
    // The cast drops the fraction: a lock time of 2.7 is shown as 2.
    panel.Measure("stat4", static_cast<int32_t>(weapon->lockTime), "AEQ.SEC");
    panel.Number("stat5", weapon->ammoCapacity);
    // The rate of fire is the time between shots: none (or a broken one) gives no rounds per minute.
    if (weapon->rateOfFire > 0.0f)
        panel.Measure("stat6", static_cast<int32_t>(std::floor(kSecondsPerMinute / weapon->rateOfFire)),
                      "AEQ.RPM");
    else
        panel.Text("stat6", str(kNoRate));
    panel.Measure("stat7", weapon->firingArc, "AEQ.DEG");
    panel.Measure("stat8", weapon->projSpeed, "AEQ.KMPH");
    panel.Measure("stat9", weapon->projTurnRate, "AEQ.DPS");
    const bool guided = weapon->firingMode != AircraftWeapon::kAuto;
    // Set in both directions, because the same panel serves other weapons: a label hidden for an
    // unguided one must come back for a guided one.
    panel.Show("stat8", guided);
    panel.Show("stat9", guided);
    return true;
}

bool FillVehicle(const PanelWriter& panel, const str& name, Game& game)
{
    const VehicleType* type = game.FindVehicleType(name);
    const Item* item = type ? game.FindItem(name) : nullptr;
    if (!item)
        return false;
    panel.Number("stat1", type->hitPoints);
    panel.Number("stat2", type->aps);
    panel.Number("stat3", type->accuracy);
    panel.Number("stat4", type->reflexes);
    const char* const armourLabels[] = {"stat5", "stat6", "stat7", "stat8"};
    // Written first as the fallback. A vehicle without props or armour still gets its panel, with
    // four zeros, whereas a missing type or item refuses it.
    for (const char* label : armourLabels)
        panel.Text(label, str(kNoArmour));
    const CVehicleProps* catalogue = CVehicleProps::GetInstance();
    const tVehicleProps* props = catalogue ? catalogue->Find(name) : nullptr;
    const CArmourManager* armours = CArmourManager::GetInstance();
    // Three things may be missing here: the props, the armour manager and the armour itself. The
    // condition tests the first two before using them, and the if tests the result.
    if (const CVehicleArmour* armour = props && armours ? armours->GetVehicleArmour(props->armour) : nullptr)
    {
        // This order must match armourLabels: kinetic goes to stat5, energy to stat6, incendiary
        // to stat7 and chemical to stat8.
        const int32_t types[] = {kDamageKinetic, kDamageEnergy, kDamageIncendiary, kDamageChemical};
        // Only the resistances of the armour's front are shown.
        for (size_t index = 0; index < std::size(types); ++index)
            panel.Number(armourLabels[index], ResistanceOf(armour->front, types[index]));
    }
    panel.Number("stat9", item->sellValue);
    panel.Number("stat10", type->upkeep);
    panel.Number("stat11", type->boardingSpace);
    return true;
}

bool FillSoldierWeapon(const PanelWriter& panel, const str& name, Game& game)
{
    const Weapon* weapon = game.FindWeapon(name);
    if (!weapon || !game.FindItem(name))
        return false;
    panel.Number("stat1", weapon->damage);
    panel.Measure("stat4", weapon->range, "AEQ.M");
    panel.Number("stat5", weapon->clipSize);
    panel.Text("stat7", FormatLocalizedText(weapon->twoHanded ? "two" : "single"));
    panel.Measure("stat8", static_cast<int32_t>(weapon->weight), "AEQ.KG");
    return true;
}

bool FillArmour(const PanelWriter& panel, const str& name, Game& game)
{
    const CArmourManager* armours = CArmourManager::GetInstance();
    const CArmour* armour = armours ? armours->GetArmour(name) : nullptr;
    // The figures come from two records of the same name: resistances and cone angle from the
    // armour, the weight from the equipable. Either one missing refuses the panel.
    const Equipable* equipable = armour ? game.FindEquipable(name) : nullptr;
    if (!equipable)
        return false;
    panel.Number("stat1", ResistanceOf(armour->resistance, kDamageKinetic));
    panel.Number("stat2", ResistanceOf(armour->resistance, kDamageEnergy));
    panel.Number("stat3", ResistanceOf(armour->resistance, kDamageIncendiary));
    panel.Number("stat4", ResistanceOf(armour->resistance, kDamageChemical));
    panel.Text("stat5", FormatThousands(static_cast<int32_t>(equipable->weight)) + kWeightUnit);
    panel.Text("stat6", FormatThousands(armour->coneAngle) + kAngleUnit);
    return true;
}

// Vehicle weapons are recognised but have no figures to show: their panel stays hidden.
bool ShowNoVehicleWeapon(const PanelWriter&, const str&, Game&)
{
    // Answering false makes the caller keep the panel hidden.
    return false;
}

// The name does double duty: it is compared with the entry's interface, which is also the name of
// the panel window in the holder. A new kind needs both a row in the table and a child window of
// that name.
struct PanelKind
{
    const char* name;
    bool (*fill)(const PanelWriter& panel, const str& entryName, Game& game);
};

// In the order in which an interface is compared with them.
constexpr PanelKind kPanelKinds[] = {
    {"AC", &FillCraft},   {"UFO", &FillAlienCraft},      {"ACW", &FillCraftWeapon},
    {"VH", &FillVehicle}, {"VHW", &ShowNoVehicleWeapon}, {"WEP", &FillSoldierWeapon},
    {"ARM", &FillArmour},
};

} // namespace

bool FillVaskpediaPanel(TWindow& holder, const Corporation::Knowledge* entry, Game& game)
{
    // Hiding comes before any test, so each early return below leaves no panel of the previous
    // entry on show.
    for (TWindow* panel : holder.GetChildren())
        SetPanelVisible(*panel, false);
    if (!entry || entry->interface.IsEmpty())
        return false;
    TWindow* panel = holder.FindChild(entry->interface, kPanelDepth);
    if (!panel)
        return false;
    for (const PanelKind& kind : kPanelKinds)
    {
        if (entry->interface != str(kind.name))
            continue;
        // The panel is filled while still hidden and shown only if its records were found.
        const bool filled = kind.fill(PanelWriter(*panel), entry->name, game);
        SetPanelVisible(*panel, filled);
        return filled;
    }
    // Reached when the holder has a child of that name but no kind in the table does.
    return false;
}

} // namespace Skarvelans
