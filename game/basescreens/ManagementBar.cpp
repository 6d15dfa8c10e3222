/*
 * Runs the management screen: a top bar with tabs, base thumbnails and funds above a host window
 * that holds one view at a time. The kTabs table drives it; OpenTab empties the host, sets the
 * background picture, places the host and runs the tab's script in it. Choosing another base
 * stores it in base, refreshes the bar and reopens the current tab. The game's time is locked from
 * construction to destruction, unless the encyclopedia takes over. Scripts reach the selection
 * methods through the Lua bindings, and the free functions at the end lead from a view back to its
 * bar.
 */
#include "game/basescreens/ManagementBar.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Base.h"
#include "game/model/BaseRecords.h"
#include "game/model/Corporation.h"
#include "game/model/Manufacture.h"
#include "game/shell/GameShell.h"
#include "game/widgets/Background.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

// One tab of the screen: its view window, where its content sits on its background picture, the pictures,
// its script and header labels.
struct ManagementTab
{
    // How a picture's name follows the organisation's background level 0..3.
    enum PictureRule
    {
        // The plain name at every level.
        kFixed,
        // Level 0 the plain name, levels 1..3 append 2, 3 and 4.
        kByLevel,
        // The name numbered 1..4 for levels 0..3.
        kNumbered,
    };

    // Also the name of the tab's button, which SelectTabByName looks up.
    const char* tab;
    // The name under which the view is looked for among the host's direct children. It must match
    // the window the script creates, or an open tab is not recognised as open.
    const char* view;
    // Left, top, right and bottom: the research tab's 400, 100, 1610, 940 make an area 1210 wide
    // and 840 high.
    TRect content;
    const char* background;
    PictureRule backgroundRule;
    const char* figure;
    PictureRule figureRule;
    const char* script;
    const char* headerName;
    const char* headerDescription;
};

