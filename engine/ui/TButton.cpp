/*
 * Runs a clickable button that shows one picture layer per state. Init reads type, flags, sounds,
 * hit mask, pictures and Lua command from the style; after that, mouse events drive a visual state
 * packed with the type in m_state, and ShowState turns each state into a layer and a sound. A
 * release over a pressed button goes through Click to DoCommand, which runs the action and posts a
 * button-press message. DoCommand's answer, whether the action took the button out of the window
 * tree, decides how Click and OnMouseUp finish. The on/off state of toggle and radio buttons is
 * kept apart, in m_toggled.
 */
#include "engine/ui/TButton.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/sound/TSound.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowStyle.h"

#include <memory>

namespace KW50
{

namespace
{

// m_state holds the type in bits 0 to 3 and the visual state in bits 4 to 6: type 2 in state 1 is
// 0x12. A type above 15 or a state above 7 would lose its upper bits.
constexpr uint32_t kTypeMask = 0xf;
constexpr int kVisualShift = 4;
constexpr uint32_t kVisualMask = 0x7;

// Pictures of a push button: normal, pressed, rollover. Toggle and radio buttons add a fourth, since
// they show off, on, off-rollover and on-rollover.
constexpr int32_t kPushPictures = 3;
constexpr int32_t kTogglePictures = 4;

// A mask pixel whose red, green and blue are all at most this is outside the button.
constexpr uint32_t kMaskThreshold = 19;

const char kSoundInMemory[] = "?inmemory";
const char kImageNameFormat[] = "image%d";
const char kReturnValueGlobal[] = "gReturnValue";
const char kLuaActionPrefix[] = "LuaAction:";

TWindowScript* GetScript()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

// Takes ownership of the message: without a window manager it is deleted here, so callers can
// release their pointer in either case.
void Post(TMessage* message)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(message);
    else
        delete message;
}

// The name as a Lua long string. Ordinary names use the plain [[...]] form; a name that holds the
// closing bracket of that form gets a bracket level that it does not hold, so that no name can end the
// string early and run as Lua code.
str LuaLongString(const str& text)
{
    // The text followed by "]" also catches a name that ends in "]".
    const str closedText = text + str("]");
    // The level grows until the closing bracket no longer occurs: "a]]b" holds "]]" but not "]=]",
    // so it becomes [=[a]]b]=]. "x]" is tested as "x]]" and also gets one "=".
    str level;
    while (closedText.Find(str("]") + level + str("]")) >= 0)
        level += str("=");
    return str("[") + level + str("[") + text + str("]") + level + str("]");
}

// Clears the other buttons of a radio group. The group is the run of siblings (in the order they were
// added) from the last one carrying beginGroup at or before the button up to the next one carrying it.
class TRadioButtonSpider : public TWindowSpider
{
public:
    explicit TRadioButtonSpider(TButton* button) : m_button(button) {}

    bool Visit(TWindow* window) override
    {
        const bool beginsGroup = (window->GetFlags() & TWindow::kFlagBeginGroup) != 0;
        // The first pass remembers the latest group start and answers false at the button. With
        // siblings A (begins), B, C (begins), D and button B, it ends with A as the start; the
        // second pass then clears A, passes over B and stops at C.
        if (m_pass == 0)
        {
            if (beginsGroup)
                m_groupStart = window;
            return window != m_button;
        }
        if (!m_inGroup)
        {
            if (window != m_groupStart)
                return true;
            m_inGroup = true;
        }
        else if (beginsGroup)
        {
            return false;
        }
        // Turning a sibling off cannot start another group walk, because SetToggleState walks the
        // group only when switching on.
        if (window != m_button && window->IsKindOf(TButton::GetCreateFn()))
            static_cast<TButton*>(window)->SetToggleState(false);
        return true;
    }

    void NextPass() { m_pass = 1; }
    bool HasGroup() const { return m_groupStart != nullptr; }

private:
    TButton* m_button;
    int m_pass = 0;
    TWindow* m_groupStart = nullptr;
    bool m_inGroup = false;
};

} // namespace

