#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>

namespace Skarvelans
{

class Base;
struct ManagementTab;

// The management screen of one base: a top bar with the clock, the funds, ten tab buttons and the base
// thumbnails over one content area, "screenHost", that holds the base screen of the open tab. Other code
// finds it under the root by the window name "managementBar" and asks which screen it shows and for which
// base. Geoscape time stays locked while it exists.
class ManagementBar : public KW50::TWindow
{
public:
    // The window name the screen's dialog gives it, and the dialog's own name.
    static constexpr char kWindowName[] = "managementBar";
    static constexpr char kDialogName[] = "managementBarDLG";
    // The window name of the soldier equipment screen in the content area.
    static constexpr char kSoldierEquipView[] = "sequipview";
    static constexpr int32_t kTabCount = 10;
    // The tab buttons in the layout's order; "geoscape" closes the screen.
    static constexpr std::array<const char*, kTabCount> kTabNames = {
        "geoscape", "base",  "research", "workshop", "personnel",
        "store",    "equip", "vehicle",  "aircraft", "vaskpedia"};
    // The base thumbnails "baseTN1" to "baseTN9".
    static constexpr int32_t kThumbnailCount = 9;

    // Locks geoscape time and binds the screen's Lua functions for as long as it lives.
    ManagementBar();
    // Clears the defence mode and unlocks time unless the screen closed for the encyclopedia.
    ~ManagementBar() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The top bar for the root window's size, the thumbnails of the organisation's bases and the defence
    // mode.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Refreshes the funds, the time and the date; draws nothing itself.
    void Draw() override;

    // Lays the top bar out for a screen of the size, its pieces at the top y.
    void LayOutForScreen(int32_t width, int32_t height, int32_t top);

    // True when the content area (found anywhere below) holds a screen of that name as a direct child;
    // false without a content area.
    bool FindInScreenHost(const KW50::str& screenName) const;
    // The content area's direct child of that name; null when there is none or no content area.
    KW50::TWindow* FindScreenInHost(const KW50::str& screenName) const;
    // Empties the content area (its screen is destroyed at the window manager's next safe point) and
    // answers the tab name of the screen it held; empty when it held none of the tabs' screens.
    KW50::str CloseCurrentScreen();
    // The header texts "screenName" and "screenDesc" from their string-table labels.
    void SetScreenHeader(const KW50::str& nameLabel, const KW50::str& descriptionLabel);
    // Selects the organisation's base of that index (from 0) and opens the open tab again for it; an
    // index outside the bases is ignored.
    void SelectBaseByIndex(int32_t index);
    // The first base of that name; nothing happens when no base has it.
    void SelectBaseByName(const KW50::str& baseName);
    // Clicks the tab's button (also one that takes no input), or opens the encyclopedia in the content
    // area; any other name does nothing.
    void SelectTabByName(const KW50::str& tab);

    // The tab functions that the tab buttons' commands call.
    void OnBaseSelected();
    void OnResearchSelected();
    virtual void OnSoldierEquipSelected();
    void OnWorkshopSelected();
    void OnPersonnelSelected();
    void OnStoreSelected();
    void OnVehicleEquipSelected();
    void OnAirplaneEquipSelected();
    // Closes the screen and opens the encyclopedia over the geoscape; time stays locked.
    void OnVaskpediaSelected();

    // The base the screen shows; null until one is selected.
    Base* base = nullptr;
    // Cleared when the screen closes to open the encyclopedia, which keeps time locked.
    bool unlockTimeOnDestroy = true;

private:
    void OpenTab(const ManagementTab& tab);
    void SetThumbnails();
    void ApplyDefenceMode();

    KW50::TLuaBindingScope m_luaBindings;
};

// The stores tab's layout values, read from the scripts' globals by every management screen made.
struct StoreLayout
{
    KW50::TRect uiRect;
    KW50::TRect bubbleRect1;
    KW50::TRect bubbleRect2;
    int32_t textSize1 = 0;
    int32_t textSize2 = 0;
};
StoreLayout& GetStoreLayout();

// The window as a management bar when it is one, else null.
ManagementBar* CastToManagementBar(KW50::TWindow* window);
// The management bar a screen is shown in (the screen's host window is the bar's child), or null.
ManagementBar* FindHostingManagementBar(const KW50::TWindow& screen);
// The base of the bar a screen is shown in, or null outside a bar.
Base* FindHostingBase(const KW50::TWindow& screen);
// The open management screen under the window manager's root, or null.
ManagementBar* FindOpenManagementBar();
// The open management screen when it shows the soldier equipment screen, or null.
ManagementBar* FindOpenSoldierEquipment();

} // namespace Skarvelans
