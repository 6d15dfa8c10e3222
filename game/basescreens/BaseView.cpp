/*
 * Builds the windows of the base tab once its layout exists, then turns mouse input into changes
 * to the base and to the pictures that show it. Cells and building pictures are found again by
 * names that hold their column and row, so the grid must be built and named before a building can
 * be shown. CellAt maps the mouse to a cell for placing, tooltips and the preview, while
 * BuildingCellAt finds the picture under a right press. m_rotation is shared by the Lua button,
 * the wheel, the preview and PlaceAt, and goes back to 0 with each selection or refresh. Labels
 * are not told of changes; they are read from the base again at each draw.
 */
#include "game/basescreens/BaseView.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureSize.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/airtraffic/FlightControl.h"
#include "game/basescreens/FindChildAs.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/shell/ShowTooltip.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBaseViewClassName[] = "BaseView";
constexpr char kLayout[] = "buildinglayout";
constexpr char kList[] = "buildinglist";
constexpr char kRotateButton[] = "rotatebtn";
constexpr char kCellScript[] = "scripts/buildingbase.lua";
constexpr char kCellCreated[] = "buildingbase";
// Column first, then row, with one digit each: column 2, row 3 is "bt23". The names stay
// unambiguous only while the grid has at most ten columns and rows.
constexpr char kCellFormat[] = "bt%d%d";
constexpr int32_t kCellDepth = 2;
constexpr char kBuildingFormat[] = "buildingbt%d%d";
constexpr char kBuildingPrefix[] = "buildingbt";
// The column and row digits of a building picture's name.
constexpr size_t kBuildingColumnDigit = 10;
// These positions follow from the ten characters of kBuildingPrefix: in "buildingbt23" index 10 is
// the column 2 and index 11 the row 3. Changing the prefix or the format means changing both.
constexpr size_t kBuildingRowDigit = 11;
constexpr char kPreviewPicture[] = "uitextures/animation/1x1_anim";
constexpr char kNotEnoughMoney[] = "NotEnoughMoney";
constexpr char kCantDemolish[] = "CantDemolish";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";

constexpr int32_t kGridSize = Base::kGridSize;
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kFullTurn = 360;
constexpr float kOpaque = 1.0f;
constexpr float kUnscaled = 1.0f;
constexpr float kMinutesPerDay = 1440.0f;

constexpr char kTimeLabelFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kTimeLabelSize = 32;
constexpr int32_t kTimeLabelFlags = 5;
const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

constexpr char kMaintenanceScript[] = "scripts/airplanemaintenance.lua";
constexpr char kMaintenanceRow[] = "aircraftmaintenance";
constexpr char kMaintenanceDone[] = "static";
constexpr int32_t kMaintenanceIndent = 25;

constexpr char kRampart[] = "VEHICLE.RAMPART";
constexpr char kBastion[] = "VEHICLE.BASTION";

// The footprint's columns and rows: a quarter turn swaps them.
void Footprint(int32_t width, int32_t height, int32_t rotation, int32_t& across, int32_t& down)
{
    // Only 90 and 270 swap the sides, so a 2 x 1 type at 90 covers 1 across and 2 down, and at 180
    // it covers 2 x 1 again.
    const bool turned = rotation == kQuarterTurn || rotation == 3 * kQuarterTurn;
    across = turned ? height : width;
    down = turned ? width : height;
}

// A building's origin cell as a confirmation's integer cookie, and back.
int32_t CellCookie(int32_t column, int32_t row)
{
    // The row must stay below kGridSize for CookieCell to undo this. On a grid of 6, column 2 and
    // row 3 give 15, and 15 / 6 = 2, 15 % 6 = 3.
    return column * kGridSize + row;
}

TPoint CookieCell(int32_t cookie)
{
    return TPoint(cookie / kGridSize, cookie % kGridSize);
}

void SetRight(const TWindow& root, const char* name, const str& text)
{
    // A label that is absent from the layout is skipped, so callers need not check for it.
    if (DottedLabel* label = FindChildAs<DottedLabel>(root, name))
        label->SetRightText(text);
}

void SetNumber(const TWindow& root, const char* name, int32_t value)
{
    SetRight(root, name, str::Format("%d", value));
}

void SetMoney(const TWindow& root, const char* name, int32_t value)
{
    SetRight(root, name, FormatMoney(value));
}

