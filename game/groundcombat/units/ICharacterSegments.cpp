/*
 * Moves a character along its queued movement segments, spending one frame's time as it goes.
 * RunMoveSegment takes the segment at the back of actionQueue through set-up, running and
 * finished, then pops it and, once the queue is empty, the path step it served. StepMoveSegment
 * picks the handling for the segment's kind, and most kinds move through MoveToward. The time is
 * passed by reference: a handler sets it to 0 when it has used the frame up and otherwise leaves
 * the rest for the next call. Speeds and waits come from the armour, the race, the configuration
 * and the sprite's animations.
 */
#include "engine/foundation/Log.h"
#include "engine/render/T2dKeyFrame.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

// A vault's lead-in is the time of the frame a quarter into the animation; without one it is this long.
constexpr float kVaultLeadInShare = 0.25f;
constexpr float kDefaultVaultLeadIn = 0.1f;
constexpr float kMillisecondsPerSecond = 1000.0f;
// The walk goes on after a teleport with this much frame time, whatever the frame's length.
constexpr float kTimeAfterTeleport = 0.01f;
// The race that keeps its action points after teleporting.
constexpr char kFreeTeleporterRace[] = "Phantasm";
// Jump-pack phases.
constexpr int32_t kHoverTakeOff = 0;
// Take-off hands over to this phase when its timer runs out, or at once when the take-off
// animation has no length.
constexpr int32_t kHoverMoving = 1;
// Entered only where the cell reached is open; the segment then ends when moveDuration has run
// down.
constexpr int32_t kHoverLanding = 2;

float Distance(const KW50::TVec2& a, const KW50::TVec2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Coinciding points give a zero vector, which avoids a division by zero. From (0, 0) to (3, 4) the
// length is 5 and the result (0.6, 0.8).
KW50::TVec2 UnitVector(const KW50::TVec2& from, const KW50::TVec2& to)
{
    const float length = Distance(from, to);
    if (length <= 0.0f)
        return KW50::TVec2(0.0f, 0.0f);
    return KW50::TVec2((to.x - from.x) / length, (to.y - from.y) / length);
}

// A link is stored as level, x, y. Its bytes are widened to int for the comparison, so a level or
// coordinate of -1 never matches.
bool SameTile(const std::array<uint8_t, 3>& link, int32_t onLevel, const KW50::TPoint& at)
{
    return link[0] == onLevel && link[1] == at.x && link[2] == at.y;
}

} // namespace

// The configuration's speed is the starting point; armour replaces it on the player's side and
// race properties on the other. Only stairs and vaults have speeds of their own, so hovering and
// walking share moveSpeed.
float ICharacter::GetMoveSpeed(int32_t segmentKind) const
{
    const CConfig* config = CConfig::GetInstance();
    // Without a configuration the fallback is 0, which MoveToward treats as standing still.
    float fallback = config ? config->moveSpeed : 0.0f;
    if (config && segmentKind == kSegmentStairs)
        fallback = config->stairsMoveSpeed;
    else if (config && segmentKind == kSegmentVault)
        fallback = config->vaultMoveSpeed;
    float speed = fallback;
    bool own = false;
    if (IsPlayerSide() && armour)
    {
        own = true;
        speed = segmentKind == kSegmentStairs  ? armour->stairsMoveSpeed
                : segmentKind == kSegmentVault ? armour->vaultMoveSpeed
                                               : armour->moveSpeed;
    }
    else if (!IsPlayerSide() && CAIControl::HasInstance())
    {
        if (const AIRaceProps* race = CAIControl::GetInstance()->GetAIRaceProps(GetTypeName()))
        {
            own = true;
            speed = segmentKind == kSegmentStairs  ? race->stairsMoveSpeed
                    : segmentKind == kSegmentVault ? race->vaultMoveSpeed
                                                   : race->moveSpeed;
        }
    }
    // An armour or race without speeds would never arrive (and a landing would divide by its speed).
    if (own && speed <= 0.0f)
    {
        KW50::LogTrace(KW50::str("A move speed of 0 or less for ") + name + " uses the configuration's speed\n");
        speed = fallback;
    }
    return speed;
}

