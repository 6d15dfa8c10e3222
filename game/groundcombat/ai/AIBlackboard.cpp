#include "game/groundcombat/ai/AIBlackboard.h"

#include "game/groundcombat/ai/AITValueFunction.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/Math.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
// A turn start made in steps: its pieces of work are called in the order of the whole event, each piece
// that ends a step moves the count on, and only the pieces of the asked step run.
class StepPieces
{
public:
    explicit StepPieces(int32_t step) : m_step(step) {}
    template <typename Work>
    void operator()(bool endsStep, const Work& work)
    {
        if (m_at == m_step)
            work();
        if (endsStep)
            ++m_at;
    }
    // Whether a step after the asked one has work.
    bool MoreFollow() const { return m_step + 1 < m_at; }

private:
    int32_t m_step;
    int32_t m_at = 0;
};

// A channel's value scaled by its last refreshed range; a flat channel gives its minimum.
double NormalisedValue(double value, double minimum, double maximum)
{
    if (maximum == minimum)
        return minimum;
    return (value - minimum) / (maximum - minimum);
}

// One term of a level's tile sums: a channel plane's values normalised and weighted, or, without a plane, the
// same value added to every tile.
struct tPlaneTerm
{
    const double* values = nullptr;
    double weight = 0.0;
    double minimum = 0.0;
    double span = 0.0;
    double added = 0.0;
};

// The plane term's share of a tile: NormalisedValue written out, so that the loops over the planes are plain
// expressions.
inline double PlaneShare(const tPlaneTerm& term, size_t at)
{
    return term.weight * ((term.values[at] - term.minimum) / term.span);
}

// Adds a run of up to four plane terms to each tile in one pass, in their order, so that a tile's sum is read
// and written once for the run rather than once for each term.
template <size_t Run>
void AddPlaneRun(const tPlaneTerm* run, double* sums, size_t tiles)
{
    static_assert(Run >= 1 && Run <= 4);
    const tPlaneTerm a = run[0];
    const tPlaneTerm b = run[Run > 1 ? 1 : 0];
    const tPlaneTerm c = run[Run > 2 ? 2 : 0];
    const tPlaneTerm d = run[Run > 3 ? 3 : 0];
    for (size_t at = 0; at < tiles; ++at)
    {
        double sum = sums[at] + PlaneShare(a, at);
        if constexpr (Run > 1)
            sum += PlaneShare(b, at);
        if constexpr (Run > 2)
            sum += PlaneShare(c, at);
        if constexpr (Run > 3)
            sum += PlaneShare(d, at);
        sums[at] = sum;
    }
}

// Adds the terms to each tile's sum in their order: a tile's sum is the same chain of additions whichever
// terms share a pass.
void AddPlaneTerms(const tPlaneTerm* terms, size_t count, double* sums, size_t tiles)
{
    constexpr size_t kLongestRun = 4;
    size_t at = 0;
    while (at < count)
    {
        if (!terms[at].values)
        {
            const double added = terms[at++].added;
            for (size_t tile = 0; tile < tiles; ++tile)
                sums[tile] += added;
            continue;
        }
        size_t run = 1;
        while (run < kLongestRun && at + run < count && terms[at + run].values)
            ++run;
        switch (run)
        {
        case 1:
            AddPlaneRun<1>(terms + at, sums, tiles);
            break;
        case 2:
            AddPlaneRun<2>(terms + at, sums, tiles);
            break;
        case 3:
            AddPlaneRun<3>(terms + at, sums, tiles);
            break;
        default:
            AddPlaneRun<4>(terms + at, sums, tiles);
            break;
        }
        at += run;
    }
}

} // namespace

AIBlackboard::AIBlackboard(std::unique_ptr<AIKnowledgeSystem> store) : AIBlackboard(0, 0, std::move(store)) {}

