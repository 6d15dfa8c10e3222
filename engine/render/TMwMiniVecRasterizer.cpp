/*
 * Turns a shape program into runs of pixel coverage. Rasterize has Interpret walk the program's
 * bytes, transform its points and gather edges in m_edges. Scan then sweeps the edges one sample
 * row at a time, picks the style that owns each stretch between crossings and adds its samples to
 * that slot's cells through Paint. When the sweep leaves a pixel row, EmitRow turns the cells into
 * spans and zeroes them. Cells and touched ranges are members reused between calls, so a painted
 * row must be emitted before Scan returns.
 */
#include "engine/render/TMwMiniVecRasterizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KW50
{

namespace
{
// Shape program commands.
constexpr uint8_t kCommandGroup = 1;
constexpr uint8_t kCommandLeftFill = 2;
constexpr uint8_t kCommandRightFill = 3;
constexpr uint8_t kCommandMove = 4;
constexpr uint8_t kCommandLine = 5;
constexpr uint8_t kCommandCurve = 6;
constexpr uint8_t kCommandColour = 7;
constexpr uint8_t kCommandEnd = 8;

constexpr float kUnitsPerInteger = 128.0f;
constexpr int32_t kStyleFirstStroke = 255;
constexpr int32_t kStyleSecondStroke = 254;
constexpr int32_t kStyleText = 1;
// Drawing priorities: both strokes lie under every fill group.
constexpr int32_t kPriorityFirstStroke = 0;
constexpr int32_t kPrioritySecondStroke = 1;
// The group number is added to this: fills before any group command get priority 2, those after
// the first one 3, and so on.
constexpr int32_t kFirstFillPriority = 2;
// A curve is drawn as this many straight pieces.
constexpr int32_t kCurvePieces = 3;
// Stroke widths up to which the round ends are sampled every 90 and every 45 degrees; wider ends
// every 30 degrees.
constexpr float kCoarseCapWidth = 2.0f;
constexpr float kMediumCapWidth = 4.0f;
constexpr int32_t kCoarseCapSteps = 2;
constexpr int32_t kMediumCapSteps = 4;
constexpr int32_t kFineCapSteps = 6;
constexpr float kShortestSegment = 1e-6f;
constexpr uint8_t kRasterFullCoverage = 16;

constexpr int32_t kSubRows = TMwMiniVecRasterizer::kSamples;
// 1600 x 4 = 6400 samples on either side of the origin, which bounds a sweep to 12800 sample rows
// whatever the coordinates are.
constexpr int32_t kSampleReach = TMwMiniVecRasterizer::kReach * TMwMiniVecRasterizer::kSamples;
constexpr int32_t kCellCount = 2 * TMwMiniVecRasterizer::kReach;

// Rounds towards minus infinity, so sample rows -4 to -1 all belong to pixel row -1. Plain
// division would put -3 to -1 into row 0, together with samples 0 to 3.
int32_t FloorDiv(int32_t value, int32_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The first sample index at or after a position given in pixels: samples sit at the centres of the
// quarter pixels. Clamped to the reach, so far-away or broken coordinates cost nothing.
int32_t FirstSampleAt(float position)
{
    // Sample s has its centre at (s + 0.5) / 4, so position 1.0 gives ceil(3.5) = 4, centred at
    // 1.125. A position exactly on a centre includes that sample.
    const double sample = std::ceil(static_cast<double>(position) * kSubRows - 0.5);
    // Written as a negated comparison so that NaN also ends here and never reaches the integer
    // cast.
    if (!(sample > -kSampleReach))
        return -kSampleReach;
    if (sample > kSampleReach)
        return kSampleReach;
    return static_cast<int32_t>(sample);
}

// Signed 16 bits, low byte first, assembled bytewise because operands can start at odd addresses.
// The bytes 80 FF (hex) give -128, which Interpret scales to -1.0.
int16_t ReadCoordinate(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
} // namespace

struct TMwMiniVecRasterizer::TPoint2
{
    float x = 0.0f;
    float y = 0.0f;
};

// An edge stored from its top to its bottom whichever way it was drawn; only direction keeps the
// drawn way, which the winding count of strokes needs.
struct TMwMiniVecRasterizer::TEdge
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float slope = 0.0f; // x per pixel of y
    int32_t firstSample = 0;
    int32_t endSample = 0; // exclusive
    int32_t direction = 1; // +1 when the edge runs downwards
    int32_t priority = 0;
    int32_t style = 0;
    bool stroke = false;
    // The x position on the sample row being swept. Scan refreshes it for the active edges before
    // sorting them by it.
    float crossing = 0.0f;
};

// Compares floats exactly, since the span cache may reuse spans only for identical parameters. A
// NaN in any field makes the parameters unequal even to themselves.
bool TMwMiniVecParams::operator==(const TMwMiniVecParams& other) const
{
    return scaleX == other.scaleX && scaleY == other.scaleY && strokes[0] == other.strokes[0] &&
           strokes[1] == other.strokes[1] && italic == other.italic && cosine == other.cosine &&
           sine == other.sine;
}

uint8_t TMwMiniVecRasterizer::SlotOfStyle(int32_t style)
{
    if (style == kStyleFirstStroke)
        return kSlotFirstStroke;
    if (style == kStyleSecondStroke)
        return kSlotSecondStroke;
    if (style == kStyleText)
        return kSlotText;
    return kSlotDefined;
}

TMwMiniVecRasterizer::TMwMiniVecRasterizer()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        m_cells[slot].assign(kCellCount, 0);
        // Left beyond right marks an untouched slot: the first Paint sets both ends through min
        // and max, and EmitRow's loop does not run.
        m_touchedLeft[slot] = kCellCount;
        m_touchedRight[slot] = -1;
    }
}