namespace
{

constexpr char kClassName[] = "ManagementBar";
constexpr char kScreenHost[] = "screenHost";
constexpr char kScreenBackground[] = "screenBG";
// Given as the figure of the tabs that have no person in the picture.
constexpr char kNoFigure[] = "uitextures/transparent";
constexpr char kBubblePicture[] = "ui_screens/ui_stores/speechbubble";
constexpr char kStoresTab[] = "store";
constexpr char kEquipTab[] = "equip";
constexpr char kVaskpediaTab[] = "vaskpedia";

// The content rectangles are given on a background picture of this size.
constexpr TRect kFullContent(0, 0, 1920, 940);

// The selection methods below dereference FindTab's result for these names without a test, so
// renaming a tab here must be followed there.
const ManagementTab kTabs[] = {
    {"base", "baseview", kFullContent, "ui_screens/ui_base/base_background", ManagementTab::kByLevel,
     kNoFigure, ManagementTab::kFixed, "scripts/baseview.lua", "BaseHeaderName", "BaseHeaderDesc"},
    {"research", "researchview", TRect(400, 100, 1610, 940), "ui_screens/ui_research/research_background",
     ManagementTab::kByLevel, "ui_screens/ui_research/research_person", ManagementTab::kNumbered,
     "scripts/researchview.lua", "ResearchHeaderName", "ResearchHeaderDesc"},
    {"equip", "sequipview", kFullContent, "ui_screens/ui_soldierequip/background", ManagementTab::kFixed,
     kNoFigure, ManagementTab::kFixed, "scripts/sequipview.lua", "SEquipHeaderName", "SEquipHeaderDesc"},
    {"workshop", "workshopview", TRect(260, 100, 1660, 940), "ui_screens/ui_workshop/workshop_background",
     ManagementTab::kByLevel, "ui_screens/ui_workshop/workshop_person", ManagementTab::kByLevel,
     "scripts/workshopview.lua", "WorkshopHeaderName", "WorkshopHeaderDesc"},
    {"personnel", "personnelview", TRect(300, 100, 1710, 940), "ui_screens/ui_personnel/personnel_background",
     ManagementTab::kByLevel, "ui_screens/ui_personnel/personnel_person", ManagementTab::kByLevel,
     "scripts/personnelview.lua", "PersonnelHeaderName", "PersonnelHeaderDesc"},
    // The stores' content rectangle is the scripts' "storeUIRect" (GetStoreLayout).
    {"store", "storeview", TRect(), "ui_screens/ui_stores/stores_background", ManagementTab::kByLevel,
     "ui_screens/ui_stores/stores_person", ManagementTab::kNumbered, "scripts/storeview.lua",
     "StoreHeaderName", "StoreHeaderDesc"},
    {"vehicle", "vequipview", kFullContent, "ui_screens/ui_vehicles/background", ManagementTab::kFixed,
     kNoFigure, ManagementTab::kFixed, "scripts/vequipview.lua", "VEquipHeaderName", "VEquipHeaderDesc"},
    {"aircraft", "aequipview", kFullContent, "ui_screens/ui_aircraft/background", ManagementTab::kFixed,
     kNoFigure, ManagementTab::kFixed, "scripts/aequipview.lua", "AEquipHeaderName", "AEquipHeaderDesc"},
};

// The encyclopedia opens inside the content area without a view of its own.
constexpr char kVaskpediaScript[] = "scripts/vaskpedia.lua";
constexpr char kVaskpediaHeaderName[] = "VaskpediaHeaderName";
constexpr char kVaskpediaHeaderDescription[] = "VaskpediaHeaderDesc";
constexpr char kVaskpediaModal[] = "DoModal( \"scripts/vaskpedia.lua\" );";
constexpr char kNavigationBar[] = "navigationBar";

// What the encyclopedia in the content area hides.
constexpr const char* kHiddenForVaskpedia[] = {"base",       "research",    "workshop", "personnel",
                                               "store",      "equip",       "vehicle",  "aircraft",
                                               "baseNameBG", "baseCountry", "date",     "moneybg"};
// What the defence mode leaves drawn but without input: every tab but "geoscape".
constexpr const char* kDefenceLockedTabs[] = {"base",  "research", "workshop", "personnel", "vaskpedia",
                                              "store", "equip",    "vehicle",  "aircraft"};

// A script global holding the text "true" while the defence mode is on. ApplyDefenceMode reads it
// and the destructor empties it.
constexpr char kEquipDefendersGlobal[] = "EquipDefenders";
constexpr char kEquipDefendersOn[] = "true";
constexpr char kSoldierEquipModeGlobal[] = "gcSEQMode";
constexpr char kVehicleSlotsGlobal[] = "numVehicleSlots";
constexpr int32_t kMostVehicleSlots = 6;
constexpr char kScreenHeightGlobal[] = "screenResolutionH";

// The bubble's texts are this part of the screen's height, its buttons' texts that part.
constexpr double kBubbleTextPart = 0.014;
constexpr double kButtonTextPart = 0.018;
constexpr int32_t kBubbleLines = 4;
constexpr int32_t kStoresBubbleLines = 3;
// A tab without a bubble puts it here, off the screen.
constexpr TRect kNoBubble(-10000, -10000, -9900, -9900);

constexpr char kFundsText[] = "funds";
constexpr int32_t kFundsDepth = 2;
constexpr char kFundsLabel[] = "Man.Funds";

constexpr char kThumbnailFormat[] = "baseTN%d";
constexpr char kThumbnailImage[] = "image";
constexpr char kBaseNameText[] = "baseName";
constexpr int32_t kBaseNameDepth = 2;
constexpr char kBaseNameBackground[] = "baseNameBG";
// The name's background is this much wider than the name.
constexpr int32_t kBaseNameMargin = 8;
constexpr char kBaseCountryText[] = "baseCountry";

constexpr int32_t kHighestBackgroundLevel = 3;

// Answers null both for a missing window and for one that is not a text, so callers need a single
// test before using it.
TText* FindText(const TWindow& root, const char* name, int32_t depth)
{
    TWindow* window = root.FindChild(name, depth);
    return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(window) : nullptr;
}

TButton* FindButton(const TWindow& root, const char* name)
{
    TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth);
    return window && window->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(window) : nullptr;
}

TWindowScript* GetScript()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
int32_t RoundHalfUp(double value)
{
    return static_cast<int32_t>(std::floor(value + 0.5));
}

TRect ReadRectGlobal(TWindowScript& script, const char* name)
{
    // The unique_ptr takes over the table and frees it on return. A missing table gives an empty
    // rectangle, and a missing field counts as 0.
    std::unique_ptr<TLuaTable> table(script.GetGlobalTable(name));
    if (!table)
        return TRect(0, 0, 0, 0);
    return TRect(RoundHalfUp(table->GetNumber("x1", 0.0)), RoundHalfUp(table->GetNumber("y1", 0.0)),
                 RoundHalfUp(table->GetNumber("x2", 0.0)), RoundHalfUp(table->GetNumber("y2", 0.0)));
}