void SetCapacity(const TWindow& root, const char* label, const char* bar, int32_t used, int32_t capacity)
{
    SetRight(root, label, str::Format("%d/%d", used, capacity));
    if (ProgressBar* progress = FindChildAs<ProgressBar>(root, bar))
    {
        progress->SetMinimum(0);
        // The maximum is set again on each call because building and demolishing change the
        // capacity.
        progress->SetMaximum(capacity);
        progress->SetValue(used);
    }
}

void MoveUp(const TWindow& root, const char* name, int32_t by)
{
    // The move is relative to where the window stands now, so a second call shifts it again.
    if (TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth))
        window->SetPosition(window->GetRect().left, window->GetRect().top - by);
}

} // namespace

BaseView::BaseView()
{
    BindLuaMember("RotateBuilding", this, &BaseView::RotateBuilding, m_luaBindings);
}

BaseView::~BaseView() = default;

TWindow* BaseView::Create()
{
    return new BaseView;
}

TWindow::TTypeTag BaseView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&BaseView::Create);
}

const char* BaseView::GetClassName() const
{
    return kBaseViewClassName;
}

bool BaseView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool BaseView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void BaseView::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    m_previewTexture = GetModTexture(str(kPreviewPicture));
    // DrawAfterChildren asks for the size again and draws no preview while the width is still 0.
    WaitForTextureSize(m_previewTexture);
}

Base* BaseView::GetBase() const
{
    return FindHostingBase(*this);
}

void BaseView::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // The grid comes first: ShowBuilding finds its cell by the name BuildGrid gives it, and
    // without that cell it shows nothing.
    BuildGrid();
    FillBuildingList();
    ShowPlacedBuildings();
    AddMaintenanceRows();
}

void BaseView::BuildGrid()
{
    TWindow* layout = FindChild(kLayout, 1);
    TWindowManager* manager = GetWindowManager();
    if (!layout || !manager)
        return;
    // The grid takes no input itself: presses, wheel turns and moves over it are the view's.
    SetWindowFlag(layout, kFlagShown, false);
    const int32_t width = layout->GetWidth();
    const int32_t height = layout->GetHeight();
    int32_t y = 0;
    for (int32_t row = 0; row < kGridSize; ++row)
    {
        // The pixels left over by the division go one each to the first rows, so the rows fill the
        // height exactly. With height 100 and 6 rows, the first four get 17 and the last two 16:
        // 68 + 32 = 100. Columns share the width in the same way.
        const int32_t rowHeight = height / kGridSize + (row < height % kGridSize ? 1 : 0);
        int32_t x = 0;
        for (int32_t column = 0; column < kGridSize; ++column)
        {
            const int32_t columnWidth = width / kGridSize + (column < width % kGridSize ? 1 : 0);
            manager->RunScriptFile(layout, str(kCellScript));
            if (TWindow* cell = layout->FindChild(kCellCreated, 1))
            {
                // The script creates each cell under the same fixed name. Renaming it at once lets
                // the next FindChild meet the new cell and not this one.
                cell->SetName(str::Format(kCellFormat, column, row));
                cell->SetPosition(x, y);
                cell->SetSize(columnWidth, rowHeight);
            }
            // The position advances even when no cell was found, so the following cells keep their
            // places.
            x += columnWidth;
        }
        y += rowHeight;
    }
}

void BaseView::FillBuildingList()
{
    ListControl* list = FindChildAs<ListControl>(*this, kList);
    if (!list)
        return;
    // The listener is set before an item is selected below, so a notification from that selection
    // can reach OnSelectionChanged.
    list->SetListener(this);
    const Corporation& corporation = GetGameShell().game.corporation;
    for (const std::shared_ptr<BuildingTech>& type : corporation.availableBuildingTypes)
    {
        // Command centres are not offered for building, nor are types whose name is in
        // upgradedBuildings.
        if (!type || type->commandCenter || corporation.upgradedBuildings.count(type->name) > 0)
            continue;
        // The item carries the untranslated type name beside the localized text. GetSelectedType
        // passes that name to FindBuildingTech, so it must not be replaced by the displayed text.
        list->AddItem(-1, FormatLocalizedText(type->name), type->name, false, false, true, nullptr, false,
                      -1);
    }
    // The second type the organisation has (the first is its command centre); with fewer, the first.
    const auto& types = corporation.availableBuildingTypes;
    if (types.size() >= 2 && types[1])
        list->SelectItem(types[1]->name);
    else if (!types.empty() && types[0])
        list->SelectItem(types[0]->name);
}