// Defined here because destroying the vector of TEdge needs the complete type, which the header
// only declares.
TMwMiniVecRasterizer::~TMwMiniVecRasterizer() = default;

// Edges of the previous call are dropped, but spans are appended to whatever the vector already
// holds. When the program stops as malformed, the edges gathered up to that point are still
// scanned, so spans and the malformed flag can come back together.
TMwMiniVecResult TMwMiniVecRasterizer::Rasterize(const TMwMiniVecShape& shape, const TMwMiniVecParams& params,
                                                 int32_t phaseX, int32_t phaseY,
                                                 std::vector<TMwMiniVecSpan>& spans)
{
    TMwMiniVecResult result;
    m_edges.clear();
    if (shape.IsEmpty())
        return result;
    // A phase of 3 moves the shape by 0.75 pixel, that is by three whole samples.
    Interpret(shape, params, static_cast<float>(phaseX) / kSubRows, static_cast<float>(phaseY) / kSubRows,
              result);
    Scan(spans);
    return result;
}

TMwMiniVecRasterizer::TPoint2 TMwMiniVecRasterizer::Transform(const TMwMiniVecParams& params, float x,
                                                              float y, float offsetX, float offsetY) const
{
    // The slant is applied in shape units, before scaling and rotation, so it turns with the
    // shape. A point at y = -3 moves right by 1 and one at y = 3 moves left by 1. The offset comes
    // last and is therefore in unrotated pixels.
    if (params.italic)
        x -= y / 3.0f;
    x *= params.scaleX;
    y *= params.scaleY;
    return {x * params.cosine - y * params.sine + offsetX, x * params.sine + y * params.cosine + offsetY};
}

