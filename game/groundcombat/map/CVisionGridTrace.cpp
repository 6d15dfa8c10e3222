/*
 * Traces straight and arced lines through the vision grid and answers how much of each line gets
 * through. The public traces clear the caller's outputs once, cut the line into pieces that each
 * lie on one level, and hand the pieces to WalkLine, which appends to the same lists so that they
 * add up. Between two pieces the floor of the upper level decides whether the line may change
 * level. The weakest piece sets the passage, and looking down then lifts it. With fog on,
 * CCombatWindow decides which floors, clouds, object factors and units count; without a window
 * they all do.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace Skarvelans
{
namespace
{

// On the first segment an object this close to the start in both x and y does not hide the line, unless it
// stops sight outright: a viewer is not hidden by the bush it stands in.
constexpr int32_t kNearObjectSubTiles = 4;
// A crouching unit further than this from the start in x or y stops the line with the "crouched" chance;
// one between the two distances with the "one tile" chance; a nearer one not at all.
constexpr int32_t kCrouchedFarSubTiles = 7;
constexpr int32_t kCrouchedNearSubTiles = 4;
constexpr float kLookDownBonusPerLevel = 0.1f;
constexpr float kLookDownBonusCap = 0.3f;
// How far above the straight line a thrown object rises at the middle of its flight, in levels, and the
// nudge that keeps an arc exactly on a level from being rounded below it.
constexpr double kArcHeight = 1.8;
// Added before the cast to int cuts off the fraction: a height computed as 0.9999999 would
// otherwise count as level 0 instead of 1.
constexpr double kArcLevelNudge = 0.05;
// Negative so that it differs from 0.0, which a line gives when it is used up on the target's own
// level.
constexpr float kArcStopped = -1.0f;

// The factor a unit on the line applies to it. dx and dy are its offset from the start of the
// piece being walked; their signs do not matter.
float InterveningUnitFactor(const ICombatObject& unit, int32_t dx, int32_t dy)
{
    const CConfig* config = CConfig::GetInstance();
    const float standing =
        config ? config->interveningStoppingChance : CConfig::kDefaultInterveningStoppingChance;
    // Distance matters only for kneeling units; a vehicle or a standing unit applies the same
    // chance however near it is.
    if (unit.isVehicle || !unit.IsKneeling())
        return standing;
    // The greater of the two offsets counts, not the straight distance: (3, -6) gives 6, which
    // falls in the middle band of 5 to 7.
    const int32_t far = std::max(std::abs(dx), std::abs(dy));
    if (far > kCrouchedFarSubTiles)
        return config ? config->interveningStoppingChanceCrouched
                      : CConfig::kDefaultInterveningStoppingChance;
    if (far > kCrouchedNearSubTiles)
        return config ? config->interveningStoppingChanceOneTileDistCrouched
                      : CConfig::kDefaultInterveningStoppingChance;
    return 1.0f;
}

} // namespace

// From level 3 to level 1 the result is 1.2; from 5 to 1 the cap holds it at 1.3 instead of 1.4.
// Looking up or along one level gives 1.0.
float CVisionGrid::LookDownBonus(int32_t level1, int32_t level2)
{
    return 1.0f + std::min(kLookDownBonusPerLevel * static_cast<float>(std::max(0, level1 - level2)),
                           kLookDownBonusCap);
}

// Leaves the penetration budget alone, since that is the caller's input, and outX and outY too:
// they mean something only while outLevel is not -1.
void CVisionGrid::ClearOutput(const tSightTraceOutput& output)
{
    if (output.outLevel)
        *output.outLevel = -1;
    if (output.trace)
        output.trace->clear();
    if (output.blocks)
        output.blocks->clear();
    if (output.penetrated)
        output.penetrated->clear();
}

float CVisionGrid::TraceSightInLevel(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     const tSightTraceOutput& output, bool useFog,
                                     const ICombatObject* target, bool useClouds, bool notFirstSegment,
                                     bool throwMode, bool finalObjectCheck) const
{
    ClearOutput(output);
    return WalkLine(level, x1, y1, x2, y2, output, useFog, target, useClouds, notFirstSegment, throwMode,
                    finalObjectCheck);
}

// The result can exceed 1.0: a clear line from level 2 down to level 0 gives 1.2.
float CVisionGrid::TraceSight(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2,
                              const tSightTraceOutput& output, bool useFog, const ICombatObject* target,
                              bool useClouds) const
{
    ClearOutput(output);
    if (level1 == level2)
        return WalkLine(level1, x1, y1, x2, y2, output, useFog, target, useClouds, false, false, false);

    const ICombatObject* viewer = Cell(static_cast<uint32_t>(level1), x1, y1).occupant;
    CCombatWindow* window = useFog ? CCombatWindow::GetInstance() : nullptr;
    // One piece for each level touched, both ends included: from level 0 to level 2 over 9
    // sub-tiles in x there are 3 pieces with a stepX of 3.
    const int32_t segments = std::abs(level2 - level1) + 1;
    const int32_t levelStep = level2 > level1 ? 1 : -1;
    const float stepX = static_cast<float>(x2 - x1) / static_cast<float>(segments);
    const float stepY = static_cast<float>(y2 - y1) / static_cast<float>(segments);
    // The exact point is carried in floats and rounded only for each piece's end, so rounding
    // errors do not add up along the line.
    float pointX = static_cast<float>(x1);
    float pointY = static_cast<float>(y1);
    int32_t fromX = x1;
    int32_t fromY = y1;
    float sight = 1.0f;
    int32_t level = level1;
    for (int32_t segment = 0; segment < segments; ++segment, level += levelStep)
    {
        const bool last = segment == segments - 1;
        // The end points stay full integers: a byte would wrap on maps wider than 85 tiles.
        const int32_t toX = last ? x2 : static_cast<int32_t>(pointX + stepX + 0.5f);
        // Adding 0.5 before the cast rounds to the nearest sub-tile, as the coordinates are not
        // negative. The last piece takes the target itself, so float error cannot miss it.
        const int32_t toY = last ? y2 : static_cast<int32_t>(pointY + stepY + 0.5f);
        // Pieces combine by the smallest, not by product: 0.7 on one level and 0.5 on the next
        // leave 0.5. A piece without horizontal length gives 1.0, so a vertical line is decided by
        // floors alone.
        sight = std::min(sight, WalkLine(level, fromX, fromY, toX, toY, output, useFog, target, useClouds,
                                         segment > 0, false, false));
        if (sight <= 0.0f)
            break;
        if (last)
            break;
        // A floor belongs to the level above it, so the higher of the two levels is asked whether
        // the line goes up or down.
        const auto upper = static_cast<uint32_t>(std::max(level, level + levelStep));
        const bool floorKnown =
            !window || window->IsSubCellKnown(viewer, static_cast<int32_t>(upper), toY, toX);
        // A floor the viewer does not know is passed as if it were open.
        if (HasFloor(upper, toX, toY) && floorKnown)
        {
            const tSightTraceStep stop{static_cast<int32_t>(upper), toX, toY, 0.0f, 0.0f};
            if (output.trace)
                output.trace->push_back(stop);
            if (output.blocks)
                output.blocks->push_back(stop);
            return 0.0f;
        }
        pointX += stepX;
        pointY += stepY;
        fromX = toX;
        fromY = toY;
    }
    return std::max(sight, 0.0f) * LookDownBonus(level1, level2);
}

float CVisionGrid::TraceArc(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2,
                            const tSightTraceOutput& output, bool useFog, bool useClouds) const
{
    ClearOutput(output);
    const ICombatObject* viewer = Cell(static_cast<uint32_t>(level1), x1, y1).occupant;
    CCombatWindow* window = useFog ? CCombatWindow::GetInstance() : nullptr;
    // Whether the floor of the level closes the way between it and the level below at (x, y).
    auto floorAt = [&](int32_t level, int32_t x, int32_t y)
    {
        // Level 0 has nothing below it to close off, and the rising arc may ask about the level
        // above the topmost one.
        if (level <= 0 || level >= static_cast<int32_t>(GetLevelCount()))
            return false;
        if (!HasFloor(static_cast<uint32_t>(level), x, y))
            return false;
        return !window || window->IsSubCellKnown(viewer, level, y, x);
    };
    auto stopAtFloor = [&](int32_t level, int32_t x, int32_t y)
    {
        if (output.blocks)
            output.blocks->push_back({level, x, y, 0.0f, 0.0f});
        return kArcStopped;
    };

    // A vertical throw has no arc: only the floors between the levels count, those of 2 and 3 for
    // a throw between 1 and 3. It also keeps steps at 1 or more below, so the division by steps
    // holds.
    if (x1 == x2 && y1 == y2)
    {
        for (int32_t level = std::min(level1, level2) + 1; level <= std::max(level1, level2); ++level)
        {
            if (floorAt(level, x1, y1))
                return stopAtFloor(level, x1, y1);
        }
        return 1.0f;
    }

    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    const auto steps = static_cast<int32_t>(length);
    // Levels from a low ceiling up count as off the map for a throw that starts and ends on one level.
    int32_t levelLimit = static_cast<int32_t>(GetLevelCount());
    int32_t level = level1;
    int32_t fromX = x1;
    int32_t fromY = y1;
    float sight = 1.0f;
    // Walks the current level from where the last piece ended to the given sub-tile and moves the
    // start there. False once nothing is left of the line.
    auto walk = [&](int32_t toX, int32_t toY, bool finalObjectCheck)
    {
        sight = std::min(sight, WalkLine(level, fromX, fromY, toX, toY, output, useFog, nullptr, useClouds,
                                         false, true, finalObjectCheck));
        fromX = toX;
        fromY = toY;
        return sight > 0.0f;
    };
    // The answer when a walk used the line up: 0.0 on the target's level, the stopped value on any
    // other.
    auto stopped = [&]()
    { return level == level2 ? std::max(sight, 0.0f) * LookDownBonus(level1, level2) : kArcStopped; };

    // Follows the arc and walks a piece only where its level changes. Thrown 10 sub-tiles along
    // level 0, it has height 0.61 at step 1 and 1.11 at step 2, so it rises to level 1 there; at
    // step 9 it is back at 0.61 and comes down.
    for (int32_t i = 1; i <= steps; ++i)
    {
        const double t = static_cast<double>(i) / steps;
        const auto arcLevel = static_cast<int32_t>(
            level1 + t * (level2 - level1) + kArcHeight * std::sin(std::numbers::pi * t) + kArcLevelNudge);
        if (arcLevel < 0 || arcLevel >= levelLimit || arcLevel == level)
            continue;
        const auto x = static_cast<int32_t>(std::lround(x1 + t * dx));
        const auto y = static_cast<int32_t>(std::lround(y1 + t * dy));
        // The object at the change of level is weighed now, because the next piece starts on
        // another level and would not charge for it.
        if (!walk(x, y, true))
            return stopped();
        while (level < arcLevel)
        {
            if (floorAt(level + 1, x, y))
            {
                // Under a ceiling a throw that ends on its own level flies on below it: the limit
                // makes the loop skip the higher part of the arc. A throw to another level ends
                // here.
                if (level1 != level2)
                    return stopAtFloor(level + 1, x, y);
                levelLimit = level + 1;
                break;
            }
            ++level;
        }
        while (level > arcLevel)
        {
            // Going down, the floor in the way is that of the level being left, so it is tested
            // before the level is lowered.
            if (floorAt(level, x, y))
                return stopAtFloor(level, x, y);
            --level;
        }
    }
    while (level > level2)
    {
        if (!walk(x2, y2, true))
            return stopped();
        if (floorAt(level, fromX, fromY))
            return stopAtFloor(level, fromX, fromY);
        --level;
    }
    level = level2;
    // Without the final check, the object at the landing point does not count against the throw.
    // If the last change of level was already above the target, this walk has no length and
    // changes nothing.
    walk(x2, y2, false);
    return std::max(sight, 0.0f) * LookDownBonus(level1, level2);
}

// The level and both end points must lie inside the grid. Objects are charged when the line leaves
// them, so what stands at the end point counts only with finalObjectCheck.
float CVisionGrid::WalkLine(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const tSightTraceOutput& output, bool useFog, const ICombatObject* target,
                            bool useClouds, bool notFirstSegment, bool throwMode, bool finalObjectCheck) const
{
    if (x1 == x2 && y1 == y2)
        return 1.0f;
    const auto lvl = static_cast<uint32_t>(level);
    const tVisionCell& start = Cell(lvl, x1, y1);
    const ICombatObject* viewer = start.occupant;
    // The unit aimed at must not hide itself, so without a given target the one at the end of this
    // walk is exempt.
    if (!target)
        target = Cell(lvl, x2, y2).occupant;
    CCombatWindow* window = useFog ? CCombatWindow::GetInstance() : nullptr;
    // IsSubCellKnown takes y before x, unlike the functions of this grid.
    auto known = [&](int32_t x, int32_t y) { return !window || window->IsSubCellKnown(viewer, level, y, x); };
    std::vector<tSightTraceStep>* trace = output.trace;
    auto addBlock = [&](int32_t x, int32_t y, float sight, float factor)
    {
        if (output.blocks)
            output.blocks->push_back({level, x, y, sight, factor});
    };

    // sight is the smallest object or unit factor so far and volumeProduct the product of the
    // clouds; the line holds their product. The pending values belong to the object and cloud
    // being crossed. Objects of 0.7 and 0.5 with a cloud of 0.8 leave 0.5 * 0.8 = 0.4.
    float sight = 1.0f;
    float volumeProduct = 1.0f;
    float pending = 1.0f;
    float pendingVolume = 1.0f;
    bool denseEntered = false;
    int32_t lastCloud = 0;
    bool haveObject = false;
    int32_t lastObject = 0;
    // Where the current object was entered, and the sub-tile just before it (where a throw comes to rest).
    int32_t objectX = x1;
    int32_t objectY = y1;
    int32_t beforeX = x1;
    int32_t beforeY = y1;
    const ICombatObject* lastUnit = nullptr;
    // The list may already hold the entries of earlier levels, which settleTrace must not
    // overwrite.
    size_t segmentStart = trace ? trace->size() : 0;

    // The entries since the last change of object take what is left of the line; the first of them the
    // factor that was applied there.
    auto settleTrace = [&](float appliedFactor)
    {
        if (!trace)
            return;
        for (size_t i = segmentStart; i < trace->size(); ++i)
        {
            (*trace)[i].sight = sight * volumeProduct;
            (*trace)[i].factor = i == segmentStart ? appliedFactor : 1.0f;
        }
        segmentStart = trace->size();
    };
    auto stopByFactor = [&]()
    {
        // Cuts the trace back to the first sub-tile of the object or cloud stretch not yet
        // settled, which becomes the point where the line ended.
        if (trace && trace->size() > segmentStart)
        {
            trace->resize(segmentStart + 1);
            (*trace)[segmentStart].sight = 0.0f;
        }
        return 0.0f;
    };
    // Leaving an object: pay for penetrating it, or apply its pending factor. False when the line stops.
    auto leaveObject = [&](bool& stoppedByPenetration)
    {
        const tVisionCell& previous = Cell(lvl, objectX, objectY);
        stoppedByPenetration = false;
        // Without a budget and outside throw mode a penetrable object works through its sight
        // factor alone.
        if (previous.penetrable && (output.penetration || throwMode))
        {
            if (output.penetration)
                *output.penetration -= previous.penetrationCost;
            // The budget must stay above 0: with 30 left, a cost of 10 leaves 20 and the line goes
            // on without the object's sight factor, while a cost of 30 stops it.
            if (output.penetration && *output.penetration > 0 && !throwMode)
            {
                if (output.penetrated)
                    output.penetrated->push_back({level, objectX, objectY});
                pending = 1.0f;
            }
            else
            {
                if (output.penetration)
                    *output.penetration = 0;
                stoppedByPenetration = true;
                if (throwMode)
                    addBlock(beforeX, beforeY, 0.0f, 0.0f);
                else
                    addBlock(objectX, objectY, 0.0f, 0.0f);
                return false;
            }
        }
        const float applied = pending;
        if (pending < 1.0f)
        {
            sight = std::min(sight, pending);
            if (throwMode)
                addBlock(beforeX, beforeY, sight * volumeProduct, pending);
            else
                addBlock(objectX, objectY, sight * volumeProduct, pending);
            pending = 1.0f;
            if (sight * volumeProduct <= 0.0f)
                return false;
        }
        settleTrace(applied);
        return true;
    };

    const int32_t adx = std::abs(x2 - x1);
    const int32_t ady = std::abs(y2 - y1);
    const int32_t sx = x2 > x1 ? 1 : -1;
    const int32_t sy = y2 > y1 ? 1 : -1;
    // Bresenham's line in whole numbers: error weighs the x steps still owed against the y steps,
    // and one pass may move in both.
    int32_t error = adx - ady;
    int32_t x = x1;
    int32_t y = y1;
    int32_t previousX = x1;
    int32_t previousY = y1;
    // The walk steps through the level's cells by index, in locals: the outputs it writes could otherwise
    // be taken to change the grid's size or cells, which would then be looked up afresh at every step.
    const tVisionCell* const cells = &start - Index(x1, y1);
    const ptrdiff_t rowStep = static_cast<ptrdiff_t>(sy) * GetWidth();
    ptrdiff_t at = static_cast<ptrdiff_t>(Index(x1, y1));
    for (;;)
    {
        const tVisionCell& cell = cells[at];
        // A cloud takes effect where its id changes. A thin one is charged on leaving, so a target
        // inside it is not dimmed by it.
        if (useClouds && cell.cloudId != lastCloud)
        {
            // Nothing is seen beyond a dense cloud entered from outside; the line may only end
            // within it.
            if (denseEntered)
                return stopByFactor();
            if (pendingVolume < 1.0f)
                volumeProduct *= pendingVolume;
            pendingVolume = 1.0f;
            lastCloud = cell.cloudId;
            if (cell.cloudId != 0 && known(x, y))
            {
                if (!cell.denseCloud)
                    pendingVolume = cell.cloudFactor;
                else if (start.cloudId != cell.cloudId)
                {
                    // A dense cloud is charged on entry, so a target inside it is dimmed. A viewer
                    // already in the same cloud pays nothing.
                    volumeProduct *= cell.cloudFactor;
                    denseEntered = true;
                }
            }
        }
        // The start sub-tile opens the first object, even where its id is 0. Factors and units are
        // looked at only where the id changes.
        if (!haveObject || cell.objectId != lastObject)
        {
            if (haveObject)
            {
                bool penetrationStop = false;
                if (!leaveObject(penetrationStop))
                    return penetrationStop ? 0.0f : stopByFactor();
            }
            haveObject = true;
            lastObject = cell.objectId;
            beforeX = previousX;
            beforeY = previousY;
            objectX = x;
            objectY = y;
            if (known(x, y))
            {
                // The offset (4, -4) is still near, (5, 0) is not. Later pieces of a line across
                // levels have no near zone, as the viewer does not stand at their start.
                const bool nearStart = !notFirstSegment && std::abs(x - x1) <= kNearObjectSubTiles &&
                                       std::abs(y - y1) <= kNearObjectSubTiles;
                if (cell.sightFactor < 1.0f)
                {
                    if (!nearStart || cell.sightFactor == 0.0f)
                        pending = cell.sightFactor;
                }
                else if (cell.occupant && cell.occupant != viewer && cell.occupant != lastUnit &&
                         cell.occupant != target)
                {
                    // Only the first unit met is reported; later ones find outLevel set, also
                    // across the pieces of one line.
                    if (output.outLevel && *output.outLevel == -1)
                    {
                        *output.outLevel = level;
                        if (output.outX)
                            *output.outX = x;
                        if (output.outY)
                            *output.outY = y;
                    }
                    lastUnit = cell.occupant;
                    pending = InterveningUnitFactor(*cell.occupant, x - x1, y - y1);
                }
            }
        }
        // On a diagonal step the line slips between two sub-tiles. If both stop sight and belong
        // to different objects, their corners close the gap; two sub-tiles of one object do not.
        if (x != previousX && y != previousY)
        {
            const tVisionCell& besideA = cells[at - rowStep];
            const tVisionCell& besideB = cells[at - sx];
            if (besideA.sightFactor == 0.0f && besideB.sightFactor == 0.0f &&
                besideA.objectId != besideB.objectId)
            {
                if (trace)
                    trace->push_back({level, x, y, 0.0f, 0.0f});
                if (throwMode)
                    addBlock(previousX, previousY, 0.0f, 0.0f);
                return 0.0f;
            }
        }
        // Tested after the sub-tile was entered, so clouds and corners at the end still count, but
        // the end point never joins the trace.
        if (x == x2 && y == y2)
            break;
        if (trace)
            trace->push_back({level, x, y, 1.0f, 1.0f});
        previousX = x;
        previousY = y;
        // From (0, 0) to (3, 1) error starts at 2 and the walk goes (1, 0), (2, 1), (3, 1). Both
        // tests use the value from before the step, and `at` must move with x and y.
        const int32_t e2 = 2 * error;
        if (e2 > -ady)
        {
            error -= ady;
            x += sx;
            at += sx;
        }
        if (e2 < adx)
        {
            error += adx;
            y += sy;
            at += rowStep;
        }
    }
    // Charges the object the walk ended in, which no further change of id would do.
    if (finalObjectCheck)
    {
        bool penetrationStop = false;
        if (!leaveObject(penetrationStop))
            return penetrationStop ? 0.0f : stopByFactor();
    }
    return std::max(sight * volumeProduct, 0.0f);
}

} // namespace Skarvelans
