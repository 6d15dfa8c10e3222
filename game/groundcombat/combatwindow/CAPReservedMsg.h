#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The short message over the battle that tells the player why a reserve of action points could not be
// made, or that a shot would use the points held back. Its screen script builds it, with the text child
// "name" over the picture "namebg", on a modal layer of its own; the text comes in the description's
// "msgText". The battlefield stays drawn beneath it; it closes itself after three seconds of battle time,
// on any mouse button, on Enter and on space.
class CAPReservedMsg : public KW50::TWindow
{
public:
    // The type name screen scripts make it by, its script, the layer and window names, and the field of the
    // description that carries the text.
    static constexpr const char* kTypeName = "APReservedMsg";
    static constexpr const char* kScript = "scripts/apreservedmsg.lua";
    static constexpr const char* kLayerName = "apReservedMsgWnd";
    static constexpr const char* kWindowName = "apReservedMsg";
    static constexpr const char* kTextField = "msgText";
    static constexpr float kShownSeconds = 3.0f;
    // No battle frame counts for more than this.
    static constexpr float kLongestFrameSeconds = 1.0f;

    // The battlefield stays drawn beneath the message.
    CAPReservedMsg();

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Takes the keyboard focus of its layer and runs its update every 16 ms.
    void Init(KW50::TWindowStyle& style) override;
    // Shows the description's text and sets the picture just above the HUD.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // One frame on the engine clock (Advance); false on the frame the window closes itself.
    bool Update() override;
    // Any button closes the message.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // Enter and space close it; the key is passed on.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // The frame at the clock's milliseconds: the frame's seconds (none on the first frame, at most a
    // second) count down; false when the time is up and the message closed.
    bool Advance(uint32_t nowMs);
    // Pops the message's layer.
    static void Close();

    // The clock at the previous frame, and whether there was one.
    uint32_t lastTickMs = 0;
    bool clockStarted = false;
    float timeLeft = kShownSeconds;
};

} // namespace Skarvelans