// Runs the program with a pen, a current group and a left and right fill as its state. Pen
// positions stay in shape units, and points are transformed only when handed to AddSegment. Each
// early return leaves the edges collected so far in m_edges.
void TMwMiniVecRasterizer::Interpret(const TMwMiniVecShape& shape, const TMwMiniVecParams& params,
                                     float offsetX, float offsetY, TMwMiniVecResult& result)
{
    const uint8_t* program = shape.program;
    const size_t length = shape.length;
    size_t at = 0;
    // Operand bytes must lie inside the program's data; a command whose operands do not ends it.
    auto take = [&](size_t count)
    {
        // at never passes length, so this unsigned subtraction cannot wrap, whereas a sum of at
        // and count would have to be checked for it.
        if (length - at < count)
            return false;
        at += count;
        return true;
    };
    auto coordinate = [&](size_t offset)
    { return static_cast<float>(ReadCoordinate(program + offset)) / kUnitsPerInteger; };

    int32_t group = 0;
    int32_t base = 0;
    int32_t definedStyles = 0;
    int32_t leftFill = 0;
    int32_t rightFill = 0;
    float penX = 0.0f, penY = 0.0f;

    while (at < length)
    {
        const uint8_t command = program[at++];
        // Remembers where the operands start, because take moves at past them.
        const size_t operands = at;
        switch (command)
        {
        case kCommandGroup:
            ++group;
            // Fill indices count from the start of their group. With two colours defined before
            // the group command, index 1 in the group becomes style 3.
            base = definedStyles;
            leftFill = 0;
            rightFill = 0;
            break;
        case kCommandLeftFill:
        case kCommandRightFill:
        {
            if (!take(1))
            {
                result.malformed = true;
                return;
            }
            const int32_t index = program[operands];
            // Index 0 means no fill and must stay 0 instead of being shifted by the base.
            const int32_t fill = index != 0 ? index + base : 0;
            (command == kCommandLeftFill ? leftFill : rightFill) = fill;
            break;
        }
        case kCommandMove:
            if (!take(4))
            {
                result.malformed = true;
                return;
            }
            penX = coordinate(operands);
            penY = coordinate(operands + 2);
            break;
        case kCommandLine:
        {
            if (!take(4))
            {
                result.malformed = true;
                return;
            }
            const float x = coordinate(operands);
            const float y = coordinate(operands + 2);
            // An edge is entered for one fill only: the left one if set, otherwise the right.
            // Which side it was does not matter later, because fills merely toggle at each
            // crossing.
            const int32_t fill = leftFill != 0 ? leftFill : rightFill;
            AddSegment(Transform(params, penX, penY, offsetX, offsetY),
                       Transform(params, x, y, offsetX, offsetY), fill, kFirstFillPriority + group, params);
            penX = x;
            penY = y;
            break;
        }
        case kCommandCurve:
        {
            if (!take(8))
            {
                result.malformed = true;
                return;
            }
            const float cx = coordinate(operands);
            const float cy = coordinate(operands + 2);
            const float x = coordinate(operands + 4);
            const float y = coordinate(operands + 6);
            const int32_t fill = leftFill != 0 ? leftFill : rightFill;
            TPoint2 from = Transform(params, penX, penY, offsetX, offsetY);
            for (int32_t piece = 1; piece <= kCurvePieces; ++piece)
            {
                // The pieces end at t = 1/3, 2/3 and 1. At 1/3 the start, control and end points
                // weigh 4/9, 4/9 and 1/9; at 1 only the end point remains, so the curve meets the
                // next segment without a gap.
                const float t = static_cast<float>(piece) / kCurvePieces;
                const float u = 1.0f - t;
                const float px = u * u * penX + 2.0f * u * t * cx + t * t * x;
                const float py = u * u * penY + 2.0f * u * t * cy + t * t * y;
                const TPoint2 to = Transform(params, px, py, offsetX, offsetY);
                AddSegment(from, to, fill, kFirstFillPriority + group, params);
                from = to;
            }
            penX = x;
            penY = y;
            break;
        }
        case kCommandColour:
            if (!take(3))
            {
                result.malformed = true;
                return;
            }
            // Counted for the base of later groups. The result keeps only the last colour, and
            // styles other than text and the strokes all map to the one defined slot.
            ++definedStyles;
            result.definedColour = true;
            result.red = program[operands];
            result.green = program[operands + 1];
            result.blue = program[operands + 2];
            break;
        case kCommandEnd:
            return;
        default:
            // Fonts come from mods: an unknown command ends the program instead of stalling it.
            result.malformed = true;
            return;
        }
    }
    // Reached when the data runs out before an end command.
    result.malformed = true;
}

void TMwMiniVecRasterizer::AddSegment(const TPoint2& from, const TPoint2& to, int32_t fillStyle,
                                      int32_t fillPriority, const TMwMiniVecParams& params)
{
    if (fillStyle != 0)
        AddEdge(from, to, fillPriority, fillStyle, false);
    // Strokes are added even where no fill is set. The second stroke depends on the first having a
    // width, and its higher priority lets it paint over the first where they overlap.
    if (params.strokes[0] > 0.0f)
    {
        AddStroke(from, to, params.strokes[0], kStyleFirstStroke, kPriorityFirstStroke);
        if (params.strokes[1] > 0.0f)
            AddStroke(from, to, params.strokes[1], kStyleSecondStroke, kPrioritySecondStroke);
    }
}

void TMwMiniVecRasterizer::AddEdge(const TPoint2& from, const TPoint2& to, int32_t priority, int32_t style,
                                   bool stroke)
{
    // One broken end point would spoil the slope and the sorting by crossing, so the whole edge is
    // dropped.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
        return;
    TEdge edge;
    const bool down = to.y > from.y;
    const TPoint2& top = down ? from : to;
    const TPoint2& bottom = down ? to : from;
    // The row range is half open, so two edges meeting at a vertex never both count on the same
    // sample row. From (2, 0) to (4, 1) the samples are 0 to 3 and the slope is 2; sample 0 lies
    // at y = 0.125 and crosses at x = 2.25.
    edge.firstSample = FirstSampleAt(top.y);
    edge.endSample = FirstSampleAt(bottom.y);
    // An edge that crosses no sample row changes nothing.
    if (edge.firstSample >= edge.endSample)
        return;
    edge.x0 = top.x;
    edge.y0 = top.y;
    // The check above guarantees bottom.y > top.y here, so horizontal edges never reach this
    // division.
    edge.slope = (bottom.x - top.x) / (bottom.y - top.y);
    edge.direction = down ? 1 : -1;
    edge.priority = priority;
    edge.style = style;
    edge.stroke = stroke;
    m_edges.push_back(edge);
}