void BaseView::ShowPlacedBuildings()
{
    Base* base = GetBase();
    if (!base)
        return;
    const FlightControl& flights = GetGameShell().game.flightControl;
    size_t aircraft = 0;
    for (const Building* building : base->buildings)
    {
        str hangarPicture;
        // Finished hangars and airplanes are paired in list order, one airplane per hangar
        // building. The index advances even when the airplane is in flight, so its hangar stays
        // empty: with the first of two airplanes away, the first hangar shows none and the second
        // shows the second airplane.
        if (building->hangarSpace > 0 && building->IsComplete() && aircraft < base->airplanes.size())
        {
            const Airplane* airplane = base->airplanes[aircraft++];
            if (airplane && flights.FindFlight(airplane) < 0)
                hangarPicture = airplane->hangarImage;
        }
        ShowBuilding(*building, hangarPicture);
    }
}

void BaseView::ShowBuilding(const Building& building, const str& hangarPicture)
{
    TWindow* layout = FindChild(kLayout, 1);
    TWindow* cell =
        layout ? layout->FindChild(str::Format(kCellFormat, building.x, building.y), kCellDepth) : nullptr;
    // Without a cell for its origin, before BuildGrid has run or outside the grid, the building
    // gets no picture.
    if (!cell)
        return;
    // The building's width and height are used as cells across and down just as they stand; its
    // rotation is not applied to them here. Both are measured by the origin cell, so a 2 x 1
    // building on a cell of 50 x 40 gets a picture of 100 x 40.
    const int32_t width = cell->GetWidth() * building.width;
    const int32_t height = cell->GetHeight() * building.height;
    auto* picture = new NonUniformScaledImage;
    // BuildingCellAt reads the origin cell back from this name, and OnConfirm uses it to find the
    // picture to remove.
    picture->SetName(str::Format(kBuildingFormat, building.x, building.y));
    picture->SetPosition(cell->GetRect().left, cell->GetRect().top);
    picture->SetSize(width, height);
    const std::shared_ptr<TTexture>& texture = building.GetImage(!building.IsComplete());
    // Shown at once, not a few frames later.
    WaitForTextureSize(texture);
    picture->SetTexture(texture);
    layout->AddChild(picture, true);

    if (hangarPicture.IsNotEmpty())
    {
        auto* craft = new NonUniformScaledImage;
        craft->SetSize(width, height);
        craft->SetImage(hangarPicture);
        // True for 90 and 270, where the craft has to lie across; 0 and 180 look the same here.
        craft->SetQuarterTurn(building.rotation != 0 && building.rotation != 2 * kQuarterTurn);
        // Presses go through to the building.
        SetWindowFlag(craft, kFlagShown, false);
        picture->AddChild(craft, true);
    }
    if (!building.IsComplete())
    {
        auto* days = new TText;
        days->SetName("timelabel");
        days->Setup(str::Format("<outline color='000000' size='2'>%d</outline>", building.GetDaysLeft()),
                    width, height, kTimeLabelFlags, str(kTimeLabelFont), kTimeLabelSize, kWhite);
        // Like the craft picture, the label must not take the press meant for the building.
        SetWindowFlag(days, kFlagShown, false);
        picture->AddChild(days, true);
    }
}

