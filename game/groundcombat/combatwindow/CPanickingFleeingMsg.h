#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// The message window over the battle that tells the player, one soldier at a time, who panics, flees, goes
// berserk, bleeds or is struck by dread. Its screen script builds it with the text child "name" (a
// ScalingText) over the picture "namebg"; the player's side fills and times it. So far a plain window;
// the windows over the running battle give it its own frame work.
class CPanickingFleeingMsg : public KW50::TWindow
{
public:
    // The type name screen scripts make it by, and the script, layer and window names of the message.
    static constexpr const char* kTypeName = "PanickingFleeingMsg";
    static constexpr const char* kScript = "scripts/panickingfleeingmsg.lua";
    static constexpr const char* kLayerName = "panickingFleeingMsgParent";
    static constexpr const char* kWindowName = "panickingFleeingMsg";
    static constexpr const char* kTextName = "name";

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // The text of the child "name"; false, leaving it as it was, when the window has no such ScalingText.
    bool SetMessageText(const KW50::str& text);
};

} // namespace Skarvelans