// --- actions ---

TButton::LuaAction::LuaAction(TLuaFunction* command) : m_command(command) {}

TButton::LuaAction::~LuaAction()
{
    // The action owns the Lua function it was built with.
    delete m_command;
}

void TButton::LuaAction::Execute(TButton* button)
{
    // A button named "ok" sends "LuaAction:ok". GetButtonName is redefined before the command is
    // handed over, so inside the command it answers this button.
    auto* message = new TMessage(TMessage::kCommandOnly, str(kLuaActionPrefix) + button->GetName());
    TWindowManager* manager = GetWindowManager();
    if (!manager)
    {
        delete message;
        return;
    }
    // The command may ask which button ran it.
    if (TWindowScript* script = manager->GetScript())
        script->DoLuaString(str("function GetButtonName() return ") + LuaLongString(button->GetName()) +
                            str("; end;"));
    manager->OnScriptMessage(message, m_command);
}

// --- the button ---

TButton::TButton() : TLayeredWindow(kLayerCount)
{
    // Modal windows press buttons (hot keys, Enter and Escape) through these hooks.
    TModalWindow::SetButtonKind(GetCreateFn(), &TButton::ClickFromModal, &TButton::CommandFromModal);
}

TButton::~TButton()
{
    // Switches mouse tracking off if the button is destroyed while hovered or pressed.
    OnMouseLeave();
}

TWindow* TButton::Create()
{
    return new TButton;
}

TWindow::TTypeTag TButton::GetCreateFn()
{
    // The address of Create serves as the type's tag, so kinds are compared by pointer and not by
    // class name.
    return reinterpret_cast<TTypeTag>(&TButton::Create);
}

const char* TButton::GetClassName() const
{
    return "TButton";
}

bool TButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TLayeredWindow::IsKindOf(tag);
}

bool TButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TButton::ClickFromModal(TWindow* button)
{
    // The cast is unchecked: only windows of the kind registered in the constructor may be passed
    // to this hook and the next.
    static_cast<TButton*>(button)->Click();
}

bool TButton::CommandFromModal(TWindow* button)
{
    return static_cast<TButton*>(button)->DoCommand();
}

bool TButton::Reset()
{
    // Only the visual state goes back; m_toggled keeps its value.
    SetVisualState(kStateNormal);
    return true;
}

void TButton::Init(TWindowStyle& style)
{
    TLayeredWindow::Init(style);

    const str sound = style.GetString("sound", str());
    const str rolloverSound = style.GetString("rolloversound", str());
    const str mask = style.GetString("mask", str());
    // The type must be set before "on" and "graphics" are handled: SetToggleState and the picture
    // count both depend on it.
    SetType(style.GetInt("type", kPush));
    const auto scale = static_cast<float>(style.GetNumber("scale", 1.0));

    uint32_t flags = 0;
    if (style.GetBool("sendToParent", false))
        flags |= kFlagSendToParent;
    if (style.GetBool("beginGroup", false))
        flags |= kFlagBeginGroup;
    if (style.GetBool("close", false))
        flags |= kFlagClose;
    if (style.GetBool("default", false))
        flags |= kFlagDefault;
    if (style.GetBool("cancel", false))
        flags |= kFlagCancel;
    // Must come before the "on" value: a radio button that is switched on looks for beginGroup
    // flags, its own included.
    SetFlags(GetFlags() | flags);

    if (style.GetBool("on", false))
        SetToggleState(true);

    if (sound.IsNotEmpty())
        SetSound(kClickSound, sound);
    if (rolloverSound.IsNotEmpty())
        SetSound(kRolloverSound, rolloverSound);
    if (mask.IsNotEmpty())
        SetMask(GetTexture(mask));

    if (std::unique_ptr<TLuaTable> graphics{style.GetTable("graphics")})
    {
        const int32_t count = GetType() == kPush ? kPushPictures : kTogglePictures;
        int32_t pictureFlags = 0;
        if (style.GetBool("hflip", false))
            pictureFlags |= TImage::kFlipHorizontal;
        if (style.GetBool("vflip", false))
            pictureFlags |= TImage::kFlipVertical;
        const bool rotate = style.GetBool("rotate", false);
        // A layer without a picture of its own shows the nearest earlier one.
        TImage* latest = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            // The Lua table counts from 1, the layers from 0. With pictures at 1 and 3 only,
            // layers 0 and 1 share the first image and layer 2 gets its own; layers before the
            // first picture stay empty.
            const str name = graphics->GetString(static_cast<double>(i + 1), str());
            if (name.IsNotEmpty())
            {
                latest = new TImage(true);
                latest->SetName(str::Format(kImageNameFormat, i));
                latest->SetImageFlags(pictureFlags);
                latest->SetRotate(rotate);
                latest->SetImage(GetTexture(name), scale);
            }
            SelectLayer(i);
            if (latest)
                AddChild(latest, true);
        }
        FitToChildren();
    }

    // Without a command there is no action, and a click only posts the button-press message.
    if (TLuaFunction* command = style.GetFunction("command"))
        SetAction(new LuaAction(command));

    // Children added from now on (the description's label, say) show in every state.
    SelectLayer(kAllLayers);
}