// Inserts one upkeep row per airplane where the total stood, then moves the total and the bottom
// line below them. It is meant to run once, since another call would add the rows again under the
// first set.
void BaseView::AddMaintenanceRows()
{
    Base* base = GetBase();
    TWindow* total = FindChild("total", kUnlimitedDepth);
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!base || !total || !total->GetParent() || !script)
        return;
    const int32_t start = total->GetRect().top;
    int32_t y = start;
    for (const Airplane* airplane : base->airplanes)
    {
        if (!airplane)
            continue;
        // The script is given its position and size through Lua globals, so they must be set
        // before each run.
        script->SetGlobalNumber("aircraftmaintenancex", kMaintenanceIndent);
        script->SetGlobalNumber("aircraftmaintenancey", y);
        // The indented row ends where the total ends, inside the column.
        script->SetGlobalNumber("aircraftmaintenancew", total->GetWidth() - kMaintenanceIndent);
        script->SetGlobalNumber("aircraftmaintenanceh", total->GetHeight());
        manager->RunScriptFile(total->GetParent(), str(kMaintenanceScript));
        DottedLabel* row = FindChildAs<DottedLabel>(*total->GetParent(), kMaintenanceRow, 1);
        // If the script leaves no row to find, the loop ends, and the total still moves below the
        // rows already made.
        if (!row)
            break;
        row->SetLeftText(airplane->GetDisplayName());
        row->SetRightText(FormatMoney(airplane->upkeep));
        // The new name takes the finished row out of the search, so the next pass finds the row it
        // has just created.
        row->SetName(kMaintenanceDone);
        y += row->GetHeight();
    }
    // The line moves by the same distance as the total, y - start. With start 300 and two rows of
    // 20, y is 340 and the line goes down by 40.
    if (TWindow* bottom = FindChild("bottomline", kUnlimitedDepth))
        bottom->SetPosition(bottom->GetRect().left, bottom->GetRect().top - start + y);
    total->SetPosition(total->GetRect().left, y);
}

BuildingTech* BaseView::GetSelectedType() const
{
    ListControl* list = FindChildAs<ListControl>(*this, kList);
    if (!list)
        return nullptr;
    const str selected = list->GetSelectedItem();
    if (selected.IsEmpty())
        return nullptr;
    return FindBuildingTech(selected, GetGameShell().game.corporation.availableBuildingTypes);
}

void BaseView::OnSelectionChanged(const str& name, ListControl*)
{
    // A name that matches no available type leaves the panel as it was, but the rotation below is
    // still reset.
    const BuildingTech* type = FindBuildingTech(name, GetGameShell().game.corporation.availableBuildingTypes);
    if (type)
    {
        // Turning a square type changes nothing, so its rotate button is switched off. The wheel
        // in OnMouseEvent checks this same button.
        if (TWindow* rotate = FindChild(kRotateButton, kUnlimitedDepth))
            SetWindowFlag(rotate, kFlagShown, type->width != type->height);
        NonUniformScaledImage* square =
            CastToNonUniformScaledImage(FindChild("buildingpreviews", kUnlimitedDepth));
        NonUniformScaledImage* oblong =
            CastToNonUniformScaledImage(FindChild("buildingpreviewr", kUnlimitedDepth));
        // Square and oblong types have separate preview pictures. The one not needed is hidden
        // even if the other is missing from the layout.
        const bool isSquare = type->width == type->height;
        NonUniformScaledImage* shown = isSquare ? square : oblong;
        if (NonUniformScaledImage* hidden = isSquare ? oblong : square)
            SetWindowFlag(hidden, kFlagVisible, false);
        if (shown)
        {
            shown->SetImage(type->texture);
            // The oblong picture is turned for a tall type only: 1 x 2 takes the quarter turn,
            // while 2 x 1 does not and has its rotation vector set instead.
            shown->SetQuarterTurn(!isSquare && type->width < type->height);
            if (!isSquare && type->width >= type->height)
                shown->SetRotation(TVec2(0.0f, 1.0f));
            SetWindowFlag(shown, kFlagVisible, true);
        }
        if (TText* title = FindChildAs<TText>(*this, "previewname"))
            title->SetText(FormatLocalizedText(type->name));
        SetMoney(*this, "previewcost", type->cost);
        SetMoney(*this, "previewmaintenance", type->upkeep);
        SetRight(
            *this, "previewbuildtime",
            str::Format("%d ", static_cast<int32_t>(std::ceil(type->constructionMinutes / kMinutesPerDay))) +
                FormatLocalizedText("days"));

        // One line shows a single effect, tried in the order damage, radar, capacity. A type with
        // both damage and radar strength therefore shows only its damage.
        if (DottedLabel* effect = FindChildAs<DottedLabel>(*this, "previewvar"))
        {
            const Base* base = GetBase();
            str left;
            str right;
            if (type->damage != 0)
            {
                left = FormatLocalizedText("BaseView.Defence");
                right = str::Format("%d", type->damage);
            }
            else if (type->radarStrength > 0)
            {
                left = FormatLocalizedText("BaseView.Range");
                const auto range = static_cast<int32_t>(base ? base->GetNextRadarRange() : 0.0f);
                // A radar of the base that is still being built promises its range (see BuildingValues).
                bool promised = false;
                if (base)
                    for (const Building* building : base->buildings)
                        promised = promised || building->spareValue1 > 0;
                // promised can become true only inside the check for a base, which is why base can
                // be dereferenced in this branch. The doubled percent sign prints one.
                right = promised ? str::Format("%d KM (+%d%%)", range,
                                               static_cast<int32_t>(base->GetRadarRangeGainPercent()))
                                 : str::Format("%d KM", range);
            }
            else
            {
                // The first capacity above 0 in this order is shown and the rest are ignored. With
                // living space 0 and workshop space 10, the line reads 10.
                for (const int32_t capacity : {type->livingSpace, type->workshopSpace, type->researchSpace,
                                               type->hangarSpace, type->garageSpace, type->medicSpace})
                {
                    if (capacity > 0)
                    {
                        left = FormatLocalizedText("BaseView.Capacity");
                        right = str::Format("%d", capacity);
                        break;
                    }
                }
            }
            effect->SetLeftText(left);
            effect->SetRightText(right);
            // A type with none of these effects leaves the text empty, and the line is hidden.
            SetWindowFlag(effect, kFlagVisible, left.IsNotEmpty());
        }
    }
    // The angle belonged to the previous type; kept, it would turn the footprint of the new one.
    m_rotation = 0;
}

