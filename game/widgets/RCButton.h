#pragma once

#include "engine/ui/TButton.h"
#include "engine/ui/TMessageListener.h"

namespace Skarvelans
{

// A button that also takes the right mouse button and clicks again and again while it is held, faster
// and faster, so that a plus or minus button counts quickly. Its action can ask whether the right button
// pressed it. While held it watches every mouse event, so that a release anywhere stops the repeats.
class RCButton : public KW50::TButton
{
public:
    // Hears the frame updates while the button is held and repeats its click when one is due.
    class MessageListener : public KW50::TMessageListener
    {
    public:
        explicit MessageListener(RCButton* owner) : button(owner) {}
        // The window manager deletes the listeners still registered when it goes: the button forgets it.
        ~MessageListener() override;
        bool OnMessage(KW50::TMessage* message) override;

        // Cleared when the button goes.
        RCButton* button;
    };

    RCButton();
    // Takes the listener off the window manager and deletes it.
    ~RCButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseUp(const KW50::TPoint& point) override;

    // Counts the frame time down and clicks for every repeat that fell due in it.
    void AdvanceRepeat(float elapsed);

    bool rightPressed = false;
    // Seconds before the next repeat, and left until it.
    float repeatInterval = 0.0f;
    float repeatRemaining = 0.0f;
    // Null once the window manager deleted it.
    MessageListener* listener = nullptr;
    bool held = false;

private:
    void StartHolding();
    void StopHolding();
};

} // namespace Skarvelans
