/*
 * Runs the encyclopedia window and the queue of entries waiting to be presented in it.
 * AddUnlockedEntry queues names at file level; on opening, PostChildrenInit reads the style and
 * ShowNextPending takes the first name. Every page goes through ShowKnowledge, which fills the
 * picture, text and data panel and then rebuilds the list. List selections come back through
 * OnSelectionChanged, and hyperlinks take the same path by selecting a list item. CloseVaskpedia
 * works through the queue before EndEncyclopedia pops the layer.
 */
#include "game/basescreens/Vaskpedia.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/basescreens/FillVaskpediaPanel.h"
#include "game/basescreens/FindChildAs.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kVaskpediaClassName[] = "Vaskpedia";
constexpr char kKnowledgeList[] = "knowledges";
constexpr char kImage[] = "image";
constexpr char kDescription[] = "description";
constexpr char kDescriptionRow[] = "descriptionText";
constexpr char kDataHolder[] = "dataHolder";
constexpr char kNoPicture[] = "uitextures/transparent";
// Marks the key of a category row, since entry rows use the bare entry name as theirs. An entry
// name beginning with this prefix would be taken for a category.
constexpr char kCategoryKeyPrefix[] = "cat:";
constexpr char kEntryIndent[] = "    ";
constexpr char kUnlockedResearchesScript[] = "scripts/unlockedresearches.lua";
// The string-table label of a category's name is this followed by the category.
constexpr char kCategoryLabelPrefix[] = "VPD.Category.";
const TColor kDescriptionColour{1.0f, 1.0f, 1.0f, 1.0f};
const TColor kSelectedColour{206.0f / 255.0f, 162.0f / 255.0f, 31.0f / 255.0f, 1.0f};

// Outlives the windows: entries unlocked while the encyclopedia is closed wait here.
str gPendingList;
// Keeps its value when the last name is taken from the list, because CloseVaskpedia reads it only
// once the list is empty. ClearPending or the next entry queued into an empty list sets it anew.
bool gPendingQuiet = false;

const std::vector<Corporation::Knowledge>& UnlockedEntries()
{
    return GetGameShell().game.corporation.knowledge;
}

// The pointer leads into the corporation's own vector, so use it at once and do not keep it:
// growth of the vector can move the entries.
const Corporation::Knowledge* FirstUnlockedEntry()
{
    const std::vector<Corporation::Knowledge>& entries = UnlockedEntries();
    return entries.empty() ? nullptr : &entries.front();
}

str TitleMarkup(float size, const str& font, bool bold, const str& title)
{
    // The size is written with six decimals: 20 becomes size="20.000000".
    str text = str::Format("<font size=\"%f\" face=\"%s\">", size, font.CStr());
    text += bold ? str("<b>") + title + "</b>" : title;
    return text + "</font><br/><br/>";
}

// Empties the list while a row of it may still be handling the press that led here: the rows leave the
// list at once and are deleted at the window manager's next safe point.
void EmptyList(ListControl& list)
{
    TWindowManager* manager = GetWindowManager();
    if (manager)
    {
        for (TWindow* row : list.GetRows())
        {
            list.RemoveChild(row);
            manager->SafeDestroyWindow(row);
        }
    }
    list.Clear();
}

// The name a category row shows: its string-table text, or the category itself (a mod's category without
// a text of its own).
str CategoryTitle(const str& category)
{
    const str label = str(kCategoryLabelPrefix) + category;
    const TPlatform* platform = TPlatform::Get();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings && strings->HasString(label) ? FormatLocalizedText(label) : category;
}

// The popped layer takes the window with it: the chain goes on without touching it. The notice of new
// research projects follows only when there are any: a finished topic that opens none ends the chain.
void EndEncyclopedia(bool showUnlockedResearches)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(Vaskpedia::kModalName));
    if (showUnlockedResearches && GetGameShell().game.corporation.HasPendingResearchNotices())
        DisplayDialogScript(str(kUnlockedResearchesScript));
    else
        MessageBoxClosed(GetGameShell());
}

} // namespace

Vaskpedia::Vaskpedia()
{
    GetGameShell().game.LockTime();
    // The cast picks the overload without parameters; the static one that takes a window has the
    // same name.
    BindLuaMember("CloseVaskpedia", this, static_cast<void (Vaskpedia::*)()>(&Vaskpedia::CloseVaskpedia),
                  m_luaBindings);
    // A battle's catalogues are left alone: only those missing are made here, and only those are deleted.
    if (!CArmourManager::HasInstance())
        m_ownArmours = std::make_unique<CArmourManager>();
    if (!CVehicleProps::HasInstance())
        m_ownVehicleProps = std::make_unique<CVehicleProps>();
}