void TButton::PostChildrenInit(TWindowStyle& style)
{
    TLayeredWindow::PostChildrenInit(style);
    // Init leaves all layers selected for the children that follow; this goes back to the single
    // layer of the normal state.
    SetVisualState(kStateNormal);
}

void TButton::SetAction(Action* action)
{
    // Takes ownership and deletes the action set before.
    m_action.reset(action);
}

void TButton::SetType(int32_t type)
{
    m_state = (m_state & ~kTypeMask) | (static_cast<uint32_t>(type) & kTypeMask);
}

int32_t TButton::GetType() const
{
    return static_cast<int32_t>(m_state & kTypeMask);
}

int32_t TButton::GetVisualState() const
{
    return static_cast<int32_t>((m_state >> kVisualShift) & kVisualMask);
}

void TButton::SetSound(int32_t index, const str& name)
{
    if (index < 0 || index >= kSoundSlots)
    {
        LogWrite(
            str::Format("ERROR: TButton[%s]::SetSound(%d): no such sound slot", GetName().CStr(), index));
        return;
    }
    // The option goes straight onto the name: "click.ogg" is loaded as "click.ogg?inmemory".
    m_sounds[index] = TSound::Load(name + str(kSoundInMemory), false);
}

const std::shared_ptr<TSound>& TButton::GetSound(int32_t index) const
{
    static const std::shared_ptr<TSound> kNoSound;
    return index >= 0 && index < kSoundSlots ? m_sounds[index] : kNoSound;
}

void TButton::SetMask(const std::shared_ptr<TTexture>& texture)
{
    // The old mask goes first, so a null texture or a failed lock leaves no mask and the whole
    // client rectangle counts as the button.
    m_maskPixels.clear();
    m_maskWidth = 0;
    m_maskHeight = 0;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch, TTexture::kLockReadOnly))
        return;
    const int32_t width = texture->GetWidth();
    const int32_t height = texture->GetHeight();
    if (width > 0 && height > 0)
    {
        m_maskPixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
        {
            // The pitch is counted in pixels, not bytes, since it advances a uint32_t pointer.
            // Rows are copied without their padding, which lets IsOutside index with y * width +
            // x.
            const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
            m_maskPixels.insert(m_maskPixels.end(), row, row + width);
        }
        m_maskWidth = width;
        m_maskHeight = height;
    }
    texture->Unlock();
}

void TButton::PlaySound(int32_t index)
{
    // A bad slot, an empty slot or a hidden button is silently ignored; ShowState relies on this
    // when it passes a state number as the slot.
    if (index < 0 || index >= kSoundSlots || !m_sounds[index] || !IsShown())
        return;
    m_sounds[index]->CreateInstance(false, 0.0f);
}

