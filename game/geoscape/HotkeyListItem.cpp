/*
 * Shows one hot-key binding and lets the player replace it by pressing a key. A click on the key
 * text runs StartListening, which registers a listener with the window manager; its messages come
 * back to the row's OnMessage, which stores the binding, ends the capture and writes the options.
 * All rows share g_listeningRow, so at most one captures at a time, and g_keyCaptureFlag is raised
 * and lowered together with it. EndListening is the one way out of a capture, whether it ends by a
 * key, by another row's click or by the row's destruction.
 */
#include "game/geoscape/HotkeyListItem.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/WriteOptions.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/AddChildAt.h"

#include <cctype>
#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kKeyTextName[] = "keyName";
constexpr char kListeningText[] = "???";
constexpr char kRowFont[] = "fonts/skarvelans.mvec";
constexpr char kMainMenuModal[] = "mainmenu";
constexpr char kSpaceName[] = " ";
constexpr char kSpaceText[] = "Space";
constexpr char kModifierJoin[] = " + ";
constexpr char kKeyWord[] = "key";
// Left and vertically centred; right-aligned and vertically centred.
constexpr int32_t kLabelFlags = 4;
constexpr int32_t kKeyTextFlags = 6;
constexpr int32_t kRowTextMargin = 2;
// Key names that do not begin with a printable character cannot be bound.
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kLastPrintable = 127;
// The main menu's options stand over the menu's dark picture, as the game's do over its screens: the rows
// are light in both.
const TColor kMenuRowColour(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kGameRowColour(1.0f, 1.0f, 1.0f, 1.0f);

// Set by StartListening and cleared by EndListening; it does not own the row.
HotkeyListItem* g_listeningRow = nullptr;

// A modifier's display name without its first "key", in any case ("ShiftKey" reads "Shift").
str ModifierName(int32_t key)
{
    std::string name = GetHotkeyDisplayName(key).CStr();
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lowercasing keeps the length, so a position found in the copy is valid in the name. For
    // "ShiftKey" it is 5, and the three characters from there are erased; sizeof counts the
    // terminator, hence the - 1.
    const size_t at = lower.find(kKeyWord);
    if (at != std::string::npos)
        name.erase(at, sizeof(kKeyWord) - 1);
    return str(name.c_str());
}

bool IsModifierKey(int32_t key)
{
    return key == kKeyShift || key == kKeyControl || key == kKeyAlt;
}

bool CanBeBound(int32_t key)
{
    const str name = GetHotkeyDisplayName(key);
    if (name.IsEmpty())
        return false;
    // Read as unsigned, since a byte above 127 could otherwise turn negative and the range test
    // would no longer mean what it says.
    const auto first = static_cast<unsigned char>(name.CStr()[0]);
    return first >= kFirstPrintable && first <= kLastPrintable;
}

} // namespace

str HotkeyDisplayText(const HotkeyBinding& binding)
{
    str text = GetHotkeyDisplayName(binding.key);
    if (text == str(kSpaceName))
        text = kSpaceText;
    // Each modifier is put in front of the text so far, so the last one added reads first: all
    // three with K give "Ctrl + Alt + Shift + K".
    if (binding.shift)
        text = ModifierName(kKeyShift) + kModifierJoin + text;
    if (binding.alt)
        text = ModifierName(kKeyAlt) + kModifierJoin + text;
    if (binding.ctrl)
        text = ModifierName(kKeyControl) + kModifierJoin + text;
    return text;
}

HotkeyListItem::HotkeyListItem() = default;

HotkeyListItem::~HotkeyListItem()
{
    // Otherwise g_listeningRow and the registered listener would keep referring to a destroyed
    // row, and the capture flag would stay up. The key text is not restored, as it goes away with
    // the row.
    if (IsListening())
        EndListening(false);
}

TWindow* HotkeyListItem::Create()
{
    return new HotkeyListItem;
}

TWindow::TTypeTag HotkeyListItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&HotkeyListItem::Create);
}

const char* HotkeyListItem::GetClassName() const
{
    return "HotkeyListItem";
}