int32_t ScreenHeightPart(double part)
{
    TWindowScript* script = GetScript();
    const double height = script ? script->GetGlobalNumber(kScreenHeightGlobal) : 0.0;
    // Rounds down: for a height of 1080 the bubble's part is 15.12, so 15, and the buttons' part
    // 19.44, so 19. Without a script the result is 0.
    return static_cast<int32_t>(std::floor(height * part));
}

void ReadStoreLayout()
{
    StoreLayout& layout = GetStoreLayout();
    layout.textSize1 = layout.textSize2 = ScreenHeightPart(kBubbleTextPart);
    TWindowScript* script = GetScript();
    if (!script)
        return;
    // From here on the script's globals replace the values. Without a script the method has
    // already returned, and the rectangles keep what they held.
    layout.uiRect = ReadRectGlobal(*script, "storeUIRect");
    layout.bubbleRect1 = ReadRectGlobal(*script, "storeBubbleRect1");
    layout.bubbleRect2 = ReadRectGlobal(*script, "storeBubbleRect2");
    layout.textSize1 = RoundHalfUp(script->GetGlobalNumber("storeTextSize1"));
    layout.textSize2 = RoundHalfUp(script->GetGlobalNumber("storeTextSize2"));
}

// Derives a picture's name from the organisation's level. Level 0 gives the plain name under
// kByLevel but name1 under kNumbered; from level 1 on both rules agree, so level 2 gives name3.
str PictureForLevel(const char* name, ManagementTab::PictureRule rule)
{
    // A level outside 0..3 is pulled to the nearest end, so a level of 5 still asks for picture 4.
    const int32_t level =
        std::clamp(GetGameShell().game.corporation.backgroundLevel, 0, kHighestBackgroundLevel);
    switch (rule)
    {
    case ManagementTab::kByLevel:
        return level == 0 ? str(name) : str::Format("%s%d", name, level + 1);
    case ManagementTab::kNumbered:
        return str::Format("%s%d", name, level + 1);
    case ManagementTab::kFixed:
        break;
    }
    return str(name);
}

// Answers null for names outside the table. The encyclopedia is one of them, which is how
// SelectTabByName tells it from the tabs.
const ManagementTab* FindTab(const str& tabName)
{
    for (const ManagementTab& tab : kTabs)
        if (tabName == tab.tab)
            return &tab;
    return nullptr;
}

// The vehicles the base may field: one more than it has, is sent and is building, within its garage
// places and the screen's six slots.
int32_t CountVehicleSlots(const Base& base)
{
    int32_t building = 0;
    // Projects without a definition are skipped. One of quantity 3 with 1 done counts as 2 still
    // being built.
    for (const ManufactureProject& project : base.projects)
        if (project.definition && project.definition->category == kVehicleManufactureCategory)
            building += project.quantity - project.done;
    // With 1 transfer entry, 2 in building and 2 vehicles present this gives 1 + 2 + 2 + 1 = 6.
    const int32_t wanted =
        base.CountTransferEntries() + building + static_cast<int32_t>(base.vehicles.size()) + 1;
    // Takes the smallest of three limits: 6 wanted with 4 garage places gives 4, while 9 wanted
    // with 8 places gives 6. The lower bound keeps a negative garage space from reaching the
    // scripts.
    return std::clamp(std::min(wanted, base.garageSpace), 0, kMostVehicleSlots);
}

} // namespace

// One layout shared by the whole program, created at the first call and filled again by each
// ManagementBar that is constructed.
StoreLayout& GetStoreLayout()
{
    static StoreLayout layout;
    return layout;
}