// The back of the queue is the segment being run. With no hover segment there, a character still
// counts as hovering while its cell is not open, and without a grid it does not.
bool ICharacter::IsHovering() const
{
    if (!actionQueue.empty() &&
        (actionQueue.back().kind == kSegmentHoverClimb || actionQueue.back().kind == kSegmentHoverFlight))
        return true;
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    return grid && !grid->IsCellOpen(level, tile.x, tile.y);
}

// Finds how long the frame a quarter into the animation is shown. Adding 0.5 rounds the frame
// number: 10 frames give 3, while a single frame gives 0 and so the default.
float ICharacter::VaultLeadIn(int32_t frameCount, const KW50::TKeyFramedAnimation* timeline)
{
    const int32_t frame = static_cast<int32_t>(static_cast<float>(frameCount) * kVaultLeadInShare + 0.5f);
    if (frame <= 0 || !timeline)
        return kDefaultVaultLeadIn;
    const auto& keyFrames = timeline->GetKeyFrames();
    auto keyFrame = keyFrames.BeginAt();
    for (int32_t i = 0; i < keyFrames.Size(); ++i, ++keyFrame)
    {
        if (keyFrame->command != KW50::T2dKeyFrame::kShowFrame || keyFrame->frame != frame)
            continue;
        // A negative key-frame time stands for the timeline's common frame time. Key frames count
        // milliseconds, the result seconds: 80 becomes 0.08.
        const int32_t milliseconds = keyFrame->time >= 0 ? keyFrame->time : timeline->GetFrameTime();
        return milliseconds > 0 ? static_cast<float>(milliseconds) / kMillisecondsPerSecond : kDefaultVaultLeadIn;
    }
    return kDefaultVaultLeadIn;
}

float ICharacter::GetVaultLeadIn() const
{
    const std::shared_ptr<KW50::TAnimatedTexture> animation = sprite ? sprite->GetAnimation() : nullptr;
    if (!animation)
        return kDefaultVaultLeadIn;
    const std::shared_ptr<KW50::TKeyFramedAnimation> timeline = animation->GetTimeline("main");
    return VaultLeadIn(animation->GetFrameCount(), timeline.get());
}

// A missing sprite, animation or timeline gives 0, which StepHoverSegment takes as nothing to wait
// for.
float ICharacter::AnimationLength(const KW50::str& animation) const
{
    const std::shared_ptr<KW50::TAnimatedTexture> texture = sprite ? sprite->GetAnimation(animation) : nullptr;
    const std::shared_ptr<KW50::TKeyFramedAnimation> timeline = texture ? texture->GetTimeline("main") : nullptr;
    return timeline ? timeline->GetDuration() : 0.0f;
}

// Does at most one step of one segment per call and returns true while the walk has more to do.
// Segments and path steps are both stored in reverse, with the next one at the back.
bool ICharacter::RunMoveSegment(float& dt)
{
    if (actionQueue.empty())
        return false;
    if (actionQueueValue == kSegmentSetUp)
    {
        moveFrom = pathCursor;
        // Despite its name, moveTo receives a direction of length 1 here, not a position.
        moveTo = UnitVector(pathCursor, actionQueue.back().target);
        actionQueueValue = kSegmentRunning;
    }
    if (actionQueueValue == kSegmentRunning)
    {
        StepMoveSegment(dt);
        // leavingLevel at 0 or above means the old tiles are still marked as occupied. They are
        // released once the unit's tile or level has really changed, and the -1 below keeps this
        // from running twice.
        if (leavingLevel >= 0 && (leavingTile != tile || leavingLevel != level))
        {
            SetOccupiedTiles(leavingLevel, leavingTile, false);
            // The old and new footprints of a large unit can overlap, so releasing the old one may
            // unmark tiles it now stands on. The new footprint is therefore marked afterwards.
            if (GetSize() > 1)
                SetOccupiedTiles(enteringLevel, enteringTile, true);
            placedOnMap = 1;
            leavingLevel = -1;
        }
    }
    if (actionQueueValue != kSegmentFinished)
        return true;
    actionQueueValue = kSegmentSetUp;
    actionQueue.pop_back();
    if (!actionQueue.empty())
    {
        // A vault that comes up next must wait for its animation and lead-in again;
        // StepMoveSegment holds the unit in place while animationPending is set.
        if (actionQueue.back().kind == kSegmentVault)
        {
            actionQueue.back().animationPending = 1;
            actionQueue.back().leadInDone = 0;
        }
        return true;
    }
    // A teleport walk ends here, before the tile-entry handling and the pad check below.
    if (pathIsTeleport)
    {
        ClearPath();
        pathIsTeleport = 0;
        return true;
    }
    // Runs while the finished step is still on the path. The path is tested again afterwards, and
    // a path segment is removed with its last step so that none stays behind empty.
    OnTileEntered();
    if (!path.empty())
    {
        path.back().steps.pop_back();
        if (path.back().steps.empty())
            path.pop_back();
    }
    // A shot in progress ends the walk even with steps left; those are then replaced by a pad's
    // exit or cleared.
    if (!path.empty() && !(combatWindow && combatWindow->shotInProgress))
        return true;
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    int32_t exitLevel = -1;
    int32_t exitX = -1;
    int32_t exitY = -1;
    // GetCellPathInfo takes the row before the column, unlike IsCellOpen.
    const bool onPad = cells && grid->GetCellPathInfo(tile.y, tile.x, *cells, exitLevel, exitX, exitY);
    if (onPad && !SameTile(lastLink, exitLevel, KW50::TPoint(exitX, exitY)))
    {
        // A pad at the end of the walk carries the unit on to its exit; one it arrived by does not.
        tPathSegment exit;
        exit.level = exitLevel;
        // Steps hold their coordinates in bytes, so an exit must lie within 0 to 255 on both axes.
        exit.steps.push_back({static_cast<uint8_t>(exitX), static_cast<uint8_t>(exitY), 0});
        path.assign(1, exit);
        lastLink.fill(tMovementSegment::kUnset);
        return true;
    }
    ClearPath();
    lastLink.fill(tMovementSegment::kUnset);
    return false;
}

