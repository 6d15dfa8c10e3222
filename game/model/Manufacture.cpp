/*
 * Describes what a workshop can build and carries out the steps around one unit. A project calls
 * CheckMaterials to take the materials when a unit starts and ProduceUnit when it is finished;
 * what unlocking and producing bring about is left to the definition's script texts. Materials are
 * kept by name and looked up in the current campaign at each use.
 */
#include "game/model/Manufacture.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/RulesScript.h"

namespace Skarvelans
{

namespace
{

// The position is the category index: "Manu.Vehicles" must stay at 5 and "Manu.Aircraft" at 7,
// because the constants in the header select them by number.
const char* const kManufactureCategoryNames[kManufactureCategoryCount] = {
    "Manu.Extraterrestrial", "Manu.SoldierWeapons", "Manu.Ammunition", "Manu.Equipment",       "Manu.Armour",
    "Manu.Vehicles",         "Manu.VehicleWeapons", "Manu.Aircraft",   "Manu.AircraftWeapons",
};

const char kDescriptionSuffix[] = "Desc";
const char kNoMaterialsLabel[] = "NoRequirements";
const char kMaterialSeparatorText[] = ", ";
const char kShortMaterialOpen[] = "<font color='FF1010'>";
const char kShortMaterialClose[] = "</font>";
constexpr uint32_t kQuote = '"';

// The text between the first two double quotes, empty when there are not two.
KW50::str QuotedText(const KW50::str& text)
{
    const int32_t open = text.FindChar(kQuote);
    if (open < 0)
        return KW50::str();
    // The search starts behind the first quote, or it would find that one again. For x("Rifle")
    // open is 2 and close is 8, so 8 - 2 - 1 = 5 characters are taken.
    const int32_t close = text.FindChar(kQuote, {}, open + 1);
    if (close < 0)
        return KW50::str();
    return text.Substr(open + 1, close - open - 1);
}

// The campaign's item of a material; null without a campaign or for a name it lacks (never in stock).
const Item* FindMaterialItem(const KW50::str& name)
{
    const Game* game = GetCurrentGame();
    return game ? game->FindItem(name) : nullptr;
}

} // namespace

KW50::str GetManufactureCategoryName(int32_t index)
{
    if (index < 0 || index >= kManufactureCategoryCount)
        return KW50::str();
    return KW50::str(kManufactureCategoryNames[index]);
}

bool IsManufactureCategoryName(const KW50::str& text)
{
    for (const char* categoryName : kManufactureCategoryNames)
    {
        if (text == KW50::str(categoryName))
            return true;
    }
    return false;
}

int32_t ParseManufactureCategory(const KW50::str& text)
{
    for (int32_t index = 0; index < kManufactureCategoryCount; ++index)
    {
        if (text == KW50::str(kManufactureCategoryNames[index]))
            return index;
    }
    return kDefaultManufactureCategory;
}

Manufacture::Manufacture(const KW50::str& name, const KW50::str& categoryText, int32_t unitCost,
                         int32_t unitDays, const KW50::str& image, const KW50::str& whenUnlocked,
                         const KW50::str& whenUnitProduced, const KW50::str& fillsSlot)
    : name(name), category(ParseManufactureCategory(categoryText)), unitCost(unitCost), unitDays(unitDays),
      image(image), descriptionLabel(name + KW50::str(kDescriptionSuffix)), whenUnlocked(whenUnlocked),
      whenUnitProduced(whenUnitProduced), producedItem(QuotedText(whenUnitProduced)), fillsSlot(fillsSlot)
{
}

void Manufacture::AddMaterial(const KW50::str& item, int32_t count)
{
    materials.emplace_back(item, count);
}

void Manufacture::Unlock()
{
    // Both flags are set before the script runs, so a script that looks at this definition finds
    // it unlocked. A second call sets isNew and runs the script again.
    unlocked = true;
    isNew = true;
    if (whenUnlocked.IsNotEmpty())
        RulesScript::Run(whenUnlocked, name);
}

void Manufacture::ProduceUnit(const Base& base) const
{
    // The script is handed just its text and this name, so the base reaches it through the
    // campaign. The field must be set before the run and keeps its value afterwards.
    if (Game* game = GetCurrentGame())
        game->productionBaseName = base.name;
    if (whenUnitProduced.IsNotEmpty())
        RulesScript::Run(whenUnitProduced, name);
}

bool Manufacture::CheckMaterials(Base& base, bool take, KW50::str& missingText) const
{
    // The check goes through the whole list before anything is taken, so a shortage in the last
    // material leaves the stores as they were. On success missingText is not touched.
    for (const Material& material : materials)
    {
        if (base.GetItemCount(FindMaterialItem(material.first)) < material.second)
        {
            missingText =
                KW50::str::Format("%d %s", material.second, FormatLocalizedText(material.first).CStr());
            return false;
        }
    }
    if (take)
    {
        for (const Material& material : materials)
            base.AddItems(FindMaterialItem(material.first), -material.second);
    }
    return true;
}

KW50::str Manufacture::GetMaterialsText(const Base& base) const
{
    if (materials.empty())
        return FormatLocalizedText(kNoMaterialsLabel);
    KW50::str text;
    for (const Material& material : materials)
    {
        // The text is still empty at the first entry, which keeps a separator from leading the
        // list.
        if (text.IsNotEmpty())
            text += KW50::str(kMaterialSeparatorText);
        KW50::str entry =
            KW50::str::Format("%d %s", material.second, FormatLocalizedText(material.first).CStr());
        // The count shown is what a unit needs, not what is lacking: with 3 in stock of 5 needed,
        // the entry reads 5 in red.
        if (base.GetItemCount(FindMaterialItem(material.first)) < material.second)
            entry = KW50::str(kShortMaterialOpen) + entry + KW50::str(kShortMaterialClose);
        text += entry;
    }
    return text;
}

bool ProjectHasName(const ManufactureProject& project, const KW50::str& name)
{
    // A project can be without a definition, as after a failed load; it then matches no name.
    return project.definition && project.definition->name == name;
}

bool ProjectProduces(const ManufactureProject& project, const KW50::str& item)
{
    return project.definition && project.definition->producedItem == item;
}

} // namespace Skarvelans
