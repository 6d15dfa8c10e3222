/*
 * Turns a press, left or right, into an engine button press followed by clicks that come faster
 * while the button stays held. A press registers a message listener and an event watcher with the
 * window manager; update messages then reach AdvanceRepeat through the listener, and a release
 * ends the hold. On release both removals are merely queued in the game shell, so the held flag is
 * what stops the repeats at once.
 */
#include "game/widgets/RCButton.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/GameConfig.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/UpdateMessage.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The repeats never come faster than this, in seconds.
constexpr float kShortestRepeat = 0.1f;
constexpr char kRepeatCue[] = "Click";
} // namespace

RCButton::MessageListener::~MessageListener()
{
    // If the listener is deleted first, the button is left with null and its destructor skips the
    // second delete.
    if (button)
        button->listener = nullptr;
}

bool RCButton::MessageListener::OnMessage(TMessage* message)
{
    if (button && message && message->GetType() == UpdateMessage::kType)
        button->AdvanceRepeat(static_cast<UpdateMessage*>(message)->elapsed);
    return false;
}

RCButton::RCButton() : listener(new MessageListener(this)) {}

RCButton::~RCButton()
{
    TWindowManager* manager = GetWindowManager();
    if (listener)
    {
        // Windows are deleted outside the message delivery, so the listener can go at once; a removal
        // still queued for it must not reach it afterwards.
        listener->button = nullptr;
        // Drops every entry for this listener, since one right release queues its removal more
        // than once.
        std::erase_if(GetGameShell().deferredListenerRemovals,
                      [this](const GameShell::ListenerRemoval& removal)
                      { return removal.listener == listener; });
        if (manager)
            manager->RemoveMessageListener(listener);
        delete listener;
    }
    if (manager)
        manager->RemoveEventWatcher(this);
    ForgetDeferredWindow(this);
}

TWindow* RCButton::Create()
{
    return new RCButton;
}

TWindow::TTypeTag RCButton::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&RCButton::Create);
}

const char* RCButton::GetClassName() const
{
    return "RCButton";
}

bool RCButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool RCButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void RCButton::StartHolding()
{
    TWindowManager* manager = GetWindowManager();
    if (manager && listener)
    {
        // Registered once however often it is pressed.
        manager->RemoveMessageListener(listener);
        manager->AddMessageListener(listener);
        manager->AddEventWatcher(this);
    }
    held = true;
    repeatInterval = GetGameConfig().buttonRepeatTime;
    repeatRemaining = repeatInterval;
}

void RCButton::StopHolding()
{
    if (listener)
        GetGameShell().deferredListenerRemovals.push_back({listener, false});
    held = false;
}

bool RCButton::OnMouseDown(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    // While held, the button is also offered presses as a watcher; starting again for those would
    // reset the interval.
    if (manager && manager->IsOfferingToWatchers())
        return false;
    StartHolding();
    return TButton::OnMouseDown(point);
}

bool RCButton::OnMouseEvent(const TPoint& point, int32_t kind)
{
    if (kind == kButtonRightDown)
    {
        rightPressed = true;
        return OnMouseDown(point);
    }
    if (kind != kButtonRightUp)
        return false;
    StopHolding();
    const bool result = OnMouseUp(point);
    // Cleared after OnMouseUp and not during the watchers' pass, so whatever the release runs can
    // still ask for it.
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->IsOfferingToWatchers())
        rightPressed = false;
    return result;
}

bool RCButton::OnMouseUp(const TPoint& point)
{
    StopHolding();
    // Queued rather than removed here, because this can run while the manager is offering the
    // event to its watchers.
    GetGameShell().deferredWatcherRemovals.push_back(this);
    TWindowManager* manager = GetWindowManager();
    if (manager && manager->IsOfferingToWatchers())
        return false;
    return TButton::OnMouseUp(point);
}

void RCButton::AdvanceRepeat(float elapsed)
{
    // A listener whose removal is still queued hears nothing more once the button is let go.
    if (!held)
        return;
    repeatRemaining -= elapsed;
    const GameConfig& config = GetGameConfig();
    // Adding the new interval keeps the overshoot: with 0.5 s left, an interval of 0.5 and an
    // acceleration of 0.8, a frame of 0.6 s leaves -0.1, so the interval becomes 0.4, 0.3 s remain
    // and one click runs. A long frame can click several times, and the positive shortest interval
    // makes the loop end.
    while (repeatRemaining <= 0.0f)
    {
        repeatInterval = std::max(repeatInterval * config.buttonRepeatAcceleration, kShortestRepeat);
        repeatRemaining += repeatInterval;
        PlayShellCue(str(kRepeatCue), kCueStart);
        Click();
    }
}

} // namespace Skarvelans