// Outlines one segment as a closed polygon of stroke edges. The polygon winds the same way
// whatever direction the segment runs, so overlapping outlines of neighbouring segments add their
// windings instead of cancelling, and joints stay filled.
void TMwMiniVecRasterizer::AddStroke(const TPoint2& from, const TPoint2& to, float width, int32_t style,
                                     int32_t priority)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction to build the band on. The negated test rejects a
    // NaN length as well.
    if (!(length > kShortestSegment) || !std::isfinite(width))
        return;
    const float ux = dx / length, uy = dy / length;
    const float nx = -uy, ny = ux;
    const int32_t steps = width <= kCoarseCapWidth   ? kCoarseCapSteps
                          : width <= kMediumCapWidth ? kMediumCapSteps
                                                     : kFineCapSteps;
    // A band of the width on either side of the segment with a half circle round each end.
    TPoint2 points[2 * (kFineCapSteps + 1)];
    int32_t count = 0;
    for (int32_t end = 0; end < 2; ++end)
    {
        // The first half circle runs round the far end from the +n side to the -n side, the second
        // round the near end from -n back to +n. With two steps each this makes 6 points, and the
        // edge from the last to the first closes the outline.
        const TPoint2& centre = end == 0 ? to : from;
        const float sign = end == 0 ? 1.0f : -1.0f;
        for (int32_t step = 0; step <= steps; ++step)
        {
            const float angle =
                std::numbers::pi_v<float> * static_cast<float>(step) / static_cast<float>(steps);
            const float c = std::cos(angle) * sign * width;
            const float s = std::sin(angle) * sign * width;
            points[count++] = {centre.x + nx * c + ux * s, centre.y + ny * c + uy * s};
        }
    }
    for (int32_t i = 0; i < count; ++i)
        AddEdge(points[i], points[(i + 1) % count], priority, style, true);
}

void TMwMiniVecRasterizer::Scan(std::vector<TMwMiniVecSpan>& spans)
{
    if (m_edges.empty())
        return;
    // Sorted by start so that next only moves forward. This must precede the filling of active,
    // which holds pointers into m_edges.
    std::sort(m_edges.begin(), m_edges.end(),
              [](const TEdge& a, const TEdge& b) { return a.firstSample < b.firstSample; });
    int32_t lastSample = m_edges.front().firstSample;
    for (const TEdge& edge : m_edges)
        lastSample = std::max(lastSample, edge.endSample);

    struct TFillState
    {
        int32_t priority;
        int32_t style;
        int32_t count;
    };
    std::vector<TEdge*> active;
    std::vector<TFillState> states;
    size_t next = 0;
    int32_t row = FloorDiv(m_edges.front().firstSample, kSubRows);
    bool rowDirty = false;

    for (int32_t sample = m_edges.front().firstSample; sample < lastSample; ++sample)
    {
        // With no edge active, the sweep jumps over the gap to the next edge's first row.
        if (active.empty() && next < m_edges.size() && m_edges[next].firstSample > sample)
            sample = m_edges[next].firstSample;
        const int32_t sampleRow = FloorDiv(sample, kSubRows);
        if (sampleRow != row)
        {
            // The finished row goes out before any sample of the new one is painted, as the cells
            // hold a single pixel row.
            if (rowDirty)
                EmitRow(row, spans);
            rowDirty = false;
            row = sampleRow;
        }
        while (next < m_edges.size() && m_edges[next].firstSample <= sample)
            active.push_back(&m_edges[next++]);
        // Edges are added before expired ones are removed, and endSample is exclusive, so an edge
        // still counts on endSample - 1.
        std::erase_if(active, [sample](const TEdge* edge) { return edge->endSample <= sample; });
        if (active.empty())
            continue;

        const float y = (static_cast<float>(sample) + 0.5f) / kSubRows;
        for (TEdge* edge : active)
            edge->crossing = edge->x0 + (y - edge->y0) * edge->slope;
        std::sort(active.begin(), active.end(),
                  [](const TEdge* a, const TEdge* b) { return a->crossing < b->crossing; });

        // Counts start from zero on each sample row, as everything left of the first crossing is
        // outside.
        states.clear();
        for (size_t i = 0; i < active.size(); ++i)
        {
            const TEdge& edge = *active[i];
            auto state = std::find_if(states.begin(), states.end(),
                                      [&](const TFillState& s)
                                      { return s.priority == edge.priority && s.style == edge.style; });
            if (state == states.end())
            {
                states.push_back({edge.priority, edge.style, 0});
                state = states.end() - 1;
            }
            // Fills alternate inside and outside; strokes count windings.
            state->count = edge.stroke ? state->count + edge.direction : state->count ^ 1;
            // Nothing lies to the right of the last crossing, so there is no stretch left to
            // paint.
            if (i + 1 >= active.size())
                break;
            // Among the styles that are inside here, the highest priority wins, then the higher
            // style number. With a stroke of priority 1 and a fill of priority 2 both inside, the
            // stretch goes to the fill alone, so a sample is never counted in two slots.
            const TFillState* winner = nullptr;
            for (const TFillState& s : states)
            {
                if (s.count != 0 && (!winner || s.priority > winner->priority ||
                                     (s.priority == winner->priority && s.style > winner->style)))
                    winner = &s;
            }
            if (winner)
            {
                Paint(edge.crossing, active[i + 1]->crossing, SlotOfStyle(winner->style));
                rowDirty = true;
            }
        }
    }
    // The loop emits a row only on entering another one, so the last row is emitted here;
    // otherwise its samples would remain in the cells for the next shape.
    if (rowDirty)
        EmitRow(row, spans);
}

