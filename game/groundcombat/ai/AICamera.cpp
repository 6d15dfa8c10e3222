/*
 * Decides each tick whether the view should follow what the AI's current behaviour is doing, and
 * where it should look. Update first works out whether the action can be seen and from which tile,
 * then runs a small state machine that is idle, follows a move, shows an attack or holds the view
 * for a while afterwards. The action fields hold the latest visible place, and they are copied to
 * the view fields only when the view is to go there. The busy flag links the states: it is set
 * once something has been shown and stays set through the hold.
 */
#include "game/groundcombat/ai/AICamera.h"

#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourPsionic.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

namespace
{
constexpr int32_t kKindRunRandom = AIBehaviour::kActionRunRandom;
constexpr int32_t kKindShoot = AIBehaviour::kActionShoot;
constexpr int32_t kKindMelee = AIBehaviour::kActionMelee;
constexpr int32_t kKindTurn = AIBehaviour::kActionTurn;
constexpr int32_t kKindPsionic = AIBehaviour::kActionPsionic;
constexpr int32_t kKindNone = AIBehaviour::kActionNone;

// Moving, striking in melee and turning are followed as moves; shooting and psionics are shown as attacks.
bool IsMoveKind(int32_t kind)
{
    return kind == kKindRunRandom || kind == kKindMelee || kind == kKindTurn;
}

bool IsAttackKind(int32_t kind)
{
    return kind == kKindShoot || kind == kKindPsionic;
}

float FollowPostTime()
{
    // The config is read on each call, so a changed setting counts from the next hold, and the
    // default stands in while no config instance exists.
    const CConfig* config = CConfig::GetInstance();
    return config ? config->aiCameraFollowPostTime : AICamera::kDefaultPostTime;
}

float ShootPostTime()
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->aiCameraShootPostTime : AICamera::kDefaultPostTime;
}

int32_t ScreenMargin()
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->aiCameraFollowScreenMargin : AICamera::kDefaultScreenMargin;
}

// Whether the player's side sees the cell the unit stands on.
bool StandsInView(const ICombatObject& unit)
{
    return unit.GetCellFlag2() != 0;
}
} // namespace

AICamera::AICamera(AITurn& owner) : turn(owner) {}

// Searches depth first below the behaviour, which is not tested itself. A child that is inactive
// or of another kind is skipped with its whole subtree, a deeper match replaces its parent, and
// among matching siblings the last one wins.
AIBehaviour* AICamera::FindActiveChildOfKind(const AIBehaviour& behaviour, int32_t kind)
{
    AIBehaviour* found = nullptr;
    for (const auto& child : behaviour.children)
    {
        if (!child || !child->active || child->GetActionKind() != kind)
            continue;
        found = child.get();
        if (AIBehaviour* deeper = FindActiveChildOfKind(*child, kind))
            found = deeper;
    }
    return found;
}

void AICamera::Update(float dt)
{
    // Fetched afresh every tick, so the state methods below work on the current behaviour and not
    // on one kept from an earlier tick.
    behaviour = turn.GetCurrentBehaviour();
    if (!behaviour || !behaviour->active)
    {
        state = kStateHolding;
        behaviour = nullptr;
        visible = false;
    }
    else if (ICombatObject* unit = behaviour->unit)
    {
        switch (behaviour->GetActionKind())
        {
        case kKindShoot:
        {
            // Cleared first, so that a missing shot, window or map leaves the attack unseen.
            visible = false;
            const auto* shoot =
                dynamic_cast<const AIBehaviourShoot*>(FindActiveChildOfKind(*behaviour, kKindShoot));
            const CCombatWindow* window = CCombatWindow::GetInstance();
            const CBattleMap* map = window ? window->battleMap.get() : nullptr;
            // The player is shown the shot when the squad sees a cell of its line beyond the shooter's own:
            // a shooter in view firing into a wall the squad cannot see past is not followed.
            if (shoot && shoot->shotMade && map &&
                map->TraceLine(unit->level, shoot->lastShot.targetLevel, shoot->lastShot.targetTile,
                               unit->tile))
            {
                visible = true;
                // The view goes to the shooter's tile, not to the target's.
                actionTile = unit->tile;
                actionLevel = unit->level;
            }
            break;
        }
        case kKindPsionic:
        {
            visible = false;
            const auto* psionic =
                dynamic_cast<const AIBehaviourPsionic*>(FindActiveChildOfKind(*behaviour, kKindPsionic));
            // The power is shown where the player sees the unit it was used on.
            if (psionic && psionic->lastTarget && StandsInView(*psionic->lastTarget))
            {
                visible = true;
                actionTile = unit->tile;
                actionLevel = unit->level;
            }
            break;
        }
        default:
            visible = StandsInView(*unit);
            if (visible)
            {
                actionTile = unit->tile;
                actionLevel = unit->level;
            }
            break;
        }
    }

    switch (state)
    {
    case kStateIdle:
        ChooseState();
        break;
    case kStateHolding:
        // A new move or attack may cut the hold short, since ChooseState runs whether or not the
        // timer has run out. Busy is cleared only on expiry, so a move that begins during the hold
        // does not centre the view again unless the unit is near the screen edge.
        timer -= dt;
        if (timer < 0.0f)
        {
            state = kStateIdle;
            busy = false;
            MarkCameraChanged();
        }
        ChooseState();
        break;
    case kStateFollowingMove:
        FollowMove();
        break;
    case kStateShowingAttack:
        FollowAttack();
        break;
    default:
        break;
    }
}

