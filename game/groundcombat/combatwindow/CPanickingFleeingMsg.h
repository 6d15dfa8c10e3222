#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The message window over the battle that tells the player, one soldier at a time, who panics, flees, goes
// berserk, bleeds or is struck by dread. Its screen script builds it with the text child "name" (a
// ScalingText) over the picture "namebg"; the player's side fills and times it. The window keeps the battle
// running beneath it, sets the picture just above the HUD, and a click, Enter or space cuts the message
// short.
class CPanickingFleeingMsg : public KW50::TWindow
{
public:
    // The type name screen scripts make it by, and the script, layer and window names of the message.
    static constexpr const char* kTypeName = "PanickingFleeingMsg";
    static constexpr const char* kScript = "scripts/panickingfleeingmsg.lua";
    static constexpr const char* kLayerName = "panickingFleeingMsgParent";
    static constexpr const char* kWindowName = "panickingFleeingMsg";
    static constexpr const char* kTextName = "name";
    static constexpr const char* kPictureName = "namebg";

    // The mouse dispatch is back to normal while the window lives.
    CPanickingFleeingMsg();
    ~CPanickingFleeingMsg() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Runs its update every 16 ms, takes its layer's keys and starts the clock.
    void Init(KW50::TWindowStyle& style) override;
    // Sets the picture just above the HUD.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // One frame of the battle on the engine clock; always true.
    bool Update() override;
    // Any button skips the message.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // Enter and space skip the message; the key is passed on all the same.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // The text of the child "name"; false, leaving it as it was, when the window has no such ScalingText.
    bool SetMessageText(const KW50::str& text);
    // The message shown ends now: the player's side goes on to the next soldier when a panic message or
    // the pause after it is up; the countdown ends in any case.
    static void SkipMessage();

    // The engine clock at the previous frame.
    uint32_t lastTickMs = 0;
};

} // namespace Skarvelans