// Adds one sample row's stretch to the cells. The stretches of a row do not overlap, so a cell
// gains at most 4 per sample row and 16 per pixel row.
void TMwMiniVecRasterizer::Paint(float from, float to, uint8_t slot)
{
    // Samples are counted from the left end of the cell row.
    const int32_t first = FirstSampleAt(from) + kSampleReach;
    const int32_t end = FirstSampleAt(to) + kSampleReach;
    if (first >= end)
        return;
    std::vector<uint8_t>& cells = m_cells[slot];
    const int32_t firstCell = first / kSubRows;
    const int32_t lastCell = (end - 1) / kSubRows;
    if (firstCell == lastCell)
    {
        cells[static_cast<size_t>(firstCell)] =
            static_cast<uint8_t>(cells[static_cast<size_t>(firstCell)] + end - first);
    }
    else
    {
        // Samples 6 up to 13 touch cells 1 to 3: cell 1 gains 2 x 4 - 6 = 2, cell 2 gains 4 and
        // cell 3 gains 13 - 12 = 1, together the 7 samples of the stretch.
        cells[static_cast<size_t>(firstCell)] =
            static_cast<uint8_t>(cells[static_cast<size_t>(firstCell)] + (firstCell + 1) * kSubRows - first);
        for (int32_t cell = firstCell + 1; cell < lastCell; ++cell)
            cells[static_cast<size_t>(cell)] =
                static_cast<uint8_t>(cells[static_cast<size_t>(cell)] + kSubRows);
        cells[static_cast<size_t>(lastCell)] =
            static_cast<uint8_t>(cells[static_cast<size_t>(lastCell)] + end - lastCell * kSubRows);
    }
    m_touchedLeft[slot] = std::min(m_touchedLeft[slot], firstCell);
    m_touchedRight[slot] = std::max(m_touchedRight[slot], lastCell);
}

// Sweeps only the touched range of each slot and merges neighbouring cells of equal coverage into
// one span. A pixel on the border of two styles can get a span in each of their slots.
void TMwMiniVecRasterizer::EmitRow(int32_t row, std::vector<TMwMiniVecSpan>& spans)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        std::vector<uint8_t>& cells = m_cells[slot];
        const int32_t right = m_touchedRight[slot];
        int32_t cell = m_touchedLeft[slot];
        while (cell <= right)
        {
            const uint8_t coverage = cells[static_cast<size_t>(cell)];
            int32_t end = cell + 1;
            while (end <= right && cells[static_cast<size_t>(end)] == coverage)
                ++end;
            if (coverage != 0)
            {
                TMwMiniVecSpan span;
                // Cell 0 is pixel -1600, so cell 1600 is the pixel at the shape's origin.
                span.x0 = static_cast<int16_t>(cell - kReach);
                span.x1 = static_cast<int16_t>(end - kReach);
                span.row = static_cast<int16_t>(row);
                span.coverage = std::min(coverage, kRasterFullCoverage);
                span.slot = static_cast<uint8_t>(slot);
                spans.push_back(span);
            }
            // Zeroed as it is read, since Paint adds to what the cells hold.
            std::fill(cells.begin() + cell, cells.begin() + end, 0);
            cell = end;
        }
        m_touchedLeft[slot] = kCellCount;
        m_touchedRight[slot] = -1;
    }
}

} // namespace KW50
