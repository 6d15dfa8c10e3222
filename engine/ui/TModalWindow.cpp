/*
 * Gives a modal layer its keyboard, focus and message handling. Hot keys are looked up in a map of
 * normalised labels, while Enter and Escape search the layer for its default and cancel buttons;
 * both routes press buttons through the functions registered with SetButtonKind. Messages can
 * close a layer by name or open a link. The layer also keeps its focus child, its tracked windows,
 * the windows that cover it and a list of tasks.
 */
#include "engine/ui/TModalWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowSpider.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace KW50
{

namespace
{

const char kAnyModifiers[] = "@";
const char kShiftWord[] = "shift-";
const char kCtrlWord[] = "ctrl-";
const char kControlWord[] = "control-";
const char kAltWord[] = "alt-";
const char kLinkPrefix[] = "http=";

constexpr uint32_t kAsciiLimit = 0x80;

int32_t LengthOf(const char* word)
{
    return str(word).Length();
}

bool Contains(const str& text, const char* word)
{
    return text.Find(str(word)) >= 0;
}

bool BeginsWith(const str& text, const char* word)
{
    return text.Find(str(word), TStrFlags(kStrAnchored), 0) == 0;
}

// --- How a modal window presses buttons ---
// Hot keys and Enter/Escape reach buttons only through these three functions, which the button class
// serves (SetButtonKind): its kind, its click, and its command.
TWindow::TTypeTag g_buttonKind = nullptr;
TModalWindow::TButtonClick g_buttonClick = nullptr;
TModalWindow::TButtonCommand g_buttonCommand = nullptr;

bool IsButton(const TWindow* window)
{
    // Until a kind is registered no window counts as a button, so searches find none and hot keys
    // only log an error.
    return g_buttonKind && window->IsKindOf(g_buttonKind);
}

void ClickButton(TWindow* button)
{
    if (g_buttonClick)
        g_buttonClick(button);
}

bool RunButtonCommand(TWindow* button)
{
    // Without a registered command this is false, and OnChar goes on to send the default action.
    return g_buttonCommand && g_buttonCommand(button);
}

// Finds the shown default and cancel buttons of a layer; a later one replaces an earlier one.
class FindDefault : public TWindowSpider
{
public:
    bool Visit(TWindow* window) override
    {
        if (IsButton(window) && window->IsShown())
        {
            if (window->GetFlags() & TWindow::kFlagDefault)
                m_default = window;
            if (window->GetFlags() & TWindow::kFlagCancel)
                m_cancel = window;
        }
        // With both buttons known there is no reason to search below this window.
        if (m_default && m_cancel)
            return false;
        window->ApplySpider(this, false);
        return true;
    }
    TWindow* GetDefault() const { return m_default; }
    TWindow* GetCancel() const { return m_cancel; }

private:
    TWindow* m_default = nullptr;
    TWindow* m_cancel = nullptr;
};

} // namespace

TModalWindow::TModalWindow() : m_clock(TClock::Create())
{
    AddFixedFlags(kFlagModal);
}

TModalWindow::~TModalWindow()
{
    // Scripts waiting on the layer learn by its serial text that it closed.
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(new TMessage(TMessage::kModalClosed, GetSerialText()));
}

TWindow::TTypeTag TModalWindow::GetCreateFn()
{
    // The function's own address serves as the class tag that IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&TModalWindow::GetCreateFn);
}

// Brings the modifiers into the fixed order shift, ctrl, alt, so that labels match however they
// were written. "Alt-Shift-F5" is lowered, both words are found, 6 + 4 characters are skipped, and
// the result is "shift-alt-f5". AddHotKey and OnKeyDown must both use this, or stored and pressed
// labels would not meet.
str TModalWindow::NormaliseHotKeyLabel(const str& label)
{
    str lower = label;
    lower.ToLower();
    str result;
    int32_t skip = 0;
    // The length test keeps a label of just "@" as the key itself instead of a prefix with no key
    // after it.
    if (lower.Length() > 1 && BeginsWith(lower, kAnyModifiers))
    {
        result += str(kAnyModifiers);
        skip = LengthOf(kAnyModifiers);
    }
    else
    {
        if (Contains(lower, kShiftWord))
        {
            result += str(kShiftWord);
            skip += LengthOf(kShiftWord);
        }
        if (Contains(lower, kControlWord))
        {
            result += str(kCtrlWord);
            // Skips the long word although the short one was written: "Control-F5" loses 8
            // characters and becomes "ctrl-f5", the same as "Ctrl-F5".
            skip += LengthOf(kControlWord);
        }
        else if (Contains(lower, kCtrlWord))
        {
            result += str(kCtrlWord);
            skip += LengthOf(kCtrlWord);
        }
        if (Contains(lower, kAltWord))
        {
            result += str(kAltWord);
            skip += LengthOf(kAltWord);
        }
    }
    str key = lower.Substr(skip);
    // Only a single ASCII character goes through toupper, which is not defined for arbitrary
    // larger codes; longer key names stay in lower case.
    if (key.Length() == 1 && key.CharAt(0) < kAsciiLimit)
        result += str(std::toupper(static_cast<int>(key.CharAt(0))));
    else
        result += key;
    return result;
}

void TModalWindow::SetButtonKind(TTypeTag kind, TButtonClick click, TButtonCommand command)
{
    g_buttonKind = kind;
    // Clearing the kind drops both functions too, so neither can be called without a kind to check
    // against.
    g_buttonClick = kind ? click : nullptr;
    g_buttonCommand = kind ? command : nullptr;
}

const char* TModalWindow::GetClassName() const
{
    return "TModalWindow";
}

bool TModalWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TModalWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool TModalWindow::Reset()
{
    m_clock->Start();
    return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style)
{
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message)
{
    const str& name = message->GetName();
    if (message->GetType() == TMessage::kCloseWindow)
    {
        // A close message without a name says no layer to pop, so it is left unhandled.
        if (name.IsEmpty())
            return false;
        if (TWindowManager* manager = GetWindowManager())
            manager->DoPopModal(name);
        return true;
    }
    if (!BeginsWith(name, kLinkPrefix))
        return false;
    // Cuts the five characters of "http=", so only what follows the prefix is opened. A bare
    // prefix opens nothing but still counts as handled.
    str link = name.Substr(LengthOf(kLinkPrefix));
    if (link.IsNotEmpty())
    {
        if (TPlatform* platform = TPlatform::Get())
            platform->OpenUrl(link);
    }
    return true;
}

bool TModalWindow::OnMouseDown(const TPoint&)
{
    TWindowManager* manager = GetWindowManager();
    // The click is claimed only when it really moves the focus; with the focus child already
    // focused it is reported as unhandled.
    if (!m_focusChild || !manager || manager->GetFocus() == m_focusChild)
        return false;
    manager->SetFocus(m_focusChild);
    return true;
}

bool TModalWindow::OnChar(const str& character)
{
    // An empty text is read as code 0, so its first character is never asked for.
    const uint32_t code = character.IsEmpty() ? 0 : character.CharAt(0);
    if (code != kKeyEnter && code != kKeyEscape)
        return false;
    // Owned here because the early return after a button's command must delete the message unsent.
    auto message = std::make_unique<TMessage>(TMessage::kDefaultAction);
    FindDefault buttons;
    ApplySpider(&buttons, false);
    TWindow* button = code == kKeyEnter ? buttons.GetDefault() : buttons.GetCancel();
    // A command that detached its button (closing the layer, say) ends the matter; otherwise the
    // focus window hears of the default action as well.
    if (button && RunButtonCommand(button))
        return true;
    TWindowManager* manager = GetWindowManager();
    // Without a focus window the message starts at the layer itself.
    TWindow* target = manager && manager->GetFocus() ? manager->GetFocus() : this;
    // The release gives up ownership, so the message must not be used after this call.
    target->SendMessageUp(message.release());
    return true;
}

bool TModalWindow::OnKeyDown(int8_t key, int32_t modifiers)
{
    // Builds the label of the exact combination in the order NormaliseHotKeyLabel uses.
    str pressed;
    if (modifiers & kModShift)
        pressed += str(kShiftWord);
    if (modifiers & kModControl)
        pressed += str(kCtrlWord);
    if (modifiers & kModAlt)
        pressed += str(kAltWord);
    const str keyName = GetKeyName(key);
    auto found = m_hotKeys.find(NormaliseHotKeyLabel(pressed + keyName));
    // The exact combination is tried first, so it wins over a label for any modifiers. With only
    // "@F5" bound, ctrl and a key named F5 miss as "ctrl-f5" and then match "@f5".
    if (found == m_hotKeys.end())
        found = m_hotKeys.find(NormaliseHotKeyLabel(str(kAnyModifiers) + keyName));
    if (found == m_hotKeys.end())
        return false;
    const str buttonName = found->second;
    TWindow* button = FindChild(buttonName, kUnlimitedDepth);
    if (button && IsButton(button))
        ClickButton(button);
    else
        LogWrite(str::Format("ERROR: Hot key button not found. Button:'%s'", buttonName.CStr()));
    // Reached also when the button was missing: a bound hot key counts as handled either way.
    SetSwallowNextChar(true);
    return true;
}

void TModalWindow::OnGainFocus(TWindow*)
{
    if (!m_focusChild)
        return;
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(m_focusChild);
}

void TModalWindow::AddHotKey(const str& label, const str& buttonName)
{
    const str key = NormaliseHotKeyLabel(label);
    // An empty button name unbinds the label; any other name replaces an earlier binding of it.
    if (buttonName.IsEmpty())
        m_hotKeys.erase(key);
    else
        m_hotKeys[key] = buttonName;
}

void TModalWindow::SetFocusChild(TWindow* window)
{
    m_focusChild = window;
    TWindowManager* manager = GetWindowManager();
    // If the layer itself has the focus, it moves on to the new child at once. Otherwise the focus
    // stays where it is, and the child gets it in OnGainFocus or OnMouseDown.
    if (manager && manager->GetFocus() == this)
        manager->SetFocus(window);
}

void TModalWindow::AddTracked(TWindow* window)
{
    // Keeps each window in the list once, so the single erase in RemoveTracked is enough to forget
    // it.
    if (!IsTracked(window))
        m_trackedWindows.push_back(window);
}

void TModalWindow::RemoveTracked(TWindow* window)
{
    auto found = std::find(m_trackedWindows.begin(), m_trackedWindows.end(), window);
    if (found == m_trackedWindows.end())
        return;
    m_trackedWindows.erase(found);
    // Set only when an entry was really removed, not for a window that was never tracked.
    m_trackingChanged = true;
}

bool TModalWindow::IsTracked(const TWindow* window) const
{
    return std::find(m_trackedWindows.begin(), m_trackedWindows.end(), window) != m_trackedWindows.end();
}

// The layer is opaque as long as at least one window covers it. With two covering windows, taking
// one away keeps the flag, and taking the second away clears it.
void TModalWindow::UpdateCover(TWindow* window, bool covering)
{
    if (covering)
        m_coverWindows.insert(window);
    else
        m_coverWindows.erase(window);
    const uint32_t flags = GetFlags();
    const uint32_t wanted = m_coverWindows.empty() ? (flags & ~kFlagOpaque) : (flags | kFlagOpaque);
    // Flags are written only when the opaque bit changes, so repeated reports from a window cause
    // no SetFlags call.
    if (wanted != flags)
        SetFlags(wanted);
}

void TModalWindow::AddTask(TTask* task)
{
    m_tasks.Add(task);
}

void TModalWindow::RunTasks(int32_t phase)
{
    m_tasks.Update(phase);
}

void TModalWindow::ClearTasks()
{
    m_tasks.Clear();
}

} // namespace KW50
