#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICombatObject;

// The reaction-fire window over the battle: the units that decided to fire at a mover in their sight wait
// here, each once, and are fired one after another, each when the battlefield has come to rest; the window
// closes itself a second after the last shot. The battle keeps running beneath it.
class CReactionFireWnd : public KW50::TWindow
{
public:
    static constexpr const char* kTypeName = "ReactionFireMsg";
    // The seconds at rest, after the last shot, before the window closes.
    static constexpr float kCloseDelaySeconds = 1.0f;

    // The mouse dispatch is back to normal while the window lives.
    CReactionFireWnd();
    ~CReactionFireWnd() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Runs its update every 16 ms.
    void Init(KW50::TWindowStyle& style) override;
    // Starts the clock.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // One frame on the engine clock (Advance); false on the frame the window closes itself.
    bool Update() override;

    // Appends the unit unless it is queued already.
    void QueueShooter(ICombatObject* unit);
    // The frame at the clock's milliseconds: the battle steps on; once nothing moves, no timed effect runs
    // and no shot is under way, the next queued unit fires, or, with none left, the time at rest counts
    // down. When it is up, the player's selected unit gets the camera (or, when it is down, the next unit is
    // selected) and the window closes: false.
    bool Advance(uint32_t nowMs);

    // The engine clock at the previous frame.
    uint32_t lastTickMs = 0;
    // The queued shooters, the next first.
    std::vector<ICombatObject*> pendingShooters;
    // The unit whose shot was fired last; null once the queue has run out.
    ICombatObject* currentShooter = nullptr;
    // Seconds at rest left before the window closes.
    float closeDelay = 0.0f;
    // No pass has got past the waits yet: the first one does not wait for the unit being watched, which a
    // reaction stopped in mid-step.
    uint8_t startPending = 1;

private:
    // Whether the unit the sequence waits for (the acting alien in the aliens' turn, else the selected
    // unit) or the last shooter is still busy, or the battlefield is not at rest.
    bool IsBattleBusy() const;
    void Finish();
};

} // namespace Skarvelans