ManagementBar::ManagementBar()
{
    // The names are what scripts call, so they are an interface: a renamed method must keep its
    // string, or the scripts must change with it.
    BindLuaMember("OnBaseSelected", this, &ManagementBar::OnBaseSelected, m_luaBindings);
    BindLuaMember("OnResearchSelected", this, &ManagementBar::OnResearchSelected, m_luaBindings);
    BindLuaMember("OnSoldierEquipSelected", this, &ManagementBar::OnSoldierEquipSelected, m_luaBindings);
    BindLuaMember("OnWorkshopSelected", this, &ManagementBar::OnWorkshopSelected, m_luaBindings);
    BindLuaMember("OnPersonnelSelected", this, &ManagementBar::OnPersonnelSelected, m_luaBindings);
    BindLuaMember("OnStoreSelected", this, &ManagementBar::OnStoreSelected, m_luaBindings);
    BindLuaMember("SelectBaseByIndex", this, &ManagementBar::SelectBaseByIndex, m_luaBindings);
    BindLuaMember("SelectBaseByName", this, &ManagementBar::SelectBaseByName, m_luaBindings);
    BindLuaMember("SelectTabByName", this, &ManagementBar::SelectTabByName, m_luaBindings);
    BindLuaMember("OnVehicleEquipSelected", this, &ManagementBar::OnVehicleEquipSelected, m_luaBindings);
    BindLuaMember("OnAirplaneEquipSelected", this, &ManagementBar::OnAirplaneEquipSelected, m_luaBindings);
    BindLuaMember("OnVaskpediaSelected", this, &ManagementBar::OnVaskpediaSelected, m_luaBindings);
    // Paired with the UnlockTime in the destructor; the two must stay balanced.
    GetGameShell().game.LockTime();
    ReadStoreLayout();
}

ManagementBar::~ManagementBar()
{
    // Ends the defence mode with the screen, so that the next management bar does not open with
    // its tabs locked.
    if (TWindowScript* script = GetScript())
        script->SetGlobalString(kEquipDefendersGlobal, str());
    // OnVaskpediaSelected clears this flag, so the lock taken in the constructor outlives the bar
    // in that case.
    if (unlockTimeOnDestroy)
        GetGameShell().game.UnlockTime();
}

TWindow* ManagementBar::Create()
{
    return new ManagementBar;
}

TWindow::TTypeTag ManagementBar::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ManagementBar::Create);
}

const char* ManagementBar::GetClassName() const
{
    return kClassName;
}

bool ManagementBar::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ManagementBar::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ManagementBar::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (TWindowManager* manager = GetWindowManager())
    {
        const TRect root = manager->GetRootRect();
        LayOutForScreen(root.right - root.left, root.bottom - root.top, ReadManBarTop());
    }
    // The order matters: SetThumbnails gives input to the thumbnails of existing bases, and
    // ApplyDefenceMode takes it away again. Swapped, the thumbnails would stay usable in defence
    // mode.
    SetThumbnails();
    ApplyDefenceMode();
}

void ManagementBar::LayOutForScreen(int32_t width, int32_t height, int32_t top)
{
    LayOutTopBar(*this, width, height, top, kTabNames);
}

void ManagementBar::SetThumbnails()
{
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    for (int32_t i = 1; i <= kThumbnailCount; ++i)
    {
        // Thumbnails are numbered from 1 but bases from 0, so baseTN1 belongs to bases[0].
        TWindow* button = FindChild(str::Format(kThumbnailFormat, i), kUnlimitedDepth);
        if (!button)
            continue;
        const bool present = static_cast<int32_t>(bases.size()) >= i && bases[i - 1];
        if (NonUniformScaledImage* image =
                CastToNonUniformScaledImage(button->FindChild(kThumbnailImage, kUnlimitedDepth)))
        {
            if (present)
                image->SetTexture(bases[i - 1]->thumbnail);
            // The picture lets presses through to its button.
            SetWindowFlag(image, kFlagShown, false);
        }
        // A button without a base loses its input, and one with a base gets it back if it was
        // cleared earlier.
        SetWindowFlag(button, kFlagShown, present);
    }
}

void ManagementBar::ApplyDefenceMode()
{
    TWindowScript* script = GetScript();
    if (!script || script->GetGlobalString(kEquipDefendersGlobal) != str(kEquipDefendersOn))
        return;
    // Clears kFlagShown and not kFlagVisible: here the former governs input, while the latter is
    // used for hiding. The tabs can still be opened from code through SelectTabByName.
    for (const char* name : kDefenceLockedTabs)
        if (TWindow* tab = FindChild(name, kUnlimitedDepth))
            SetWindowFlag(tab, kFlagShown, false);
    for (int32_t i = 1; i <= kThumbnailCount; ++i)
        if (TWindow* thumbnail = FindChild(str::Format(kThumbnailFormat, i), kUnlimitedDepth))
            SetWindowFlag(thumbnail, kFlagShown, false);
}