// Moves by speed * dt and returns true on arrival, leaving the unused time in dt. At speed 100 and
// dt 0.1 the step is 10: with 25 to go the unit moves 10 and dt becomes 0; with 4 to go it arrives
// and dt becomes 0.06.
bool ICharacter::MoveToward(const KW50::TVec2& target, float speed, float& dt, bool placeOnMap)
{
    const float remaining = Distance(pathCursor, target);
    const float step = speed * dt;
    // Using up the time keeps a unit without speed in place, and the division further down never
    // sees a 0.
    if (speed <= 0.0f)
    {
        dt = 0.0f;
        return false;
    }
    KW50::TVec2 point = target;
    bool arrived = true;
    if (remaining > step)
    {
        const KW50::TVec2 direction = UnitVector(pathCursor, target);
        point = KW50::TVec2(pathCursor.x + direction.x * step, pathCursor.y + direction.y * step);
        dt = 0.0f;
        arrived = false;
    }
    else
    {
        dt = (step - remaining) / speed;
    }
    if (placeOnMap)
    {
        MoveToScreenPosition(point, level);
    }
    else
    {
        // Only the cursor and the sprite move here. StepStairs relies on this and sets level and
        // tile itself on reaching a mark.
        pathCursor = point;
        if (sprite)
            sprite->SetScreenPosition(point);
    }
    return arrived;
}