Vaskpedia::~Vaskpedia() = default;

TWindow* Vaskpedia::Create()
{
    return new Vaskpedia;
}

TWindow::TTypeTag Vaskpedia::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&Vaskpedia::Create);
}

const char* Vaskpedia::GetClassName() const
{
    return kVaskpediaClassName;
}

bool Vaskpedia::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TiledImage::IsKindOf(tag);
}

bool Vaskpedia::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void Vaskpedia::PostChildrenInit(TWindowStyle& style)
{
    TiledImage::PostChildrenInit(style);
    // The members' initial values are passed as defaults for keys the style lacks.
    m_entrySize = static_cast<float>(style.GetNumber("knsize", m_entrySize));
    m_categorySize = static_cast<float>(style.GetNumber("catsize", m_categorySize));
    m_titleSize = static_cast<float>(style.GetNumber("desctitlesize", m_titleSize));
    m_titleBold = style.GetBool("desctitlebold", m_titleBold);
    m_titleFont = style.GetString("desctitlefont", m_titleFont);
    if (ListControl* list = FindChildAs<ListControl>(*this, kKnowledgeList))
        list->SetListener(this);
    else
        LogWrite("Vaskpedia: the screen has no list \"knowledges\".");
    // Both flags must be read before ShowNextPending, which removes the name it shows: with a
    // single entry queued, the list would already be empty.
    m_openedWithPending = !gPendingList.IsEmpty();
    // Compares the whole list, so a briefing queued together with other entries does not count.
    m_finalBriefing = gPendingList == str(kFinalBriefing);
    ShowNextPending();
}

// Queuing "A" quietly and then "B" not quietly leaves "A;B" and a false flag. Names must not
// contain the separator, and a name queued twice is presented twice.
void Vaskpedia::AddUnlockedEntry(const str& name, bool quiet)
{
    if (gPendingList.IsEmpty())
    {
        gPendingList = name;
        gPendingQuiet = quiet;
        return;
    }
    gPendingList += str::Format("%c", kPendingSeparator) + name;
    gPendingQuiet = gPendingQuiet && quiet;
}

const str& Vaskpedia::GetPendingList()
{
    return gPendingList;
}

bool Vaskpedia::IsPendingQuiet()
{
    return gPendingQuiet;
}

void Vaskpedia::ClearPending()
{
    gPendingList = str();
    gPendingQuiet = false;
}

// From "A;B;C" it shows "A" and leaves "B;C". A last name without a separator is taken whole and
// leaves the list empty. The list is shortened before the page is built, so the queue already
// holds just the remainder by then.
void Vaskpedia::ShowNextPending()
{
    if (gPendingList.IsEmpty())
    {
        ShowKnowledge(FirstUnlockedEntry());
        return;
    }
    const std::string pending = gPendingList.CStr();
    const size_t separator = pending.find(kPendingSeparator);
    const str first = pending.substr(0, separator).c_str();
    gPendingList = separator == std::string::npos ? str() : str(pending.substr(separator + 1).c_str());
    ShowKnowledge(GetGameShell().game.corporation.FindKnowledge(first));
}

// Null clears the name, the picture and the text instead of leaving the previous entry on show.
void Vaskpedia::ShowKnowledge(const Corporation::Knowledge* entry)
{
    m_shownName = entry ? entry->name : str();
    if (NonUniformScaledImage* image = FindChildAs<NonUniformScaledImage>(*this, kImage))
        image->SetImage(entry ? entry->image : str(kNoPicture));
    if (ListControl* description = FindChildAs<ListControl>(*this, kDescription))
    {
        EmptyList(*description);
        const str text = entry ? TitleMarkup(m_titleSize, m_titleFont, m_titleBold, entry->displayName) +
                                     FormatLocalizedText(entry->description)
                               : str();
        if (ScalingText* row = description->AddItem(-1, text, str(kDescriptionRow), true, false, true,
                                                    &kDescriptionColour, false, -1))
            row->SetHyperlinkHandler(this);
    }
    if (TWindow* holder = FindChild(str(kDataHolder), kUnlimitedDepth))
        FillVaskpediaPanel(*holder, entry, GetGameShell().game);
    // With a null entry the page stays empty, yet the list still opens the category of the first
    // unlocked entry and highlights it.
    FillKnowledgeList(entry);
}