// Runs the selection handler again for the current item, because the radar range it shows depends
// on the buildings of the base. It also sets the rotation back to 0, so each placement starts
// unturned.
void BaseView::RefreshPreview()
{
    ListControl* list = FindChildAs<ListControl>(*this, kList);
    if (list)
        OnSelectionChanged(list->GetSelectedItem(), list);
    else
        m_rotation = 0;
}

void BaseView::RotateBuilding()
{
    // The remainder keeps the angle at 0, 90, 180 or 270, the values Footprint compares with: 270
    // + 90 gives 360, which becomes 0.
    m_rotation = (m_rotation + kQuarterTurn) % kFullTurn;
}

TPoint BaseView::CellAt(const TPoint& point) const
{
    const TWindow* layout = FindChild(kLayout, 1);
    const TWindow* first = layout ? layout->FindChild(str::Format(kCellFormat, 0, 0), 1) : nullptr;
    // A cell without width or height would make the divisions below divide by zero.
    if (!first || first->GetWidth() <= 0 || first->GetHeight() <= 0)
        return TPoint(-1, -1);
    const TRect area = layout->GetRect();
    // Cell (0, 0) stands for the size of each cell. With the grid's left edge at 20 and cells 50
    // wide, x = 135 gives 115 / 50, column 2.
    return TPoint((point.x - area.left) / first->GetWidth(), (point.y - area.top) / first->GetHeight());
}

TPoint BaseView::BuildingCellAt(const TPoint& point) const
{
    const TWindow* layout = FindChild(kLayout, 1);
    if (!layout)
        return TPoint(-1, -1);
    // The pictures' rectangles are relative to the layout, so the point is moved from the view's
    // coordinates into the layout's first.
    TPoint inLayout = point;
    inLayout.x -= layout->GetRect().left;
    inLayout.y -= layout->GetRect().top;
    // The grid takes no input, so its windows are looked at directly, the frontmost first.
    for (const TWindow* window : layout->GetChildren())
    {
        const std::string name = window->GetName().CStr();
        // The grid cells, named "bt" and two digits, are children too and fail the prefix test.
        // The length test guarantees that both digit positions exist before they are read.
        if (!window->GetRect().Contains(inLayout) || name.rfind(kBuildingPrefix, 0) != 0 ||
            name.size() <= kBuildingRowDigit)
            continue;
        const char column = name[kBuildingColumnDigit];
        const char row = name[kBuildingRowDigit];
        if (column < '0' || column > '9' || row < '0' || row > '9')
            continue;
        // This is the origin cell of the building, which for a larger one may differ from the cell
        // under the mouse.
        return TPoint(column - '0', row - '0');
    }
    return TPoint(-1, -1);
}