AIBlackboard::AIBlackboard(int32_t mapWidth, int32_t mapHeight, std::unique_ptr<AIKnowledgeSystem> store)
    : knowledge(store ? std::move(store) : std::make_unique<AIKnowledgeSystem>()), width(std::max(mapWidth, 0)),
      height(std::max(mapHeight, 0))
{
    const uint32_t tilesWide = static_cast<uint32_t>(width);
    const uint32_t tilesHigh = static_cast<uint32_t>(height);
    for (int32_t faction = 0; faction < kFactionCount; ++faction)
    {
        std::unique_ptr<AIFaction>& matrix = m_factions[static_cast<size_t>(faction)];
        matrix = std::make_unique<AIFaction>(tilesWide, tilesHigh, faction);
        matrix->CreateFunctions();
    }
    m_globalValues = std::make_unique<AIGlobalValues>(tilesWide, tilesHigh);
    m_globalValues->CreateFunctions();
    m_math = std::make_unique<Math>();
}

AIBlackboard::~AIBlackboard() = default;

template <class Call>
void AIBlackboard::ForEachMatrix(Call call)
{
    for (std::unique_ptr<AIFaction>& faction : m_factions)
        call(static_cast<AILevelMatrix&>(*faction));
    call(static_cast<AILevelMatrix&>(*m_globalValues));
}

void AIBlackboard::AddLevel()
{
    ForEachMatrix([](AILevelMatrix& matrix) { matrix.Resize(); });
    ++levelCount;
}

void AIBlackboard::RefreshRanges()
{
    ForEachMatrix([](AILevelMatrix& matrix) { matrix.RefreshRanges(); });
}

double AIBlackboard::GetTileValue(int32_t level, int32_t x, int32_t y, int32_t faction,
                                  const AIWeightTables& weights) const
{
    return GetTileValue(level, x, y, GetTileValueTerms(faction, weights));
}

AIBlackboard::tTileValueTerms AIBlackboard::GetTileValueTerms(int32_t faction, const AIWeightTables& weights) const
{
    tTileValueTerms terms;
    terms.side = GetFaction(faction);
    if (!terms.side)
        return terms;
    const auto termOf = [&](const AILevelMatrix& matrix, int32_t channel, int32_t weightIndex)
    {
        return tChannelTerm{weights.Get(static_cast<Pathing>(weightIndex)), matrix.GetRangeMin(channel),
                            matrix.GetRangeMax(channel)};
    };
    for (int32_t channel = 0; channel < AIGlobalValues::ChannelCount; ++channel)
        terms.global[static_cast<size_t>(channel)] = termOf(*m_globalValues, channel, channel);
    for (int32_t channel = 0; channel < AIFaction::ChannelCount; ++channel)
        terms.sideChannels[static_cast<size_t>(channel)] =
            termOf(*terms.side, channel, channel + AIGlobalValues::ChannelCount);
    terms.floorWeight = weights.Get(PathingMechanics::FloorPreference);
    return terms;
}

double AIBlackboard::GetTileValue(int32_t level, int32_t x, int32_t y, const tTileValueTerms& terms) const
{
    if (!terms.side || !terms.side->Contains(level, x, y))
        return 0.0;
    const AILevelMatrix& global = *m_globalValues;
    const AILevelMatrix& side = *terms.side;
    double value = 0.0;
    for (int32_t channel = 0; channel < AIGlobalValues::ChannelCount; ++channel)
    {
        const tChannelTerm& term = terms.global[static_cast<size_t>(channel)];
        value += term.weight * NormalisedValue(global.Value(level, x, y, channel), term.minimum, term.maximum);
    }
    for (int32_t channel = 0; channel < AIFaction::ChannelCount; ++channel)
    {
        const tChannelTerm& term = terms.sideChannels[static_cast<size_t>(channel)];
        value += term.weight * NormalisedValue(side.Value(level, x, y, channel), term.minimum, term.maximum);
    }
    return value + level * terms.floorWeight;
}

