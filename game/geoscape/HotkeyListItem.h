#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/widgets/ScalingText.h"

#include <cstdint>

namespace Skarvelans
{

// A row of the options window's hot-key list: the action's label on the left and its key on the right.
// A click on the key starts a capture: the next key pressed (with the modifiers held) becomes the binding
// and is written to the player's configuration, Escape unbinds it. One row captures at a time; while it
// does, the shell hands every key press to the windows as a keyboard message only.
class HotkeyListItem : public KW50::TWindow
{
public:
    // The key text's click starts its row's capture.
    class ClickAction : public ScalingText::Action
    {
    public:
        explicit ClickAction(HotkeyListItem& row) : m_row(row) {}
        void Execute() override { m_row.StartListening(); }

    private:
        HotkeyListItem& m_row;
    };

    HotkeyListItem();
    // Ends a running capture: the keyboard goes back to the shell.
    ~HotkeyListItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Names the row after the action and builds its label and key text in the row's size: black in the
    // main menu's options, white in the game's.
    void SetBinding(const KW50::str& name, int32_t key, bool shift, bool ctrl, bool alt);
    // Ends another row's capture unchanged and starts this row's: the key text shows "???".
    void StartListening();
    // During this row's capture: takes a key press (a keyboard message) as described above; true when
    // the message was one. Modifier keys alone and keys without a printable name leave the capture on.
    bool OnMessage(KW50::TMessage* message) override;

    const HotkeyBinding& GetBinding() const { return m_binding; }
    bool IsListening() const;
    // The row whose capture runs, or null.
    static HotkeyListItem* GetListeningRow();

private:
    // The window manager's listener of a running capture; it forwards to its row. The manager owns it
    // while it is registered (it deletes registered listeners at shutdown, before the windows).
    class CaptureListener : public KW50::TMessageListener
    {
    public:
        explicit CaptureListener(HotkeyListItem& row) : m_row(row) {}
        bool OnMessage(KW50::TMessage* message) override { return m_row.OnMessage(message); }

    private:
        HotkeyListItem& m_row;
    };

    // Stops listening; restore shows the binding again in the key text.
    void EndListening(bool restore);
    void ShowKeyText(const KW50::str& text);

    HotkeyBinding m_binding;
    ClickAction m_clickAction{*this};
    CaptureListener* m_listener = nullptr;
};

// The text of a binding: the key's display name ("Space" for " "), after "Ctrl + ", "Alt + " and
// "Shift + " for the modifiers held, in that order.
KW50::str HotkeyDisplayText(const HotkeyBinding& binding);

} // namespace Skarvelans