// Returns true in every case, and RunMoveSegment ignores the result: it reads the progress from
// actionQueueValue. The segment reference stays usable because the queue is popped only after this
// returns.
bool ICharacter::StepMoveSegment(float& dt)
{
    tMovementSegment& segment = actionQueue.back();
    switch (segment.kind)
    {
    case kSegmentWalk:
    {
        const float speed = GetMoveSpeed(kSegmentWalk);
        // Tested before MoveToward, which changes both the cursor and dt. Objects are crushed in
        // the frame whose step reaches target2, and clearing the flag makes that happen once.
        const bool crushes = segment.flag && Distance(pathCursor, segment.target2) <= speed * dt;
        if (crushes)
        {
            segment.flag = 0;
            CrushObjectsInRect(KW50::TRect(segment.b[1], segment.b[2], segment.b[3], segment.b[4]));
        }
        if (MoveToward(segment.target, speed, dt, true))
        {
            AddStrengthProgress();
            FinishSegment();
        }
        return true;
    }
    case kSegmentVault:
    {
        if (segment.animationPending)
        {
            dt = 0.0f;
            return true;
        }
        if (!segment.leadInDone)
        {
            // 0 means the lead-in has not been looked up yet. VaultLeadIn returns only positive
            // times, so the lookup happens once per segment.
            if (segment.leadIn == 0.0f)
                segment.leadIn = GetVaultLeadIn();
            segment.leadInElapsed += dt;
            dt = 0.0f;
            if (segment.leadInElapsed > segment.leadIn)
                segment.leadInDone = 1;
            return true;
        }
        const float speed = GetMoveSpeed(kSegmentVault);
        // Only a step that falls short is taken here. The last stretch is left open until the
        // animation ends, so the unit waits less than one step from its target.
        if (Distance(pathCursor, segment.target) > speed * dt)
        {
            MoveToward(segment.target, speed, dt, true);
            return true;
        }
        // The vault lands when its animation has played out where the player watches it; no time is
        // passed on. Nothing else would end the wait for an animation that nobody draws.
        dt = 0.0f;
        if (!IsWatchedAnimationPlaying())
        {
            MoveToScreenPosition(segment.target, level);
            FinishSegment();
        }
        return true;
    }
    case kSegmentStairs:
        return StepStairs(dt);
    case kSegmentHoverClimb:
    case kSegmentHoverFlight:
        return StepHoverSegment(segment, dt);
    case kSegmentTeleport:
    {
        // The effect is shown once at the tile being left and once at the arrival, so the move has
        // to stand between the two calls.
        ShowTeleportEffect(true);
        MoveToScreenPosition(segment.target, enteringLevel);
        ShowTeleportEffect(false);
        if (!IsPlayerSide() && GetTypeName().Compare(kFreeTeleporterRace, KW50::TStrFlags(KW50::kStrIgnoreCase)) != 0)
            ap = 0;
        dt = kTimeAfterTeleport;
        FinishSegment();
        return true;
    }
    case kSegmentTeleporterPad:
        return StepTeleporterPad(segment, dt);
    // An unknown kind is finished at once so that it cannot block the queue.
    default:
        FinishSegment();
        return true;
    }
}

// Walks from mark to mark, taking them from the front of pathMarks, and ends the segment with the
// last one. At most one mark is reached per call; time left over stays in dt.
bool ICharacter::StepStairs(float& dt)
{
    if (pathMarks.empty())
    {
        FinishSegment();
        return true;
    }
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
    {
        FinishSegment();
        return true;
    }
    const tPathMark mark = pathMarks.front();
    const KW50::TVec2 target = map->TileToScreen(mark.level, mark.tile.x, mark.tile.y);
    const float before = Distance(pathCursor, target);
    const int32_t startHeight = sprite ? sprite->drawOffset.y : 0;
    const bool arrived = MoveToward(target, GetMoveSpeed(kSegmentStairs), dt, false);
    if (sprite && !arrived && before > 0.0f)
    {
        // The height covers the same share of its remaining way as the position does. With 20 to
        // go and 15 left afterwards the share is 0.25, so an offset climbing from 0 to 40 becomes
        // 10.
        const float share = 1.0f - Distance(pathCursor, target) / before;
        sprite->drawOffset.y =
            startHeight + static_cast<int32_t>(static_cast<float>(mark.heightOffset - startHeight) * share);
    }
    if (!arrived)
        return true;
    // Sets the exact height, as the steps above drop fractions.
    if (sprite)
        sprite->drawOffset.y = mark.heightOffset;
    SetPosition(mark.level, mark.tile);
    if (sprite)
        sprite->SetScreenPosition(target);
    pathCursor = target;
    FollowViewLevel();
    LightSprite();
    pathMarks.erase(pathMarks.begin());
    AddStrengthProgress();
    if (pathMarks.empty())
        FinishSegment();
    return true;
}