bool AIBlackboard::GetLevelTileValues(int32_t level, const tTileValueTerms& terms, int32_t heldChannel,
                                      double heldValue, std::vector<double>& sums) const
{
    const AILevelMatrix& global = *m_globalValues;
    if (!terms.side)
        return false;
    const AILevelMatrix& side = *terms.side;
    const auto width = static_cast<int32_t>(side.GetWidth());
    const auto height = static_cast<int32_t>(side.GetHeight());
    if (level < 0 || level >= side.GetLevelCount() || level >= global.GetLevelCount() ||
        global.GetWidth() != side.GetWidth() || global.GetHeight() != side.GetHeight())
        return false;
    const size_t tiles = static_cast<size_t>(width) * static_cast<size_t>(height);
    sums.assign(tiles, 0.0);
    // The terms in GetTileValue's order: a held channel, and a flat one, adds the same value to every tile.
    std::array<tPlaneTerm, static_cast<size_t>(AIGlobalValues::ChannelCount) + AIFaction::ChannelCount> planeTerms;
    size_t termCount = 0;
    // A flat term that adds 0 is left out: a sum that starts at +0 and adds one term at a time is never -0,
    // and adding either zero to any other value leaves it as it is. Plane terms then share longer passes.
    const auto addChannel =
        [&](const AILevelMatrix& matrix, int32_t channel, const tChannelTerm& term, bool held)
    {
        if (held || term.maximum == term.minimum)
        {
            const double added =
                term.weight * NormalisedValue(held ? heldValue : term.minimum, term.minimum, term.maximum);
            if (added != 0.0)
                planeTerms[termCount++].added = added;
            return;
        }
        tPlaneTerm& made = planeTerms[termCount++];
        made.values = matrix.TilePlane(level, channel);
        made.weight = term.weight;
        made.minimum = term.minimum;
        made.span = term.maximum - term.minimum;
    };
    for (int32_t channel = 0; channel < AIGlobalValues::ChannelCount; ++channel)
        addChannel(global, channel, terms.global[static_cast<size_t>(channel)], false);
    for (int32_t channel = 0; channel < AIFaction::ChannelCount; ++channel)
        addChannel(side, channel, terms.sideChannels[static_cast<size_t>(channel)], channel == heldChannel);
    AddPlaneTerms(planeTerms.data(), termCount, sums.data(), tiles);
    for (double& sum : sums)
        sum = sum + level * terms.floorWeight;
    return true;
}

double AIBlackboard::GetNormalisedAlienCover(int32_t x, int32_t y, int32_t level, int32_t subColumn,
                                             int32_t subRow) const
{
    const AIFaction& aliens = *m_factions[static_cast<size_t>(Faction::Aliens)];
    const int32_t fineX = AILevelMatrix::kFineCellsPerTile * x + subColumn;
    const int32_t fineY = AILevelMatrix::kFineCellsPerTile * y + subRow;
    if (!aliens.ContainsFine(level, fineX, fineY))
        return 0.0;
    return NormalisedValue(aliens.FineValue(level, fineX, fineY, AIFaction::Cover),
                           aliens.GetRangeMin(AIFaction::Cover), aliens.GetRangeMax(AIFaction::Cover));
}

AIFaction* AIBlackboard::GetFaction(int32_t faction) const
{
    if (faction < 0 || faction >= kFactionCount)
        return nullptr;
    return m_factions[static_cast<size_t>(faction)].get();
}

AIFaction* AIBlackboard::GetFactionOf(const ICombatObject& unit) const
{
    return GetFaction(GetAIFactionIndex(unit));
}

void AIBlackboard::onFactionTurnStart(CCombatWindow* window, int32_t faction)
{
    int32_t step = 0;
    while (RunFactionTurnStartStep(window, faction, step))
        ++step;
}

