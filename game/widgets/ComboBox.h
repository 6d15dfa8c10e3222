#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindow.h"
#include "game/widgets/ListControl.h"

#include <cstdint>

namespace KW50
{
class TText;
}

namespace Skarvelans
{

// The game's drop-down selector, put together from its description's children: a button
// "combobutton", a text "textlabel" that shows the chosen entry and a list "listcontrol" whose parent is
// the drop-down panel. Opening lifts the panel into the top modal window so that it lies above
// everything; closing puts it back. At most one combo box is open in the whole program. The combo box
// watches every mouse press of the screen, so that a press outside closes it.
class ComboBox : public KW50::TWindow, public ListControl::SelectionListener
{
public:
    // Told about the player's choices; not owned by the combo box.
    class SelectionListener
    {
    public:
        virtual ~SelectionListener() = default;
        virtual void OnSelectionChanged(const KW50::str& name, ComboBox* box) = 0;
    };
    // The button's click toggles the drop-down.
    class ButtonAction : public KW50::TButton::Action
    {
    public:
        explicit ButtonAction(ComboBox* box) : m_box(box) {}
        void Execute(KW50::TButton* button) override;

    private:
        ComboBox* m_box;
    };

    static constexpr const char* kButtonName = "combobutton";
    static constexpr const char* kLabelName = "textlabel";
    static constexpr const char* kListName = "listcontrol";

    // Watches the mouse from here on.
    ComboBox();
    // An open drop-down is closed first, so its panel goes with the combo box.
    ~ComboBox() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Finds the three children, gives the button its action, listens to the list and hides the panel.
    // Without one of them it logs and stays inert.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Seen for every press while the window manager offers it to its watchers: a press on the label
    // toggles, a press outside the combo box and its list closes; a press inside another combo box's open
    // panel is left alone.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // From the list: the entry is chosen, the drop-down toggled and the listener told.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;

    // An entry centred in the list's font; a disabled one is drawn at half alpha and cannot be chosen.
    void AddItem(const KW50::str& text, const KW50::str& name, bool wrap, bool translate, bool enabled);
    void SetItemEnabled(const KW50::str& name, bool enabled);
    // Shows the entry without telling the listener; the drop-down stays as it was.
    void SelectItem(const KW50::str& name);
    // Empties the list and the label.
    void Clear();
    void ToggleDropDown();
    // Closes the open combo box's drop-down; nothing when none is open.
    static void CloseDropDown();

    static ComboBox* GetOpenComboBox() { return s_openComboBox; }
    static KW50::TWindow* GetOpenPanel() { return s_openPanel; }
    // Called by a dying list: the open drop-down's panel is going, so the records are cleared and its
    // combo box stays inert.
    static void OnListDestroyed(const ListControl* list);

    void SetListener(SelectionListener* listener) { m_listener = listener; }
    SelectionListener* GetListener() const { return m_listener; }
    const KW50::str& GetSelectedName() const { return m_selectedName; }
    KW50::TButton* GetButton() const { return m_button; }
    KW50::TText* GetLabel() const { return m_label; }
    ListControl* GetList() const { return m_list; }
    // The list's parent, or null for an inert combo box.
    KW50::TWindow* GetPanel() const;
    bool IsOpen() const;

private:
    bool IsComplete() const { return m_button && m_label && m_list; }
    void Open(KW50::TWindow* panel);
    // Puts the lifted panel back where it came from, as it was, and forgets the records.
    void PutPanelBack(KW50::TWindow* panel);

    KW50::TButton* m_button = nullptr;
    KW50::TText* m_label = nullptr;
    ListControl* m_list = nullptr;
    KW50::str m_selectedName;
    SelectionListener* m_listener = nullptr;
    int32_t m_savedX = 0;
    int32_t m_savedY = 0;
    int32_t m_savedHeight = 0;
    // Where the panel lived before it was lifted.
    KW50::TWindow* m_panelHome = nullptr;

    static ComboBox* s_openComboBox;
    static KW50::TWindow* s_openPanel;
};

} // namespace Skarvelans