void ManagementBar::Draw()
{
    TWindow::Draw();
    // The text is set anew at each draw, so changes of the funds need not be reported to the bar.
    if (TText* funds = FindText(*this, kFundsText, kFundsDepth))
        funds->SetText(FormatLocalizedText(kFundsLabel, FormatMoney(GetGameShell().game.corporation.funds)));
    RefreshTopBarClock(*this);
}

bool ManagementBar::FindInScreenHost(const str& screenName) const
{
    return FindScreenInHost(screenName) != nullptr;
}

TWindow* ManagementBar::FindScreenInHost(const str& screenName) const
{
    const TWindow* host = FindChild(str(kScreenHost), kUnlimitedDepth);
    if (!host)
        return nullptr;
    // Looks at direct children only, so a window of the same name deeper inside a view is not
    // taken for a screen.
    for (TWindow* child : host->GetChildren())
    {
        if (child->GetName() == screenName)
            return child;
    }
    return nullptr;
}

// Empties the host and answers the name of the tab that was open, so that SelectBaseByIndex can
// open it again. The answer is empty when no tab's view was there, as with the encyclopedia.
str ManagementBar::CloseCurrentScreen()
{
    str open;
    // The open tab must be found before the children are deleted, since they are the only record
    // of it.
    for (const ManagementTab& tab : kTabs)
    {
        if (FindInScreenHost(str(tab.view)))
        {
            open = tab.tab;
            break;
        }
    }
    // Deletes everything in the host, including windows that belong to no tab.
    if (TWindow* host = FindChild(str(kScreenHost), kUnlimitedDepth))
        host->DeleteChildren();
    return open;
}

void ManagementBar::SetScreenHeader(const str& nameLabel, const str& descriptionLabel)
{
    if (TText* name = FindText(*this, "screenName", 1))
        name->SetText(FormatLocalizedText(nameLabel));
    if (TText* description = FindText(*this, "screenDesc", 1))
        description->SetText(FormatLocalizedText(descriptionLabel));
}

// Puts the tab's view into the host. The background and host are arranged before the script runs,
// so the view is created in a host that already has its place and size.
void ManagementBar::OpenTab(const ManagementTab& tab)
{
    // Selecting the open tab again does nothing and keeps its state. Code that wants a rebuilt
    // view must close it first.
    if (FindInScreenHost(str(tab.view)))
        return;
    CloseCurrentScreen();
    TWindow* host = FindChild(str(kScreenHost), kUnlimitedDepth);
    if (!host)
        return;

    const bool stores = str(kStoresTab) == tab.tab;
    const StoreLayout& layout = GetStoreLayout();
    // The stores' row in kTabs has only an empty rectangle, so the one read from the scripts is
    // used instead.
    TRect content = stores ? layout.uiRect : tab.content;
    TWindow* found = FindChild(str(kScreenBackground), kUnlimitedDepth);
    // The background is optional: without it the pictures and the bubble are skipped, but the host
    // is still placed and the script still runs.
    if (found && found->IsKindOf(Background::GetCreateFn()))
    {
        Background::Content data;
        data.picture = PictureForLevel(tab.background, tab.backgroundRule);
        data.figure = PictureForLevel(tab.figure, tab.figureRule);
        data.bubblePicture = kBubblePicture;
        data.textSize = ScreenHeightPart(kBubbleTextPart);
        data.buttonTextSize = ScreenHeightPart(kButtonTextPart);
        data.buttonRows = kBubbleLines;
        data.bubbleRect = kNoBubble;
        if (stores)
        {
            // The bubble offers a transfer or a sale only when there is stock to deal with.
            const bool hasStock = base && base->HasStoresToShow();
            // Without stock, or without a selected base, the second rectangle, comment and text
            // size are used and the two button labels stay unset.
            data.bubbleRect = hasStock ? layout.bubbleRect1 : layout.bubbleRect2;
            data.bubbleText = FormatLocalizedText(hasStock ? "StoreView.Comment1" : "StoreView.Comment2");
            data.textSize = hasStock ? layout.textSize1 : layout.textSize2;
            if (hasStock)
            {
                data.firstLabel = FormatLocalizedText("StoreView.TransferBtn");
                data.secondLabel = FormatLocalizedText("StoreView.SellBtn");
            }
            data.buttonRows = kStoresBubbleLines;
        }
        static_cast<Background*>(found)->SetData(content, data);
    }
    host->SetPosition(content.left, content.top);
    host->SetSize(content.right - content.left, content.bottom - content.top);

    // Has to be done before the script runs, because the soldier equipment view is created by it.
    if (str(kEquipTab) == tab.tab)
    {
        // Opened from here the soldier equipment screen equips for the base, not for a battle.
        if (TWindowScript* script = GetScript())
            script->SetGlobalNumber(kSoldierEquipModeGlobal, 0.0);
        EquipInGroundCombat = false;
        combatCarrier = nullptr;
    }
    TWindowManager* manager = GetWindowManager();
    // A failure is only logged. The header below is set all the same, above an empty host.
    if (!manager || !manager->RunScriptFile(host, str(tab.script)))
        LogWrite(
            str::Format("ManagementBar: the screen script %s did not run; the tab stays empty", tab.script));
    SetScreenHeader(str(tab.headerName), str(tab.headerDescription));
}

