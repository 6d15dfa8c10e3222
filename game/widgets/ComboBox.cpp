/*
 * Runs a drop-down whose panel really moves: opening takes it out of the combo box and hangs it
 * under the top modal window, and closing puts it back. ToggleDropDown serves the button, presses
 * on the label and list selections alike, and reads the panel's visibility to choose the
 * direction. Two statics shared by all combo boxes name the one open box and its panel; they are
 * set together and cleared together. Each box also watches the manager's mouse presses, so that a
 * press elsewhere can close it.
 */
#include "game/widgets/ComboBox.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A disabled entry's text is drawn at this part of the list's alpha.
constexpr float kDisabledEntryAlpha = 0.5f;

} // namespace

ComboBox* ComboBox::s_openComboBox = nullptr;
TWindow* ComboBox::s_openPanel = nullptr;

void ComboBox::ButtonAction::Execute(TButton*)
{
    m_box->ToggleDropDown();
}

ComboBox::ComboBox()
{
    // The destructor must take this registration back, or the manager would keep a pointer to a
    // dead box.
    if (TWindowManager* manager = GetWindowManager())
        manager->AddEventWatcher(this);
}

ComboBox::~ComboBox()
{
    if (s_openComboBox == this)
    {
        // While open, the panel hangs under the modal window; it is put back so that it does not
        // stay there after its box is gone.
        if (TWindow* panel = s_openPanel)
        {
            panel->SetVisible(false);
            PutPanelBack(panel);
        }
        s_openComboBox = nullptr;
        s_openPanel = nullptr;
    }
    if (TWindowManager* manager = GetWindowManager())
        manager->RemoveEventWatcher(this);
}

TWindow* ComboBox::Create()
{
    return new ComboBox;
}

TWindow::TTypeTag ComboBox::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ComboBox::Create);
}

const char* ComboBox::GetClassName() const
{
    return "ComboBox";
}

bool ComboBox::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ComboBox::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ComboBox::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    TWindow* button = FindChild(str(kButtonName), kUnlimitedDepth);
    TWindow* label = FindChild(str(kLabelName), kUnlimitedDepth);
    m_button = button && button->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(button) : nullptr;
    m_label = label && label->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(label) : nullptr;
    // The panel must not be the combo box itself, because opening would then pull the whole box
    // out of its parent.
    m_list = CastToListControl(FindChild(str(kListName), kUnlimitedDepth));
    // The panel is the list's parent, which must lie inside the combo box.
    if (!IsComplete() || !m_list->GetParent() || m_list->GetParent() == this)
    {
        LogWrite(
            str::Format("ERROR: ComboBox '%s' needs a \"%s\" button, a \"%s\" text and a \"%s\" list inside "
                        "a panel; it stays inert",
                        GetName().CStr(), kButtonName, kLabelName, kListName));
        // All three are dropped even if only one part was missing, so the other methods return
        // early instead of working on half a box.
        m_button = nullptr;
        m_label = nullptr;
        m_list = nullptr;
        return;
    }
    m_button->SetAction(new ButtonAction(this));
    m_list->SetListener(this);
    GetPanel()->SetVisible(false);
}

TWindow* ComboBox::GetPanel() const
{
    return m_list ? m_list->GetParent() : nullptr;
}

bool ComboBox::IsOpen() const
{
    return s_openComboBox == this;
}

void ComboBox::AddItem(const str& text, const str& name, bool wrap, bool translate, bool enabled)
{
    if (!IsComplete())
        return;
    TColor colour = m_list->GetFontColour();
    if (!enabled)
        colour.a *= kDisabledEntryAlpha;
    m_list->AddItem(ListControl::kUnset, text, name, wrap, translate, false, &colour, !enabled,
                    ListControl::kUnset);
}

void ComboBox::SetItemEnabled(const str& name, bool enabled)
{
    if (IsComplete())
        m_list->SetItemEnabled(name, enabled);
}

void ComboBox::SelectItem(const str& name)
{
    if (!IsComplete())
        return;
    // With the listener set aside, a selection made by code is not reported to the owner.
    SelectionListener* listener = m_listener;
    m_listener = nullptr;
    // The list's report toggles the drop-down once and this call toggles it back.
    m_list->SelectItem(name);
    OnSelectionChanged(name, m_list);
    m_listener = listener;
}

void ComboBox::Clear()
{
    if (!IsComplete())
        return;
    // Detached during the clearing, so that no report from the list can reach OnSelectionChanged
    // and toggle the drop-down.
    m_list->SetListener(nullptr);
    m_list->Clear();
    m_list->SetListener(this);
    m_label->SetText(str());
    m_selectedName = str();
}

void ComboBox::OnSelectionChanged(const str& name, ListControl*)
{
    if (!IsComplete())
        return;
    m_selectedName = name;
    TWindow* entry = m_list->FindChild(name, kUnlimitedDepth);
    if (entry && entry->IsKindOf(TText::GetCreateFn()))
        m_label->SetText(static_cast<TText*>(entry)->GetText());
    else
        m_label->SetText(name);
    // After a click in the open list this closes it. The listener is told last, when the name, the
    // label and the panel are already up to date.
    ToggleDropDown();
    if (m_listener)
        m_listener->OnSelectionChanged(m_selectedName, this);
}