// value3 holds the phase: take-off, then moving, then landing where the cell is open. moveTimer
// must be 0 or less when the segment starts, since that is what triggers the take-off animation.
bool ICharacter::StepHoverSegment(tMovementSegment& segment, float& dt)
{
    if (segment.value3 == kHoverTakeOff)
    {
        if (moveTimer <= 0.0f)
        {
            // PlayCharacterAnimation may zero the time it is given while loading; a throwaway
            // variable keeps dt untouched.
            float ignored = 0.0f;
            const KW50::str takeOff = GetAnimationName(kAnimationTakeOff, facing);
            PlayCharacterAnimation(takeOff, facing, ignored);
            moveTimer = AnimationLength(takeOff);
            // Without this an animation of length 0 would be started again on every call.
            if (moveTimer <= 0.0f)
                segment.value3 = kHoverMoving;
            return true;
        }
        moveTimer -= dt;
        dt = 0.0f;
        if (moveTimer <= 0.0f)
            segment.value3 = kHoverMoving;
        return true;
    }
    if (segment.value3 == kHoverLanding)
    {
        moveDuration -= dt;
        dt = 0.0f;
        if (moveDuration <= 0.0f)
            FinishSegment();
        return true;
    }
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const float speed = GetMoveSpeed(segment.kind);
    bool landed = false;
    bool startLanding = false;
    if (segment.kind == kSegmentHoverClimb)
    {
        // Without a sprite there is no height to change: the climb arrives at once.
        const int32_t height = sprite ? sprite->drawOffset.y : segment.value;
        // The rise grows with the number of steps: speed 40, 2 steps and dt 0.1 give 8, taken up
        // or down by the sign of what is left.
        const float rise = speed * static_cast<float>(std::abs(moveSteps)) * dt;
        const int32_t left = segment.value - height;
        if (static_cast<float>(std::abs(left)) > rise)
        {
            if (sprite)
                sprite->drawOffset.y = height + static_cast<int32_t>(left > 0 ? rise : -rise);
            dt = 0.0f;
            return true;
        }
        // The height gained was relative to the level being left; on enteringLevel the offset
        // starts from 0. The cursor is read from the sprite after SetPosition so that it matches
        // the new place.
        if (sprite)
            sprite->drawOffset.y = 0;
        SetPosition(enteringLevel, enteringTile);
        if (sprite)
            pathCursor = sprite->screenPos;
        landed = true;
        startLanding = std::abs(moveSteps) >= 1 && grid && grid->IsCellOpen(level, tile.x, tile.y);
    }
    else
    {
        landed = MoveToward(segment.target, speed, dt, true);
        startLanding = landed && grid && grid->IsCellOpen(level, tile.x, tile.y);
    }
    if (!landed)
        return true;
    // Above a cell that is not open the unit stays in the air, so there is no landing to play.
    if (!startLanding)
    {
        FinishSegment();
        return true;
    }
    segment.value3 = kHoverLanding;
    float ignored = 0.0f;
    const KW50::str landing = GetAnimationName(kAnimationLanding, facing);
    PlayCharacterAnimation(landing, facing, ignored);
    moveDuration = AnimationLength(landing);
    return true;
}

// value2 times two waits, one before the jump and one after it. When it runs out away from the
// exit, the unit jumps and the timer is reloaded; when it runs out at the exit, the segment ends.
bool ICharacter::StepTeleporterPad(tMovementSegment& segment, float& dt)
{
    segment.value2 -= dt;
    dt = 0.0f;
    if (segment.value2 > 0.0f)
        return true;
    const KW50::TPoint exit(segment.c[1], segment.c[2]);
    if (level == segment.c[0] && tile == exit)
    {
        FinishSegment();
        return true;
    }
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    constexpr size_t kShownToPlayer = 2;
    // Reads the unit's current level and tile, so its answer changes with SetPosition. The inside
    // test must come first, as it guards the cell lookup.
    const auto shown = [&]()
    { return map && map->IsInside(level, tile.x, tile.y) && map->GetCell(level, tile.y, tile.x).flags[kShownToPlayer]; };
    const bool departureShown = shown();
    if (departureShown)
        ShowTeleportEffect(true);
    SetPosition(segment.c[0], exit);
    UpdateVision(level, tile);
    FollowViewLevel();
    LightSprite();
    // The first effect shown gets true and a second one false; if the departure went unseen, the
    // arrival's effect is the first.
    if (IsPlayerSide() || shown())
        ShowTeleportEffect(!departureShown);
    const CConfig* config = CConfig::GetInstance();
    segment.value2 = config ? config->teleportersDelay : 0.0f;
    if (combatWindow)
    {
        // The camera follows a unit that arrives outside the view.
        const KW50::TVec2 centre = combatWindow->ScreenCentre();
        const float halfWidth = static_cast<float>(combatWindow->GetWidth()) * 0.5f;
        const float halfHeight = static_cast<float>(combatWindow->GetHeight()) * 0.5f;
        if (std::fabs(pathCursor.x - centre.x) > halfWidth || std::fabs(pathCursor.y - centre.y) > halfHeight)
            combatWindow->CenterOnTile(tile, level);
    }
    return true;
}

} // namespace Skarvelans
