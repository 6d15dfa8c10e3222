#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>

namespace Skarvelans
{

class AIBehaviour;
class AITurn;
class ICombatObject;

// Moves the player's view to what the AI does where the player can see it: it centres the view on a unit
// that starts to move and follows it near the screen's edge, points at the shooter of a visible shot or the
// user of a visible psionic power, and holds the view for the configured time after the action. While it
// shows or holds an action it is busy, and the turn driver that owns it starts no further unit. The hold
// times and the edge margin come from the "AICamera" values of the ground-combat configuration. Main
// thread.
class AICamera
{
public:
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateHolding = 1;
    static constexpr int32_t kStateFollowingMove = 2;
    static constexpr int32_t kStateShowingAttack = 3;
    // The configuration's defaults when no configuration is loaded: no hold, recentre 40 pixels from the
    // edge.
    static constexpr float kDefaultPostTime = 0.0f;
    static constexpr int32_t kDefaultScreenMargin = 40;

    // Idle, watching the driver's current behaviour.
    explicit AICamera(AITurn& owner);

    // One frame with its time in seconds: decides whether the acting unit's action is visible and
    // follows it by state.
    void Update(float dt);
    // Picks the state for the watched behaviour's action: following a move (moving, melee, turning) or
    // showing an attack (shooting, psionics).
    void ChooseState();
    void FollowMove();
    void FollowAttack();
    // The active descendant of the kind reached through active children of that kind only, the deepest
    // and last one found; null for none.
    static AIBehaviour* FindActiveChildOfKind(const AIBehaviour& behaviour, int32_t kind);

    AITurn& turn;
    // Copied from the driver at every update; not owned.
    AIBehaviour* behaviour = nullptr;
    int32_t state = kStateIdle;
    // Seconds left of the hold.
    float timer = 0.0f;
    bool busy = false;
    // Where the view was last centred, and where the acting unit stood when its action was last visible.
    KW50::TPoint viewTile;
    int32_t viewLevel = 0;
    KW50::TPoint actionTile;
    int32_t actionLevel = 0;
    // The current action is visible to the player.
    bool visible = false;

private:
    // Sets the combat window's camera-changed flag, the sign it follows the view tile by: each time the
    // camera moves the view to an AI action or lets it go.
    static void MarkCameraChanged();
    // Centres the combat window's view on the view tile and its level.
    void CentreView();
    // The acting unit's window position lies within the margin of the window's edge.
    bool NearScreenEdge(const ICombatObject& unit) const;
};

} // namespace Skarvelans