void ManagementBar::OnBaseSelected()
{
    // The dereference relies on "base" being in kTabs. The methods that follow rely on their names
    // in the same way.
    OpenTab(*FindTab("base"));
}

void ManagementBar::OnResearchSelected()
{
    OpenTab(*FindTab("research"));
}

void ManagementBar::OnSoldierEquipSelected()
{
    OpenTab(*FindTab(kEquipTab));
}

void ManagementBar::OnWorkshopSelected()
{
    OpenTab(*FindTab("workshop"));
}

void ManagementBar::OnPersonnelSelected()
{
    OpenTab(*FindTab("personnel"));
}

void ManagementBar::OnStoreSelected()
{
    OpenTab(*FindTab(kStoresTab));
}

void ManagementBar::OnVehicleEquipSelected()
{
    OpenTab(*FindTab("vehicle"));
}

void ManagementBar::OnAirplaneEquipSelected()
{
    OpenTab(*FindTab("aircraft"));
}

void ManagementBar::OnVaskpediaSelected()
{
    // Cleared first, because the bar is about to be destroyed and its destructor would otherwise
    // release the time lock.
    unlockTimeOnDestroy = false;
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    // The screen is destroyed at the manager's next safe point, after this call.
    manager->DoPopModal(str(kDialogName));
    // Searched from the screen's root, since the navigation bar is not part of this window. The
    // encyclopedia is opened from that bar because this one is going away.
    TWindow* root = manager->GetScreenWindow();
    TWindow* bar = root ? root->FindChild(str(kNavigationBar), kUnlimitedDepth) : nullptr;
    if (!bar)
        return;
    SetWindowFlag(bar, kFlagVisible, true);
    manager->RunLuaString(bar, str(kVaskpediaModal));
}

// Makes the base of this zero-based index current and refreshes what depends on it. An index out
// of range, or one whose entry is null, is logged and leaves the selection as it was.
void ManagementBar::SelectBaseByIndex(int32_t index)
{
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    if (index < 0 || index >= static_cast<int32_t>(bases.size()) || !bases[index])
    {
        LogWrite(str::Format("ManagementBar: no base of index %d to select", index));
        return;
    }
    base = bases[index];
    // Set before the tab is reopened below, so that its script finds the count of the new base and
    // not of the previous one.
    if (TWindowScript* script = GetScript())
        script->SetGlobalNumber(kVehicleSlotsGlobal, CountVehicleSlots(*base));

    if (TText* name = FindText(*this, kBaseNameText, kBaseNameDepth))
    {
        name->SetText(base->name);
        // Must be read after SetText, as it measures the new name.
        const TRect text = name->GetTextRect();
        if (TWindow* background = FindChild(kBaseNameBackground, 1))
        {
            const TRect box = background->GetRect();
            const int32_t width = text.right - text.left + kBaseNameMargin;
            // The right edge stays in place and the box grows to the left: a name 92 wide gives a
            // width of 100, so with the right edge at 500 the box starts at 400.
            background->SetPosition(box.right - width, box.top);
            background->SetSize(width, box.bottom - box.top);
            // The name and its graphic then take the size of the box, so the text is laid out in
            // the same area that is drawn behind it.
            name->SetSize(background->GetWidth(), background->GetHeight());
            if (TTextGraphic* graphic = name->GetGraphic())
                graphic->SetBounds(background->GetWidth(), background->GetHeight());
        }
    }
    if (TText* country = FindText(*this, kBaseCountryText, 1))
        country->SetText(base->regionName);
    for (int32_t i = 1; i <= kThumbnailCount; ++i)
        if (TButton* thumbnail = FindButton(*this, str::Format(kThumbnailFormat, i).CStr()))
            thumbnail->SetToggleState(i - 1 == index);

    // The view was built for the previous base. It has to be closed first, because OpenTab returns
    // early while the view is still in the host.
    const str open = CloseCurrentScreen();
    if (open.IsNotEmpty())
        SelectTabByName(open);
}