void ComboBox::ToggleDropDown()
{
    TWindow* panel = GetPanel();
    if (!IsComplete() || !panel)
        return;
    const bool opening = !(panel->GetFlags() & kFlagVisible);
    panel->SetVisible(opening);
    if (opening)
        Open(panel);
    else
        PutPanelBack(panel);
}

// The place within the home window and the height are saved for PutPanelBack. The screen rectangle
// is read before the panel is detached, since it depends on the parent. Without a top modal window
// or a home the panel is hidden again and nothing is recorded.
void ComboBox::Open(TWindow* panel)
{
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    TWindow* home = panel->GetParent();
    if (!top || !home)
    {
        panel->SetVisible(false);
        return;
    }
    // One drop-down is open at a time.
    if (s_openComboBox && s_openComboBox != this)
        CloseDropDown();
    m_savedX = panel->GetRect().left;
    m_savedY = panel->GetRect().top;
    m_savedHeight = panel->GetHeight();
    const TRect screen = panel->GetScreenRectCopy();
    m_panelHome = home;
    home->RemoveChild(panel);
    top->AddChild(panel, false);
    TPoint at(screen.left, screen.top);
    top->ScreenToClient(at);
    panel->SetPositionAt(at);
    panel->Reorder(kReorderToFront);

    const TRect root = manager->GetRootRect();
    const int32_t screenHeight = root.bottom - root.top;
    if (screen.bottom > screenHeight)
    {
        // On a screen 768 high with the panel's top at 600 there is room for 168. An extent of 120
        // fits, so the panel is made 168 high; an extent of 300 does not, so the panel becomes 300
        // high and, with the button's top at 570, starts at 270.
        const int32_t extent = m_list->GetExtent();
        if (extent < screenHeight - screen.top)
        {
            panel->SetSize(panel->GetWidth(), screenHeight - screen.top);
        }
        else
        {
            // Upwards, ending at the button's top edge.
            panel->SetSize(panel->GetWidth(), extent);
            TPoint above(0, 0);
            m_button->ClientToScreen(above);
            above.y -= extent;
            top->ScreenToClient(above);
            panel->SetPositionAt(above);
        }
    }
    s_openPanel = panel;
    s_openComboBox = this;
}

// A null m_panelHome means the panel was not moved, so only the statics and the button's toggle
// are reset. The width needs no restoring because Open keeps it.
void ComboBox::PutPanelBack(TWindow* panel)
{
    if (m_panelHome)
    {
        if (TWindow* parent = panel->GetParent())
            parent->RemoveChild(panel);
        m_panelHome->AddChild(panel, false);
        panel->SetSize(panel->GetWidth(), m_savedHeight);
        panel->SetPosition(m_savedX, m_savedY);
        m_panelHome = nullptr;
    }
    if (s_openComboBox == this)
    {
        s_openPanel = nullptr;
        s_openComboBox = nullptr;
    }
    if (m_button)
        m_button->SetToggleState(false);
}

void ComboBox::CloseDropDown()
{
    ComboBox* box = s_openComboBox;
    if (!box)
        return;
    if (TWindow* panel = box->GetPanel())
        panel->SetVisible(false);
    if (s_openPanel)
        box->PutPanelBack(s_openPanel);
    s_openComboBox = nullptr;
    s_openPanel = nullptr;
}

// An open list can be destroyed with the modal window it hangs under, before its own box.
// Forgetting the list, the home and the statics keeps later calls and the destructor from using
// them; the panel is not moved back.
void ComboBox::OnListDestroyed(const ListControl* list)
{
    if (!s_openComboBox || s_openComboBox->m_list != list)
        return;
    s_openComboBox->m_list = nullptr;
    s_openComboBox->m_panelHome = nullptr;
    s_openComboBox = nullptr;
    s_openPanel = nullptr;
}

bool ComboBox::OnMouseDown(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    const bool watching = manager && manager->IsOfferingToWatchers();
    if (!watching)
        return false;
    if (!IsComplete() || !IsShown())
        return true;
    // A press inside another box's open panel is left to that panel, even where it covers this
    // box.
    TWindow* panel = GetPanel();
    if (s_openPanel && s_openPanel != panel && s_openPanel->GetScreenRectCopy().Contains(point))
        return false;
    // Every combo box sees every press: one on a layer beneath a modal dialog must not open through the
    // dialog above it.
    const bool onTopLayer = FindModalAncestor() == manager->GetTopModal();
    // The button's area is excluded because ButtonAction already toggles for it, and a second
    // toggle would undo the first. A press inside the open list is left to the list's selection
    // report.
    if (onTopLayer && m_label->GetScreenRectCopy().Contains(point) &&
        !m_button->GetScreenRectCopy().Contains(point))
        ToggleDropDown();
    else if (panel && (panel->GetFlags() & kFlagVisible) && !GetScreenRectCopy().Contains(point) &&
             !m_list->GetScreenRectCopy().Contains(point))
        ToggleDropDown();
    return true;
}

} // namespace Skarvelans