void TButton::SetVisualState(int32_t state)
{
    // The previous state must be read before it is overwritten. ShowState runs even when the state
    // is unchanged, which is how SetToggleState and Toggle refresh the picture after m_toggled
    // changes.
    const int32_t previous = GetVisualState();
    m_state = (m_state & ~(kVisualMask << kVisualShift)) |
              ((static_cast<uint32_t>(state) & kVisualMask) << kVisualShift);
    ShowState(state, previous);
}

void TButton::ShowState(int32_t state, int32_t previous)
{
    // Entering the rollover state plays the rollover sound, unless the button comes from a click.
    if (state != previous && state != kStatePressed && previous != kStateClicked)
        PlaySound(state);

    const int32_t toggled = m_toggled ? 1 : 0;
    switch (GetType())
    {
    case kPush:
        // The state number is the layer number here; other states, such as the one Click passes,
        // leave the current picture in place.
        if (state == kStateNormal || state == kStatePressed || state == kStateRollover)
            SelectLayer(state);
        break;
    case kToggle:
    case kRadio:
        // Pressing shows the picture of the state a click would lead to.
        if (state == kStateNormal)
            SelectLayer(toggled);
        else if (state == kStatePressed)
            SelectLayer(1 - toggled);
        else if (state == kStateRollover)
            SelectLayer(kStateRollover + toggled);
        break;
    default:
        break;
    }
}