bool BaseView::CanPlace(const TPoint& cell, int32_t width, int32_t height, int32_t rotation) const
{
    const Base* base = GetBase();
    if (!base)
        return false;
    bool touches = false;
    // The loop goes on after a neighbour is found, because a later building may still block the
    // place. A base without buildings offers nothing to touch, so the answer is false.
    for (const Building* other : base->buildings)
    {
        if (Base::IsFootprintBlocked(width, height, rotation, *other, cell.x, cell.y))
            return false;
        touches = touches || Base::IsAdjacent(width, height, rotation, *other, cell.x, cell.y);
    }
    return touches;
}

bool BaseView::OnMouseDown(const TPoint& point)
{
    const TPoint cell = CellAt(point);
    if (cell.x >= 0 && cell.y >= 0)
        PlaceAt(cell);
    return false;
}

void BaseView::PlaceAt(const TPoint& cell)
{
    // Only while the build panel (the list's parent) is open.
    ListControl* list = FindChildAs<ListControl>(*this, kList);
    if (!list || !list->GetParent() || !(list->GetParent()->GetFlags() & kFlagVisible))
        return;
    const BuildingTech* type = GetSelectedType();
    Base* base = GetBase();
    if (!type || !base)
        return;
    // Funds equal to the cost are enough. This comes before CanPlace, so a lack of money is
    // reported even over a blocked cell, while a blocked cell alone gives no message.
    if (type->cost > GetGameShell().game.corporation.funds)
    {
        QueueMessageBox(false, str(kNotEnoughMoney));
        return;
    }
    if (!CanPlace(cell, type->width, type->height, m_rotation))
        return;
    if (const Building* building = base->PlaceBuilding(*type, cell.x, cell.y, m_rotation, false))
        ShowBuilding(*building, str());
    // Runs whether or not a building was placed, so the rotation returns to 0 in both cases.
    RefreshPreview();
}

bool BaseView::OnMouseEvent(const TPoint& point, int32_t kind)
{
    switch (kind)
    {
    // A right press, which the game also calls a double click.
    case kButtonRightDown:
        AskToDemolish(point);
        break;
    case kButtonWheelForward:
    case kButtonWheelBackward:
    {
        const TWindow* rotate = FindChild(kRotateButton, kUnlimitedDepth);
        // Backward adds 90 and forward adds 270, which is a quarter turn back without going below
        // zero: from 90, 90 + 270 = 360 becomes 0. For square types the rotate button is off and
        // the wheel does nothing.
        if (rotate && rotate->IsShown())
            m_rotation =
                (m_rotation + (kind == kButtonWheelBackward ? kQuarterTurn : 3 * kQuarterTurn)) % kFullTurn;
        break;
    }
    default:
        break;
    }
    return false;
}

void BaseView::AskToDemolish(const TPoint& point)
{
    const TPoint cell = BuildingCellAt(point);
    Base* base = GetBase();
    // Over no picture the column is -1, and the base is not searched.
    const Building* building = base && cell.x >= 0 ? base->FindBuildingAt(cell.x, cell.y) : nullptr;
    if (!building)
        return;
    // A building still under construction can always go.
    if (!building->IsComplete() || base->CanRemoveBuilding(building))
        ShowConfirmBox(str(kDemolishQuestion), this, CellCookie(building->x, building->y), str(), str(kYes),
                       str(kNo));
    else
        QueueMessageBox(false, str(kCantDemolish));
}

void BaseView::OnConfirm(const str& id, bool ok, int32_t cookie)
{
    // The listener gets the id of the question answered, so an answer to another question must not
    // remove a building.
    if (id != str(kDemolishQuestion) || !ok)
        return;
    Base* base = GetBase();
    const TPoint cell = CookieCell(cookie);
    // The building is looked up again from its cell, since no pointer to it is kept while the
    // question is open.
    Building* building = base ? base->FindBuildingAt(cell.x, cell.y) : nullptr;
    if (!building)
        return;
    GameShell& shell = GetGameShell();
    // The refund and the picture's name are both read from the building, so RemoveBuilding has to
    // come after them.
    shell.game.corporation.funds += building->GetRefundValue();
    if (TWindow* layout = FindChild(kLayout, 1))
    {
        if (TWindow* picture = layout->FindChild(str::Format(kBuildingFormat, building->x, building->y), 1))
        {
            // Once detached, the picture is no longer the layout's to destroy. It goes to the
            // window manager, or is deleted here when there is none.
            layout->RemoveChild(picture);
            if (TWindowManager* manager = GetWindowManager())
                manager->SafeDestroyWindow(picture);
            else
                delete picture;
        }
    }
    base->RemoveBuilding(building);
    // The open tooltip may describe the building just removed, and OnMouseMove shows no other
    // while one is up.
    if (shell.tooltip)
        shell.tooltipHideRequested = true;
    RefreshPreview();
}

