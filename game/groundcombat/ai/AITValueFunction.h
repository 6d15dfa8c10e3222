#pragma once

#include "game/groundcombat/ai/AIWeights.h"

#include <cstdint>

namespace Skarvelans
{

class AILevelMatrix;
class CCombatWindow;
class ICombatObject;

// One value map: it recomputes one channel of the matrix that owns it when an event of its mask arrives.
// The matrix forwards only the events of the mask, in ascending channel order, so a function may read the
// lower channels as already recomputed by the same event. Every event does nothing here; a map overrides
// those of its mask. Main thread.
class AITValueFunction
{
public:
    // mask holds the AITEventBit values of the events the function handles; channel is the matrix channel
    // it writes; usesFineGrid when it also writes the sub-tile grid; initialValue fills a new level.
    AITValueFunction(int32_t mask, int32_t writtenChannel, bool fineGrid, Pathing map, double initial = 0.0)
        : eventMask(mask), channel(writtenChannel), usesFineGrid(fineGrid), mapId(map), initialValue(initial)
    {
    }
    AITValueFunction(const AITValueFunction&) = delete;
    AITValueFunction& operator=(const AITValueFunction&) = delete;
    virtual ~AITValueFunction() = default;

    virtual void onFactionTurnStart(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, int32_t /*faction*/) {}
    // A side's turn start in parts, so that a dear map need not be made in one frame: the parts of the
    // matrix, run in order from 0 before any other event, do what onFactionTurnStart does. One part, the
    // whole event, by default.
    virtual int32_t FactionTurnStartParts(const AILevelMatrix& /*matrix*/) const { return 1; }
    virtual void RunFactionTurnStartPart(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction,
                                         int32_t /*part*/)
    {
        onFactionTurnStart(window, matrix, faction);
    }
    // The whole side's turn start of a map made in parts: every part in order.
    void RunFactionTurnStartParts(CCombatWindow* window, AILevelMatrix& matrix, int32_t faction)
    {
        const int32_t parts = FactionTurnStartParts(matrix);
        for (int32_t part = 0; part < parts; ++part)
            RunFactionTurnStartPart(window, matrix, faction, part);
    }
    virtual void onCharacterTurnStart(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, ICombatObject* /*unit*/)
    {
    }
    // A unit's turn start in parts, so that a dear map need not be made in one frame: the start does what
    // onCharacterTurnStart does before its parts and answers how many parts follow; the parts, run in order
    // from 0 before any other event, finish the map. The map is made whole at the start by default.
    virtual int32_t BeginCharacterTurnStart(CCombatWindow* window, AILevelMatrix& matrix, ICombatObject* unit)
    {
        onCharacterTurnStart(window, matrix, unit);
        return 0;
    }
    virtual void RunCharacterTurnStartPart(int32_t /*part*/) {}
    virtual void onCharacterTurnEnd(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, ICombatObject* /*unit*/) {}
    virtual void onMapAlteration(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, int32_t /*a*/, int32_t /*b*/,
                                 int32_t /*c*/)
    {
    }
    virtual void onMove(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, ICombatObject* /*unit*/,
                        int32_t /*fromLevel*/, int32_t /*fromX*/, int32_t /*fromY*/, int32_t /*toLevel*/,
                        int32_t /*toX*/, int32_t /*toY*/)
    {
    }
    virtual void onProjectileMove(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, int32_t /*a*/, int32_t /*b*/,
                                  int32_t /*c*/, int32_t /*d*/, int32_t /*e*/, int32_t /*f*/, int32_t /*g*/)
    {
    }
    virtual void onImpact(CCombatWindow* /*window*/, AILevelMatrix& /*matrix*/, int32_t /*a*/, int32_t /*b*/,
                          int32_t /*c*/, int32_t /*d*/)
    {
    }

    const int32_t eventMask;
    const int32_t channel;
    const bool usesFineGrid;
    const Pathing mapId;
    const double initialValue;
};

} // namespace Skarvelans
