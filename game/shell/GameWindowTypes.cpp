/*
 * Ties the window names that screen scripts use to the functions that create those windows. The
 * pairs sit in one constant table, and both functions read it: one hands the table out for
 * inspection, the other walks it and passes each row with a create function on to the window
 * manager. A row whose create function is null stays in the table to hold its name and place but
 * is not registered. Nothing here changes the table or keeps any state between calls, so the
 * manager passed in is the only object affected. Registration has to come before a script creates
 * a window by one of these names.
 */
#include "game/shell/GameWindowTypes.h"

#include "engine/ui/TWindowManager.h"
#include "game/aircombat/ACAutoresolveDialog.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/basescreens/BaseButton.h"
#include "game/basescreens/BaseView.h"
#include "game/basescreens/EnterRoleName.h"
#include "game/basescreens/ManagementBar.h"
#include "game/basescreens/PersonnelView.h"
#include "game/basescreens/ResearchMenuItem.h"
#include "game/basescreens/ResearchView.h"
#include "game/basescreens/StoreView.h"
#include "game/basescreens/TechGroup.h"
#include "game/basescreens/UnlockedManufacturesDialog.h"
#include "game/basescreens/UnlockedResearchesDialog.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/basescreens/WorkshopView.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/AirplaneWeaponSlot.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/TroopSlot.h"
#include "game/equipment/VehicleEquipView.h"
#include "game/equipment/WeaponSlot.h"
#include "game/geoscape/ABDisplay.h"
#include "game/geoscape/AIDebug.h"
#include "game/geoscape/ATDisplay.h"
#include "game/geoscape/BaseAttackDialog.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/geoscape/ButtonChooser.h"
#include "game/geoscape/CSDiscoveredDialog.h"
#include "game/geoscape/CSDisplay.h"
#include "game/geoscape/CityDisplay.h"
#include "game/geoscape/DiffSelector.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EnterBaseName.h"
#include "game/geoscape/FinalMissionDialog.h"
#include "game/geoscape/FundingScreen.h"
#include "game/geoscape/GameOverScreen.h"
#include "game/geoscape/GameScreen.h"
#include "game/geoscape/InterceptDialog.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/geoscape/MainMenu.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/OptionsWindow.h"
#include "game/geoscape/PauseMenu.h"
#include "game/geoscape/SaveLoadWindow.h"
#include "game/geoscape/UFODisplay.h"
#include "game/geoscape/WaypointDisplay.h"
#include "game/widgets/ArmourSlot.h"
#include "game/widgets/Background.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/Container.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/GCSequipViewHost.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/InventorySlot.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MessageDialog.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/RCButton.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TMovableWindow.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TitledFrame.h"
#include "game/widgets/Tooltip.h"
#include "game/widgets/TooltipRect.h"
#include "game/widgets/WindowHeader.h"
// The soldier role editor and its picture chooser.
#include "game/geoscape/ChangeRoleImage.h"
#include "game/geoscape/RoleEdit.h"

// The battle's loading screen.
#include "game/groundcombat/combatwindow/LoadingScreen.h"

// The personnel dialogs of the pool, the crash survivors and relocation.
#include "game/geoscape/RelocateDialog.h"
#include "game/geoscape/SoldierPoolDialog.h"
#include "game/geoscape/SoldiersSurvivedDialog.h"