bool BaseView::OnMouseMove(const TPoint& point)
{
    // Stored before the early returns, because DrawAfterChildren needs the latest point even when
    // no tooltip is shown.
    m_lastMousePoint = point;
    GameShell& shell = GetGameShell();
    const Base* base = GetBase();
    if (shell.tooltip || !base)
        return false;
    const TPoint cell = CellAt(point);
    const Building* building = cell.x >= 0 && cell.y >= 0 ? base->FindBuildingAt(cell.x, cell.y) : nullptr;
    const TWindow* layout = FindChild(kLayout, 1);
    const TWindow* origin =
        building && layout ? layout->FindChild(str::Format(kCellFormat, building->x, building->y), kCellDepth)
                           : nullptr;
    if (!origin)
        return false;
    // Starts from the origin cell and is widened to the whole building, so the tooltip's area is
    // the same whichever of its cells the mouse is over.
    TRect area = origin->GetScreenRectCopy();
    area.right = area.left + origin->GetWidth() * building->width;
    area.bottom = area.top + origin->GetHeight() * building->height;
    TPoint screenPoint = point;
    ClientToScreen(screenPoint);
    ShowTooltip(area, building->GetTooltip(*base), str(), screenPoint, true, 0, false, kUnscaled, false,
                area.left, area.top, area.right, area.bottom);
    return false;
}

void BaseView::DrawAfterChildren()
{
    TWindow::DrawAfterChildren();
    if (WaitForTextureSize(m_previewTexture).x <= 0)
        return;
    const BuildingTech* type = GetSelectedType();
    // A type that costs more than the funds gets no preview, in line with the check in PlaceAt.
    if (!type || type->cost > GetGameShell().game.corporation.funds)
        return;
    const TPoint cell = CellAt(m_lastMousePoint);
    const TWindow* layout = FindChild(kLayout, 1);
    const TWindow* cellWindow = layout && cell.x >= 0 && cell.y >= 0
                                    ? layout->FindChild(str::Format(kCellFormat, cell.x, cell.y), kCellDepth)
                                    : nullptr;
    int32_t across = 0;
    int32_t down = 0;
    Footprint(type->width, type->height, m_rotation, across, down);
    // CellAt has no upper bound, so the footprint is checked against the grid here. On 6 columns,
    // a type 2 across fits at column 4 (4 + 2 = 6) but not at 5. CanPlace is not asked, so the
    // preview can also appear over occupied cells.
    if (!cellWindow || cell.x + across > kGridSize || cell.y + down > kGridSize)
        return;
    const int32_t textureWidth = m_previewTexture->GetWidth();
    const int32_t textureHeight = m_previewTexture->GetHeight();
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const TRect origin = cellWindow->GetScreenRectCopy();
    const float width = static_cast<float>(cellWindow->GetWidth() * across);
    const float height = static_cast<float>(cellWindow->GetHeight() * down);
    TScoped2d scope;
    if (!scope.IsActive())
        return;
    // The position is the centre of the footprint, hence half its width and height added to the
    // top left corner.
    TDrawSpec spec(
        TVec2(static_cast<float>(origin.left) + width / 2.0f, static_cast<float>(origin.top) + height / 2.0f),
        kOpaque, kUnscaled, 0);
    // Stretches the picture to the footprint, each axis on its own: a texture 64 wide over a
    // footprint of 128 is scaled by 2.
    spec.transform.Scale(width / static_cast<float>(textureWidth),
                         height / static_cast<float>(textureHeight));
    m_previewTexture->Draw(spec);
}

void BaseView::Draw()
{
    TWindow::Draw();
    RefreshLabels();
    // The rows are moved relative to their present place, so this must happen once only; at each
    // draw they would climb further.
    if (!m_vehicleRowsDone)
    {
        HideUnbuiltVehicleRows();
        m_vehicleRowsDone = true;
    }
}