bool AIBlackboard::RunFactionTurnStartStep(CCombatWindow* window, int32_t faction, int32_t step)
{
    StepPieces piece(step);
    piece(false,
          [&]
          {
              if (!knowledge)
                  return;
              knowledge->StartFactionTurn(faction);
              if (const CAIControl* ai = CAIControl::GetInstance())
              {
                  // Perceiving adds facts only, never roster units, so the roster may be walked directly.
                  for (ICombatObject* unit : ai->units)
                  {
                      if (unit)
                          knowledge->UpdatePerception(*unit);
                  }
              }
          });
    for (int32_t side = 0; side < kFactionCount; ++side)
    {
        AILevelMatrix& matrix = *m_factions[static_cast<size_t>(side)];
        // The other sides' maps follow the side's start in a few cheap maps; the side's own are each made
        // over the whole battle map.
        if (side != faction)
        {
            piece(true, [&] { matrix.onFactionTurnStart(window, faction); });
            continue;
        }
        for (int32_t channel = 0; channel < matrix.GetChannelCount(); ++channel)
        {
            AITValueFunction* function = matrix.GetFunction(channel);
            if (function && (function->eventMask & kAIEventFactionTurnStart) != 0)
            {
                const int32_t parts = function->FactionTurnStartParts(matrix);
                for (int32_t part = 0; part < parts; ++part)
                    piece(true, [&] { function->RunFactionTurnStartPart(window, matrix, faction, part); });
            }
        }
    }
    piece(true, [&] { m_globalValues->onFactionTurnStart(window, faction); });
    return piece.MoreFollow();
}

void AIBlackboard::onCharacterTurnStart(CCombatWindow* window, ICombatObject* unit)
{
    int32_t step = 0;
    while (RunCharacterTurnStartStep(window, unit, step))
        ++step;
}

bool AIBlackboard::RunCharacterTurnStartStep(CCombatWindow* window, ICombatObject* unit, int32_t step)
{
    // A map's part count is known once its start ran, in this step or an earlier one, and only later steps
    // read it.
    StepPieces piece(step);
    piece(false,
          [&]
          {
              if (knowledge && unit)
                  knowledge->UpdatePerception(*unit);
          });
    size_t started = 0;
    ForEachMatrix(
        [&](AILevelMatrix& matrix)
        {
            for (int32_t channel = 0; channel < matrix.GetChannelCount(); ++channel)
            {
                AITValueFunction* function = matrix.GetFunction(channel);
                if (!function || (function->eventMask & kAIEventCharacterTurnStart) == 0)
                    continue;
                if (m_unitStartParts.size() <= started)
                    m_unitStartParts.resize(started + 1, 0);
                int32_t& parts = m_unitStartParts[started++];
                piece(false, [&] { parts = function->BeginCharacterTurnStart(window, matrix, unit); });
                for (int32_t part = 0; part < parts; ++part)
                    piece(true, [&] { function->RunCharacterTurnStartPart(part); });
            }
        });
    // The maps after the last part make a step of their own.
    piece(true, [] {});
    return piece.MoreFollow();
}

void AIBlackboard::onCharacterTurnEnd(CCombatWindow* window, ICombatObject* unit)
{
    if (knowledge && unit)
        knowledge->UpdatePerception(*unit);
    ForEachMatrix([&](AILevelMatrix& matrix) { matrix.onCharacterTurnEnd(window, unit); });
}

void AIBlackboard::onMapAlteration(CCombatWindow* window, int32_t a, int32_t b, int32_t c)
{
    ForEachMatrix([&](AILevelMatrix& matrix) { matrix.onMapAlteration(window, a, b, c); });
}

void AIBlackboard::onMove(CCombatWindow* window, ICombatObject* unit, int32_t fromLevel, int32_t fromX,
                          int32_t fromY, int32_t toLevel, int32_t toX, int32_t toY)
{
    ForEachMatrix([&](AILevelMatrix& matrix)
                  { matrix.onMove(window, unit, fromLevel, fromX, fromY, toLevel, toX, toY); });
}

void AIBlackboard::onProjectileMove(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                    int32_t f, int32_t g)
{
    ForEachMatrix([&](AILevelMatrix& matrix) { matrix.onProjectileMove(window, a, b, c, d, e, f, g); });
}

void AIBlackboard::onImpact(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d)
{
    ForEachMatrix([&](AILevelMatrix& matrix) { matrix.onImpact(window, a, b, c, d); });
}

} // namespace Skarvelans