// The battle's timer dialog.
#include "game/groundcombat/combatwindow/TimerDialog.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The rows without a create function are the windows whose classes the game does not have yet; they are
// registered once their classes exist.
const GameWindowType kGameWindowTypes[kGameWindowTypeCount] = {
    {"GameScreen", &GameScreen::Create},
    {"EarthView", &EarthView::Create},
    {"NavigationBar", &NavigationBar::Create},
    {"NonUniformScaledImage", &NonUniformScaledImage::Create},
    {"PauseMenu", &PauseMenu::Create},
    {"EnterBaseName", &EnterBaseName::Create},
    {"EnterRoleName", &EnterRoleName::Create},
    {"MessageDialog", &MessageDialog::Create},
    {"ListControl", &ListControl::Create},
    {"TiledImage", &TiledImage::Create},
    {"CityDisplay", &CityDisplay::Create},
    {"BaseDisplay", &BaseDisplay::Create},
    {"UFODisplay", &UFODisplay::Create},
    {"ManagementBar", &ManagementBar::Create},
    {"BaseView", &BaseView::Create},
    {"DottedLabel", &DottedLabel::Create},
    {"DottedLabelsContainer", &DottedLabelsContainer::Create},
    {"ProgressBar", &ProgressBar::Create},
    {"Container", &Container::Create},
    {"Tooltip", &Tooltip::Create},
    {"BaseButton", &BaseButton::Create},
    {"ResearchView", &ResearchView::Create},
    {"MultiColumnListItem", &MultiColumnListItem::Create},
    {"ResearchMenuItem", &ResearchMenuItem::Create},
    {"TechGroup", &TechGroup::Create},
    {"TiledButton", &TiledButton::Create},
    {"SoldierEquipView", &SoldierEquipView::Create},
    {"DragSource", &DragSource::Create},
    {"ArmourSlot", &ArmourSlot::Create},
    {"WeaponSlot", &WeaponSlot::Create},
    {"InventorySlot", &InventorySlot::Create},
    {"InventoryContainer", &InventoryContainer::Create},
    {"ClearingTextEdit", &ClearingTextEdit::Create},
    {"ComboBox", &ComboBox::Create},
    {"ScalingText", &ScalingText::Create},
    {"TitledFrame", &TitledFrame::Create},
    {"RCButton", &RCButton::Create},
    {"InterceptDialog", &InterceptDialog::Create},
    {"InterceptorDisplay", &InterceptorDisplay::Create},
    {"WaypointDisplay", &WaypointDisplay::Create},
    {"WorkshopView", &WorkshopView::Create},
    {"PersonnelView", &PersonnelView::Create},
    {"Vaskpedia", &Vaskpedia::Create},
    {"UnlockedResearchesDialog", &UnlockedResearchesDialog::Create},
    {"UnlockedManufacturesDialog", &UnlockedManufacturesDialog::Create},
    {"StoreView", &StoreView::Create},
    {"VehicleEquipView", &VehicleEquipView::Create},
    {"AirplaneEquipView", &AirplaneEquipView::Create},
    {"AirplaneWeaponSlot", &AirplaneWeaponSlot::Create},
    {"TroopSlot", &TroopSlot::Create},
    {"NonUniformScaledButton", &NonUniformScaledButton::Create},
    {"AirCombat", &AirCombat::Create},
    {"FighterUIImage", &FighterUIImage::Create},
    {"CSDisplay", &CSDisplay::Create},
    {"ATDisplay", &ATDisplay::Create},
    {"ABDisplay", &ABDisplay::Create},
    {"GCSequipViewHost", &GCSequipViewHost::Create},
    {"AIDebug", &AIDebug::Create},
    {"WindowHeader", &WindowHeader::Create},
    {"FundingScreen", &FundingScreen::Create},
    {"SaveLoadWindow", &SaveLoadWindow::Create},
    {"OptionsWindow", &OptionsWindow::Create},
    {"DiffSelector", &DiffSelector::Create},
    {"TitleMenu", &MainMenu::Create},
    {"TooltipRect", &TooltipRect::Create},
    {"RelocateDialog", &RelocateDialog::Create},
    {"SoldierPoolDialog", &SoldierPoolDialog::Create},
    {"BaseAttackDialog", &BaseAttackDialog::Create},
    {"SoldiersSurvivedDialog", &SoldiersSurvivedDialog::Create},
    {"SoldiersLeavingDialog", nullptr},
    {"TimerDialog", &TimerDialog::Create},
    {"FinalMissionDialog", &FinalMissionDialog::Create},
    {"MovableWindow", &TMovableWindow::Create},
    {"GSDialog", &GSDialog::Create},
    {"ButtonChooser", &ButtonChooser::Create},
    {"RoleEdit", &RoleEdit::Create},
    {"ChangeRoleImage", &ChangeRoleImage::Create},
    {"CSDiscoveredDialog", &CSDiscoveredDialog::Create},
    {"ACAutoresolveDialog", &ACAutoresolveDialog::Create},
    {"Background", &Background::Create},
    {"GameOverScreen", &GameOverScreen::Create},
    {"LoadingScreen", &LoadingScreen::Create},
};

} // namespace

// The table is private to this source file, so this pointer is how other code reaches it. The
// pointer carries no length: callers must stop after kGameWindowTypeCount rows, as no end marker
// follows the last one. They must also expect a null create function, as in the row
// "SoldiersLeavingDialog", and test for it before calling.
const GameWindowType* GetGameWindowTypes()
{
    // The array decays to a pointer to its first row. It has static storage, so the pointer stays
    // valid while the program runs and the caller must not free it.
    return kGameWindowTypes;
}

// The name in a row is what counts for scripts, and it need not equal the class name: "TitleMenu"
// creates a MainMenu and "MovableWindow" a TMovableWindow. Renaming a class therefore leaves
// scripts working, while changing the string breaks those that use it. Nothing here remembers an
// earlier call, so a second call passes the same rows to the manager again.
int32_t RegisterGameWindowTypes(TWindowManager& manager)
{
    // Counts the rows handed over, not the table's size: with 82 rows and one of them null, the
    // result is 81.
    int32_t registered = 0;
    // The loop takes its bound from the array's type, so it follows kGameWindowTypeCount by
    // itself. More rows than that constant do not compile. Fewer do: the rest are filled with null
    // names and null functions, so the constant must change together with the rows.
    for (const GameWindowType& type : kGameWindowTypes)
    {
        // Skipping here keeps a null function from reaching the manager, where a script asking for
        // that name would otherwise lead to it. It also passes over rows left zero-filled, whose
        // name is null too.
        if (!type.create)
            continue;
        // Only the function's address is passed on; no window is made at this point.
        manager.AddWindowType(type.name, type.create);
        // Reached only after the skip above, so null rows never add to the count. AddWindowType's
        // outcome is not looked at: the count says how many rows were offered.
        ++registered;
    }
    // A result below kGameWindowTypeCount is normal while the table has null rows; the difference
    // is the number of rows skipped, here 82 - 81 = 1.
    return registered;
}

} // namespace Skarvelans