void BaseView::RefreshLabels()
{
    const Base* base = GetBase();
    if (!base)
        return;
    const GameConfig& config = GetGameShell().config;
    // Used space is the total less what is free: 50 places with 12 free show as "38/50".
    SetCapacity(*this, "percap", "percapp", base->livingSpace - base->GetFreeLivingSpace(),
                base->livingSpace);
    SetCapacity(*this, "rescap", "rescapp", base->scientistsBusy, base->researchSpace);
    SetCapacity(*this, "worcap", "worcapp", base->techniciansBusy, base->workshopSpace);
    SetCapacity(*this, "hancap", "hancapp", base->hangarSpace - base->GetFreeHangarSpace(),
                base->hangarSpace);
    SetCapacity(*this, "garcap", "garcapp", base->garageSpace - base->GetFreeGarageSpace(),
                base->garageSpace);
    SetCapacity(*this, "hoscap", "hoscapp", static_cast<int32_t>(base->wounded.size()), base->medicSpace);
    const auto soldiers = static_cast<int32_t>(base->soldiers.size());
    SetNumber(*this, "solnum", soldiers);
    SetNumber(*this, "scinum", base->scientists);
    SetNumber(*this, "engnum", base->technicians);
    const float ranges[] = {0.0f, config.radarRange1, config.radarRange2, config.radarRange3};
    // The radar strength is used as an index into the four ranges, so it is limited to 0 to 3; 0
    // stands for a range of 0 KM.
    const int32_t level = std::clamp(base->radarStrength, 0, 3);
    SetRight(*this, "radcha", str::Format("%d KM", static_cast<int32_t>(ranges[level])));
    SetNumber(*this, "defstr", base->defence);
    SetMoney(*this, "struc", base->GetBuildingUpkeep());
    const int32_t soldierWages = soldiers * config.soldierCost;
    const int32_t scientistWages = base->scientists * config.scientistCost;
    const int32_t engineerWages = base->technicians * config.technicianCost;
    // The total is the sum of the three amounts shown below it, so they are worked out once and
    // shared.
    SetMoney(*this, "wages", soldierWages + scientistWages + engineerWages);
    SetMoney(*this, "wagessol", soldierWages);
    SetMoney(*this, "wagessci", scientistWages);
    SetMoney(*this, "wageseng", engineerWages);
    SetMoney(*this, "vehic", base->GetVehicleUpkeep());
    SetMoney(*this, "vehichun", base->GetVehicleUpkeep(str("VEHICLE.WARDEN")));
    SetMoney(*this, "vehicsci", base->GetVehicleUpkeep(str(kRampart)));
    SetMoney(*this, "vehichyp", base->GetVehicleUpkeep(str(kBastion)));
    SetMoney(*this, "aircraft", base->GetAirplaneUpkeep());
    SetMoney(*this, "interceptors", base->GetAirplaneUpkeep(false));
    SetMoney(*this, "dropships", base->GetAirplaneUpkeep(true));
    SetMoney(*this, "totalmaintenance", base->GetMonthlyCost());
}

void BaseView::HideUnbuiltVehicleRows()
{
    const Corporation& corporation = GetGameShell().game.corporation;
    const struct
    {
        const char* item;
        const char* row;
        std::vector<const char*> below;
    } rows[] = {
        {kRampart, "vehicsci", {"vehichyp", "aircraft", "interceptors", "dropships", "totalmaintenance"}},
        {kBastion, "vehichyp", {"aircraft", "interceptors", "dropships", "totalmaintenance"}},
    };
    for (const auto& entry : rows)
    {
        // The row stays when the item is in production, and so do the positions below it.
        if (corporation.IsItemInProduction(str(entry.item)))
            continue;
        TWindow* row = FindChild(entry.row, kUnlimitedDepth);
        if (!row)
            continue;
        SetWindowFlag(row, kFlagVisible, false);
        for (const char* name : entry.below)
            MoveUp(*this, name, row->GetHeight());
    }
}

BaseView* CastToBaseView(TWindow* window)
{
    // The tag check comes first because static_cast itself does not test the window's type.
    return window && window->IsKindOf(BaseView::GetCreateFn()) ? static_cast<BaseView*>(window) : nullptr;
}

} // namespace Skarvelans
