// The project tables of the campaign: research topics, manufacture definitions and the encyclopedia.

#include "engine/foundation/Log.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/ShowErrorBox.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "platform/PlatformMessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace Skarvelans
{

using KW50::str;

namespace
{

const char kResearchFile[] = "assets/researches.xml";
const char kManufactureFile[] = "assets/manufactures.xml";
const char kVaskpediaFile[] = "assets/vaskpedia.xml";

const char kResearchPrefix[] = "Rese.";
const char kManufacturePrefix[] = "Manu.";
const char kUndefinedProjectName[] = "Undefined";
const char kDefaultCategory[] = "Armour";
constexpr int32_t kDefaultDays = 1;
constexpr int32_t kDefaultUnitCost = 1;
// With the configuration's "oneDayHack" every project takes this many days.
constexpr int32_t kHackedDays = 1;

constexpr uint32_t kMaterialSeparator = ';';
constexpr uint32_t kCountMark = 'x';
const char kFatalCaption[] = "Error";
// A broken rules table ends the program as a failure, so that whatever started it can tell.
constexpr int kBadTableExitCode = EXIT_FAILURE;

// The material list is unusable and no campaign can run without it: report it and end the program at
// once, before any campaign exists (nothing is saved or cleaned up).
// The message names the bad entry and where it was read (file, row, and the mod when a mod's copy gave it),
// so that a player can tell which mod to remove.
[[noreturn]] void StopOnBadMaterials(const str& name, const str& entry, const str& where)
{
    const str text = str::Format("Invalid material requirements for manufacture %s. The entry \"%s\" of "
                                 "\"Unit materials\" has no \"x\" between count and item (%s).",
                                 name.CStr(), entry.CStr(), where.CStr());
    KW50::PlatformMessageBox(kFatalCaption, text.CStr());
    std::fflush(nullptr);
    std::_Exit(kBadTableExitCode);
}

// Adds the entries "<count>x<item>" separated by ";"; an empty rest ends the list.
void AddMaterials(Manufacture& manufacture, str rest, const str& where)
{
    while (rest.IsNotEmpty())
    {
        const int32_t separator = rest.FindChar(kMaterialSeparator);
        const str entry = separator < 0 ? rest : rest.Substr(0, separator);
        rest = separator < 0 ? str() : rest.Substr(separator + 1, -1);
        const int32_t mark = entry.FindChar(kCountMark);
        if (mark < 0)
            StopOnBadMaterials(manufacture.name, entry, where);
        manufacture.AddMaterial(entry.Substr(mark + 1, -1), entry.Substr(0, mark).ToInt());
    }
}

} // namespace

void Game::LoadResearches()
{
    Research::instantPopupDelayHours = m_config.instantResearchesPopupDelay;
    SpreadsheetTable table;
    table.LoadWithMods(kResearchFile);
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        const str name = table.GetString(row, "Name", kUndefinedProjectName);
        if (name.IsEmpty())
            continue;
        int32_t days = table.GetInt(row, "Days", kDefaultDays);
        if (days != 0 && m_config.oneDayHack)
            days = kHackedDays;
        const str category = str(kResearchPrefix) + table.GetString(row, "Category", kDefaultCategory);
        if (!IsResearchCategoryName(category))
            ShowErrorBox("'%s' is not a research category name (Name='%s')!", category.CStr(), name.CStr());
        const str requirement = table.GetString(row, "Requires", str());
        researches.push_back(new Research(
            name, days, category, requirement, table.GetString(row, "When unlocked", str()),
            table.GetString(row, "When finished", str()), table.GetString(row, "Knowledge shown", str())));
        if (requirement.IsEmpty())
            pendingResearchUnlocks.push_back(name);
    }
}

void Game::LoadManufactures()
{
    SpreadsheetTable table;
    table.LoadWithMods(kManufactureFile);
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        const str name = table.GetString(row, "Name", kUndefinedProjectName);
        const str category = str(kManufacturePrefix) + table.GetString(row, "Category", kDefaultCategory);
        if (!IsManufactureCategoryName(category))
            ShowErrorBox("'%s' is not a manufacture category name (Name='%s')!", category.CStr(),
                         name.CStr());
        int32_t unitDays = m_config.oneDayHack ? kHackedDays : table.GetInt(row, "Unit days", kDefaultDays);
        // The work of a unit is paid in hundredths of its days: a unit without days could never be paid.
        if (unitDays <= 0)
        {
            KW50::LogWrite(str::Format("Manufacture %s: \"Unit days\" %d is not above 0, read as %d",
                                       name.CStr(), unitDays, kDefaultDays));
            unitDays = kDefaultDays;
        }
        auto* manufacture = new Manufacture(
            name, category, table.GetInt(row, "Unit cost", kDefaultUnitCost), unitDays,
            table.GetString(row, "Image", str()), table.GetString(row, "When unlocked", str()),
            table.GetString(row, "When unit produced", str()), table.GetString(row, "FillsSlot", str()));
        AddMaterials(*manufacture, table.GetString(row, "Unit materials", str()),
                     table.DescribeCell(row, "Unit materials"));
        manufactures.push_back(manufacture);
        if (table.GetBool(row, "Starting", false))
            pendingManufactureUnlocks.push_back(name);
    }
}

void Game::LoadVaskpedia()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    vaskpedia.clear();
    SpreadsheetTable table;
    table.LoadWithMods(kVaskpediaFile);
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        Corporation::Knowledge entry;
        entry.category = table.GetString(row, "Category", kDefaultCategory);
        entry.name = table.GetString(row, "Name", kUndefinedProjectName);
        entry.displayName = table.GetString(row, "DisplayName", str());
        if (entry.displayName.IsEmpty())
            entry.displayName = FormatLocalizedText(entry.name);
        entry.image = table.GetString(row, "Image", str());
        entry.description = table.GetString(row, "Description", str());
        entry.interface = table.GetString(row, "Interface", str());
        vaskpedia.push_back(entry);
    }
}

} // namespace Skarvelans