bool HotkeyListItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool HotkeyListItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

HotkeyListItem* HotkeyListItem::GetListeningRow()
{
    return g_listeningRow;
}

bool HotkeyListItem::IsListening() const
{
    return g_listeningRow == this;
}

void HotkeyListItem::SetBinding(const str& name, int32_t key, bool shift, bool ctrl, bool alt)
{
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    const TColor& colour = top && top->GetName() == str(kMainMenuModal) ? kMenuRowColour : kGameRowColour;
    m_binding = HotkeyBinding{key, shift, ctrl, alt};
    // The name does three jobs: it is the label's localisation key, the row's window name, and
    // what OnMessage passes to FindHotkeyFunction to find the slot to store in.
    SetName(name);

    const int32_t half = GetWidth() / 2;
    const int32_t height = GetHeight();
    const int32_t textSize = height - kRowTextMargin;
    auto* label = new TText;
    label->Setup(FormatLocalizedText(name), half, height, kLabelFlags, str(kRowFont), textSize, colour);
    AddChildAt(*this, label, 0, 0, half, height);
    auto* keyText = new ScalingText;
    keyText->SetName(kKeyTextName);
    keyText->Setup(HotkeyDisplayText(m_binding), half, height, kKeyTextFlags, str(kRowFont), textSize, colour);
    keyText->SetAction(&m_clickAction);
    AddChildAt(*this, keyText, half, 0, half, height);
}

void HotkeyListItem::ShowKeyText(const str& text)
{
    if (TText* keyText = dynamic_cast<TText*>(FindChild(kKeyTextName, 1)))
        keyText->SetText(text);
}

// When called from OnMessage, the listener deleted here is the one that forwarded the message;
// afterwards it merely passes the result on and touches no member.
void HotkeyListItem::EndListening(bool restore)
{
    if (TWindowManager* manager = GetWindowManager(); manager && m_listener)
    {
        // Not registered any more: the manager deleted it at shutdown.
        if (manager->RemoveMessageListener(m_listener))
            delete m_listener;
    }
    m_listener = nullptr;
    g_listeningRow = nullptr;
    g_keyCaptureFlag = false;
    if (restore)
        ShowKeyText(HotkeyDisplayText(m_binding));
}

void HotkeyListItem::StartListening()
{
    // This may be the row itself, clicked again during its own capture. Ending first also clears
    // the flag and g_listeningRow, so both must be set after this call.
    if (g_listeningRow)
        g_listeningRow->EndListening(true);
    ShowKeyText(str(kListeningText));
    m_listener = new CaptureListener(*this);
    if (TWindowManager* manager = GetWindowManager())
        manager->AddMessageListener(m_listener);
    g_keyCaptureFlag = true;
    g_listeningRow = this;
}

bool HotkeyListItem::OnMessage(TMessage* message)
{
    if (!IsListening() || !message || message->GetType() != KeyboardMessage::kType)
        return false;
    const auto* press = static_cast<const KeyboardMessage*>(message);
    // The press is consumed but the capture goes on, so holding Ctrl and then pressing K binds K
    // with ctrl set.
    if (IsModifierKey(press->key))
        return true;
    // Tested before CanBeBound, so Escape unbinds whatever its display name is.
    if (press->key == kKeyEscape)
        m_binding = HotkeyBinding{};
    else if (!CanBeBound(press->key))
        return true;
    else
        m_binding = HotkeyBinding{press->key, press->shift, press->ctrl, press->alt};

    // An index of kHotkeyFunctionCount or above has no slot in the table, so only the row's own
    // binding changes.
    const int32_t action = FindHotkeyFunction(GetName());
    if (action < kHotkeyFunctionCount)
        GetGameConfig().keyBindings[action] = m_binding;
    // No restore is needed because the new binding is shown below. The configuration has to be
    // updated before WriteOptions for the new key to be saved.
    EndListening(false);
    WriteOptions();
    ShowKeyText(HotkeyDisplayText(m_binding));
    return true;
}

} // namespace Skarvelans