void Vaskpedia::FillKnowledgeList(const Corporation::Knowledge* selected)
{
    ListControl* list = FindChildAs<ListControl>(*this, kKnowledgeList);
    if (!list)
        return;
    if (!selected)
        selected = FirstUnlockedEntry();
    // While this is set, OnSelectionChanged ignores reports from the list. Otherwise a report
    // raised by removing or adding rows would call ShowKnowledge, which would start filling the
    // same list again.
    m_filling = true;
    EmptyList(*list);
    const std::vector<Corporation::Knowledge>& entries = UnlockedEntries();
    std::vector<str> categories;
    for (const Corporation::Knowledge& entry : entries)
    {
        if (std::find(categories.begin(), categories.end(), entry.category) == categories.end())
            categories.push_back(entry.category);
    }
    const float listSize = static_cast<float>(list->GetFontSize());
    // The style's sizes are factors of the list's own font size, rounded down: a font of 18 and a
    // factor of 1.25 give 22.
    const int32_t categorySize = static_cast<int32_t>(std::floor(listSize * m_categorySize));
    const int32_t entrySize = static_cast<int32_t>(std::floor(listSize * m_entrySize));
    for (const str& category : categories)
    {
        const bool open = selected && selected->category == category;
        list->AddItem(categorySize, CategoryTitle(category), str(kCategoryKeyPrefix) + category, false, false,
                      true, open ? &kSelectedColour : nullptr, false, -1);
        // Past this point selected cannot be null, since open requires it; the name comparison
        // below relies on that.
        if (!open)
            continue;
        for (const Corporation::Knowledge& entry : entries)
        {
            // The whole vector is scanned, so entries of one category need not be neighbours.
            if (entry.category != category)
                continue;
            list->AddItem(entrySize, str(kEntryIndent) + entry.displayName, entry.name, false, false, true,
                          entry.name == selected->name ? &kSelectedColour : nullptr, false, -1);
        }
    }
    m_filling = false;
}

// When no entry matches, the current page and list stay as they are.
void Vaskpedia::ShowCategory(const str& category)
{
    const std::vector<Corporation::Knowledge>& entries = UnlockedEntries();
    for (const Corporation::Knowledge& entry : entries)
    {
        if (category.IsEmpty() || entry.category == category)
        {
            ShowKnowledge(&entry);
            return;
        }
    }
}

void Vaskpedia::OnSelectionChanged(const str& key, ListControl*)
{
    if (m_filling)
        return;
    // A key of "cat:Weapons" loses its first four characters and ShowCategory gets "Weapons". Any
    // other key is looked up as an entry name.
    if (StartsWith(key, kCategoryKeyPrefix))
    {
        ShowCategory(key.Substr(str(kCategoryKeyPrefix).Length()));
        return;
    }
    ShowKnowledge(GetGameShell().game.corporation.FindKnowledge(key));
}

void Vaskpedia::HandleHyperlink(const str& target)
{
    OnHyperlink(target);
}

// Goes through the list rather than straight to ShowKnowledge, so links and row presses share one
// path. Without a list the link does nothing.
void Vaskpedia::OnHyperlink(const str& target)
{
    if (ListControl* list = FindChildAs<ListControl>(*this, kKnowledgeList))
        list->SelectItem(target);
}

// With "A;B" queued, opening shows A, the first close shows B and the second one ends the
// encyclopedia. The research notice may follow only if the window was opened with entries waiting,
// not all of them quiet, and not for the final briefing alone.
void Vaskpedia::CloseVaskpedia()
{
    if (!gPendingList.IsEmpty())
    {
        ShowNextPending();
        return;
    }
    // Read before the layer goes: the window goes with it.
    const bool showUnlockedResearches = !m_finalBriefing && m_openedWithPending && !gPendingQuiet;
    EndEncyclopedia(showUnlockedResearches);
}

// With a window this may just turn to the next pending entry, so a caller cannot take the layer to
// be gone afterwards. Without one, pending entries stay queued.
void Vaskpedia::CloseVaskpedia(Vaskpedia* window)
{
    if (window)
        window->CloseVaskpedia();
    else
        EndEncyclopedia(false);
}

} // namespace Skarvelans