// Takes the first base of that name. An unknown name changes nothing and is not logged.
void ManagementBar::SelectBaseByName(const str& baseName)
{
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    for (size_t i = 0; i < bases.size(); ++i)
    {
        if (bases[i] && bases[i]->name == baseName)
        {
            SelectBaseByIndex(static_cast<int32_t>(i));
            return;
        }
    }
}

// Opens a tab by clicking its button, so the button's own command runs, or loads the encyclopedia
// straight into the host. Other names are ignored.
void ManagementBar::SelectTabByName(const str& tabName)
{
    if (FindTab(tabName))
    {
        // A click from code ignores the input flag: the defence mode relies on it.
        if (TButton* button = FindButton(*this, tabName.CStr()))
            button->Click();
        return;
    }
    if (tabName != str(kVaskpediaTab))
        return;
    TWindow* host = FindChild(str(kScreenHost), kUnlimitedDepth);
    TWindowManager* manager = GetWindowManager();
    if (host && manager && !manager->RunScriptFile(host, str(kVaskpediaScript)))
        LogWrite(str::Format("ManagementBar: the screen script %s did not run", kVaskpediaScript));
    // Reached even if the script failed or the host is missing: the header changes and the tabs
    // are hidden in either case.
    SetScreenHeader(str(kVaskpediaHeaderName), str(kVaskpediaHeaderDescription));
    // Uses the visible flag, so these windows disappear altogether, unlike in the defence mode,
    // where they remain drawn.
    for (const char* name : kHiddenForVaskpedia)
        if (TWindow* window = FindChild(name, kUnlimitedDepth))
            SetWindowFlag(window, kFlagVisible, false);
    for (int32_t i = 1; i <= kThumbnailCount; ++i)
        if (TWindow* thumbnail = FindChild(str::Format(kThumbnailFormat, i), kUnlimitedDepth))
            SetWindowFlag(thumbnail, kFlagVisible, false);
}

ManagementBar* CastToManagementBar(TWindow* window)
{
    if (!window || !window->IsKindOf(ManagementBar::GetCreateFn()))
        return nullptr;
    return static_cast<ManagementBar*>(window);
}

// Climbs exactly two steps, from the view to the host and from the host to the bar. It therefore
// works for a view's top window and answers null for a window nested inside it.
ManagementBar* FindHostingManagementBar(const TWindow& screen)
{
    TWindow* host = screen.GetParent();
    return CastToManagementBar(host ? host->GetParent() : nullptr);
}

// Null when the screen is not hosted by a bar, or when the bar has no base selected, so callers
// must test the result.
Base* FindHostingBase(const TWindow& screen)
{
    const ManagementBar* bar = FindHostingManagementBar(screen);
    return bar ? bar->base : nullptr;
}

// Finds the bar by its window name below the screen's window, for callers that have no view to
// start from. Null when there is no manager, no screen or no such bar.
ManagementBar* FindOpenManagementBar()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return nullptr;
    return CastToManagementBar(root->FindChild(str(ManagementBar::kWindowName), TWindow::kUnlimitedDepth));
}

ManagementBar* FindOpenSoldierEquipment()
{
    ManagementBar* bar = FindOpenManagementBar();
    // The bar is answered only while the soldier equipment view is in its host; an open bar with
    // another tab gives null.
    return bar && bar->FindInScreenHost(str(ManagementBar::kSoldierEquipView)) ? bar : nullptr;
}

} // namespace Skarvelans