void TButton::SetToggleState(bool on)
{
    TWindow* parent = GetParent();
    if (GetType() == kRadio && on && parent)
    {
        TRadioButtonSpider group(this);
        // The same spider makes both passes, since it carries the group start from the first to
        // the second. When no sibling at or before the button begins a group, no other button is
        // cleared.
        parent->ApplySpider(&group, true);
        if (group.HasGroup())
        {
            group.NextPass();
            parent->ApplySpider(&group, true);
        }
    }
    m_toggled = on;
    SetVisualState(GetVisualState());
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

void TButton::Toggle()
{
    // Leaves the other buttons of a group alone; Click uses it for toggle buttons and
    // SetToggleState for radio buttons.
    m_toggled = !m_toggled;
    SetVisualState(GetVisualState());
}

bool TButton::OnMouseMove(const TPoint& point)
{
    if (IsOutside(point))
        return false;
    // Only the normal state turns into rollover, so moving within the button while it is pressed
    // does not cancel the press.
    if (GetVisualState() != kStateNormal)
        return true;
    SetVisualState(kStateRollover);
    SetMouseTracking(true);
    return true;
}

bool TButton::OnMouseDown(const TPoint& point)
{
    // Tested before the state changes: coming from rollover, tracking is already on.
    if (GetVisualState() == kStateNormal)
        SetMouseTracking(true);
    SetVisualState(kStatePressed);
    // A press outside the button's shape resets it.
    IsOutside(point);
    return true;
}

bool TButton::OnMouseUp(const TPoint& point)
{
    // Dragging off the button resets it to normal, so a release there does nothing. Dragging back
    // in gives rollover, not pressed, so that release does not click either.
    if (GetVisualState() == kStateNormal)
        return true;
    if (IsOutside(point))
        return true;
    // When Click answers false it has already called OnMouseLeave, and setting rollover again
    // would leave the button highlighted.
    if (GetVisualState() == kStatePressed && !Click())
        return true;
    // The command may have hidden the button while leaving it in the tree.
    if (IsShown())
        SetVisualState(kStateRollover);
    else
        OnMouseLeave();
    return true;
}

bool TButton::OnMouseLeave()
{
    // Must be tested before the reset below, which makes the state normal.
    if (GetVisualState() != kStateNormal)
        SetMouseTracking(false);
    SetVisualState(kStateNormal);
    return true;
}

// Not a plain test: whenever it answers true it has also reset the button through OnMouseLeave.
bool TButton::IsOutside(const TPoint& point)
{
    TRect client;
    GetClientRect(client);
    if (!client.Contains(point))
    {
        OnMouseLeave();
        return true;
    }
    if (m_maskPixels.empty() || m_maskWidth <= 0 || m_maskHeight <= 0)
        return false;
    // Client pixels per mask pixel: a 50-pixel-wide mask over a client 100 wide gives a step of 2,
    // so an offset of 31 reads mask column 15.
    const double stepX = static_cast<double>(client.right - client.left) / m_maskWidth;
    const double stepY = static_cast<double>(client.bottom - client.top) / m_maskHeight;
    const auto mx = static_cast<int32_t>((point.x - client.left) / stepX);
    const auto my = static_cast<int32_t>((point.y - client.top) / stepY);
    if (mx < m_maskWidth && my < m_maskHeight)
    {
        const uint32_t pixel = m_maskPixels[static_cast<size_t>(my) * static_cast<size_t>(m_maskWidth) +
                                            static_cast<size_t>(mx)];
        const uint32_t red = (pixel >> 16) & 0xff;
        const uint32_t green = (pixel >> 8) & 0xff;
        const uint32_t blue = pixel & 0xff;
        // One channel above the threshold is enough: 0x001400 (green 20) is inside, 0x131313 (19
        // each) is outside. The top byte is not looked at.
        if (red > kMaskThreshold || green > kMaskThreshold || blue > kMaskThreshold)
            return false;
    }
    OnMouseLeave();
    return true;
}

bool TButton::Click()
{
    // The clicked state is only shown, not stored: m_state is untouched here.
    ShowState(kStateClicked, kStatePressed);
    PlaySound(kClickSound);
    // The command runs before the toggle state changes, so during DoCommand m_toggled still has
    // its value from before the click. The button is used again afterwards and must outlive the
    // call.
    const bool detached = DoCommand();
    if (!detached)
    {
        if (GetType() == kRadio)
            SetToggleState(true);
        else if (GetType() == kToggle)
            Toggle();
        TWindowManager* manager = GetWindowManager();
        TModalWindow* modal = FindModalAncestor();
        // True tells OnMouseUp that the button may go on as hovered. If the command opened another
        // modal window on top, the button is reset instead.
        if (manager && modal && modal == manager->GetTopModal())
            return true;
    }
    OnMouseLeave();
    return false;
}

bool TButton::DoCommand()
{
    TWindowManager* manager = GetWindowManager();
    const uint32_t flags = GetFlags();
    if (flags & kFlagClose)
    {
        if (TModalWindow* modal = FindModalAncestor())
        {
            // The close message is posted before the action runs, and the button's name becomes
            // the return value that scripts read.
            Post(new TMessage(TMessage::kCloseWindow, modal->GetSerialText()));
            if (TWindowScript* script = GetScript())
                script->SetGlobalString(kReturnValueGlobal, GetName());
        }
    }

    TWindow* target = GetParent();
    if (flags & kFlagSendToParent)
    {
        // The target is looked up before the action runs, as the action may change which modal
        // window is on top. It is null when there is no manager or no modal window.
        TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
        target = top ? top->GetParent() : nullptr;
    }
    // Held by a unique_ptr so that the paths that do not post it still free it.
    auto message = std::make_unique<TMessage>(TMessage::kButtonPress, GetName(), target);

    if (!m_action)
    {
        Post(message.release());
        return false;
    }
    m_action->Execute(this);
    // Without a window manager there is no tree to leave and no queue to post to.
    if (!manager)
        return false;

    // The action may have taken the button out of the window tree (by closing its screen, say).
    TWindow* root = manager->GetScreenWindow();
    // Still attached means that the chain of parents reaches the screen window.
    for (TWindow* w = GetParent(); w; w = w->GetParent())
    {
        if (w == root)
        {
            Post(message.release());
            return false;
        }
    }
    // A detached button's own parent is out of the tree too, so a message to it is dropped; with
    // sendToParent the target lies outside the button's modal window and the message is still
    // posted.
    if (flags & kFlagSendToParent)
        Post(message.release());
    return true;
}

} // namespace KW50