// Runs the chosen follower in the same tick, so that an action is not shown one tick late. A
// behaviour of any other kind leaves the state as it is.
void AICamera::ChooseState()
{
    if (!behaviour)
        return;
    const int32_t kind = behaviour->GetActionKind();
    if (IsMoveKind(kind))
    {
        state = kStateFollowingMove;
        FollowMove();
    }
    else if (IsAttackKind(kind))
    {
        state = kStateShowingAttack;
        FollowAttack();
    }
}

// The first visible tick of a move centres the view and sets busy. Later visible ticks recentre
// only near the edge and then go to holding, from where ChooseState leads back here on the next
// tick while the move lasts. Each pass renews the timer, so busy stays set unless a single tick is
// longer than the post time.
void AICamera::FollowMove()
{
    const int32_t kind = behaviour ? behaviour->GetActionKind() : kKindNone;
    if (!visible)
    {
        // A move out of view is waited for; anything else ends the following.
        if (IsMoveKind(kind))
            return;
        // Only a move that was shown earns a hold; an unseen one goes straight back to idle.
        if (busy)
        {
            state = kStateHolding;
            timer = FollowPostTime();
        }
        else
        {
            state = kStateIdle;
        }
        return;
    }
    if (IsMoveKind(kind) && !busy)
    {
        viewTile = actionTile;
        viewLevel = actionLevel;
        MarkCameraChanged();
        CentreView();
        if (auto* character = dynamic_cast<ICharacter*>(behaviour->unit))
            character->ShowHealPopup();
        busy = true;
        return;
    }
    if (behaviour && behaviour->unit && NearScreenEdge(*behaviour->unit))
    {
        const ICombatObject& unit = *behaviour->unit;
        actionTile = viewTile = unit.tile;
        actionLevel = viewLevel = unit.level;
        MarkCameraChanged();
        CentreView();
    }
    state = kStateHolding;
    timer = FollowPostTime();
}

// While the attack lasts, each visible tick renews the view tile and level and marks the camera
// changed, without centring the window here. Once the kind is no longer an attack, the view is
// held for the shoot post time if busy is set.
void AICamera::FollowAttack()
{
    const int32_t kind = behaviour ? behaviour->GetActionKind() : kKindNone;
    if (IsAttackKind(kind))
    {
        if (visible)
        {
            viewTile = actionTile;
            viewLevel = actionLevel;
            busy = true;
            MarkCameraChanged();
        }
        return;
    }
    if (busy)
    {
        state = kStateHolding;
        timer = ShootPostTime();
    }
    else
    {
        state = kStateIdle;
    }
}

void AICamera::MarkCameraChanged()
{
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->cameraChanged = 1;
}

void AICamera::CentreView()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
        return;
    window->SetViewLevel(viewLevel);
    window->CenterOnTile(viewTile, viewLevel);
}

bool AICamera::NearScreenEdge(const ICombatObject& unit) const
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
        return false;
    // A unit with a sprite is measured at the sprite's own screen position, and one without at its
    // tile.
    const KW50::TPoint at = unit.sprite ? window->MapToWindowPoint(unit.sprite->screenPos)
                                        : window->TileToWindowPoint(unit.tile, unit.level);
    const int32_t margin = ScreenMargin();
    // With a width of 1000 and a margin of 100, x from 100 to 899 is clear of the edge and 900 is
    // already near it. A margin of half the window or more makes every point count as near.
    return at.x < margin || at.x >= window->GetWidth() - margin || at.y < margin ||
           at.y >= window->GetHeight() - margin;
}

} // namespace Skarvelans
