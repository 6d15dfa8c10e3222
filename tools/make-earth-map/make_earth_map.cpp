// Makes every picture of the game's Earth map from the country outlines of countries-50m.json, the region
// table regions.txt and the cities of assets/cities.xml:
//   make-earth-map <countries.json> <regions.txt> <cities.xml> <output folder "assets/earth">
// The map is equirectangular, x = (lon + 180) / 360 * 8184, y = (90 - lat) / 180 * 4092. It writes the 80
// map tiles, the 37 lightmaps and the masks under continentmasks/; see tools/make-earth-map/README.md.
#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Both sizes divide by kQuarter without a remainder (8184 / 4 = 2046, 4092 / 4 = 1023), so each
// quarter pixel covers a block of 4 by 4 full pixels. PlaceCitiesOnLand and Sample rely on that,
// and the tile sizes in WriteTiles must add up to these two numbers.
constexpr int kMapWidth = 8184;
constexpr int kMapHeight = 4092;
constexpr int kQuarter = 4;
constexpr int kQuarterWidth = kMapWidth / kQuarter;
constexpr int kQuarterHeight = kMapHeight / kQuarter;
constexpr int kTileColumns = 16;
constexpr int kTileRows = 5;
// One lightmap for every ten days: the last, number 36, stands for day 10 * 36 + 5 = 365.
constexpr int kLightmapCount = 37;
constexpr int kLightmapWidth = 512;
constexpr int kLightmapHeight = 256;
constexpr int kRegionCount = 10;
// The position of a key here is the region index held in Country::region. The keys are also the
// words accepted in the region table and the start of the region picture names, so a change must
// keep kRegionCount, the table and the file names in step.
const char* const kRegionKeys[kRegionCount] = {"na", "ca", "sa", "eu", "su", "naf", "saf", "me", "ch", "au"};
// Grid value of water. A country is stored as its index in the country list plus one, so that
// index 0 does not look like sea.
constexpr uint8_t kNoCountry = 0;
constexpr int kNoRegion = -1;
constexpr double kPi = 3.14159265358979323846;

// The six terrain colours of the tileset masks and the kinds they stand for.
enum Terrain
{
    // The order matters: the values index kTerrainMaskColours.
    kPolar,
    kForest,
    kDesert,
    kSteppe,
    kUrban,
    kTropical,
    kTerrainCount
};
const std::array<std::array<uint8_t, 3>, kTerrainCount> kTerrainMaskColours = {{
    {255, 255, 255}, // polar: id 0
    {20, 128, 0},    // forest: id 1
    {230, 230, 0},   // desert: id 2
    {128, 128, 0},   // steppe and farmland: id 3
    {51, 51, 51},    // city: id 4
    {133, 204, 133}, // tropical: id 5
}};
constexpr uint8_t kTownGrey = 215;

// A rectangle in degrees, with west < east and south < north. The tests compare plain longitudes
// from -180 to 180, so a box cannot span the date line; such an area needs two boxes.
struct Box
{
    double west, east, south, north;
    Terrain terrain;
};
// Places whose terrain the latitude bands get wrong; the first box that holds a point counts.
const Box kTerrainBoxes[] = {
    {-75, -10, 58, 84, kPolar},     // Greenland
    {-18, 34, 15, 32, kDesert},     // Sahara
    {34, 60, 13, 31, kDesert},      // Arabia
    {44, 74, 25, 36, kDesert},      // Iran and the Thar
    {52, 70, 37, 46, kDesert},      // Karakum and Kyzylkum
    {76, 112, 37, 46, kDesert},     // Taklamakan and Gobi
    {12, 26, -29, -17, kDesert},    // Kalahari and Namib
    {114, 146, -32, -18, kDesert},  // Australia's interior
    {-72, -68, -27, -17, kDesert},  // Atacama
    {-118, -105, 29, 38, kDesert},  // the south-west of North America
    {-82, -34, -15, 6, kTropical},  // Amazonia
    {8, 32, -8, 6, kTropical},      // the Congo basin
};

// A position in pixels of the full map, with y growing southwards. After UnwrapRing, x may lie
// outside 0 to kMapWidth.
struct Point
{
    double x, y;
};
using Ring = std::vector<Point>;
using Polygon = std::vector<Ring>;

// One geometry of the map data. Its place in the list fixes its value in the grids, so the list
// must not be reordered or shortened once Rasterise has run.
struct Country
{
    std::string key;
    std::string name;
    // With kNoRegion the country is still drawn as land, but it appears in no region picture and
    // is never picked as the land for a city's island.
    int region = kNoRegion;
    // Each polygon holds all its rings, outer and holes alike; the even-odd fill does not need to
    // know which is which.
    std::vector<Polygon> polygons;
};

// Always returns false, so that a failing function can report and leave in one statement. main
// turns that false into exit code 1.
bool Fail(const std::string& text)
{
    std::fprintf(stderr, "make-earth-map: %s\n", text.c_str());
    return false;
}

// A file that cannot be opened gives an empty string, not an error. The callers notice it later:
// the JSON parse is discarded, or the city list comes out empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The table: key -> region index (kNoRegion for "-"); false on a line it cannot read.
bool ReadRegionTable(const std::string& path, std::map<std::string, int>& table)
{
    std::ifstream in(path);
    if (!in)
        return Fail("cannot read " + path);
    std::string line;
    while (std::getline(in, line))
    {
        // The comment is cut off before the trimming, so that the blanks in front of a '#' go as
        // well and "key, tab, na # note" ends in "na".
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        // Removing trailing tabs also guarantees that a tab found below is followed by some other
        // character. Without this, find_first_not_of could return npos and substr would throw.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty())
            continue;
        // The key may contain spaces, since the first tab alone ends it. A key with nothing but
        // tabs behind it has lost them by now and is reported here.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return Fail("no tab in the region table line \"" + line + "\"");
        const std::string key = line.substr(0, tab);
        // Skips a run of tabs, so columns may be aligned with several of them.
        const std::string region = line.substr(line.find_first_not_of('\t', tab));
        int index = kNoRegion;
        if (region != "-")
        {
            const auto* found = std::find(std::begin(kRegionKeys), std::end(kRegionKeys), region);
            if (found == std::end(kRegionKeys))
                return Fail("unknown region \"" + region + "\" in the region table");
            index = static_cast<int>(found - std::begin(kRegionKeys));
        }
        // A key listed twice keeps the region of its last line.
        table[key] = index;
    }
    return true;
}

// The arcs in map pixels of the full map.
std::vector<Ring> DecodeArcs(const nlohmann::json& topology)
{
    // The arcs are quantised: positions are integers that scale and translate turn into degrees.
    // The topology must therefore carry a transform, and at() throws if it does not.
    const auto& transform = topology.at("transform");
    const double sx = transform.at("scale")[0], sy = transform.at("scale")[1];
    const double tx = transform.at("translate")[0], ty = transform.at("translate")[1];
    std::vector<Ring> arcs;
    for (const auto& arc : topology.at("arcs"))
    {
        Ring points;
        // Each position is stored as the difference from the one before it, so the sums start
        // again at zero for every arc.
        double qx = 0, qy = 0;
        for (const auto& position : arc)
        {
            qx += position[0].get<double>();
            qy += position[1].get<double>();
            const double lon = qx * sx + tx;
            const double lat = qy * sy + ty;
            // Longitude 0 and latitude 0 give (4092, 2046), the middle of the map; longitude -180
            // and latitude 90 give (0, 0).
            points.push_back({(lon + 180.0) / 360.0 * kMapWidth, (90.0 - lat) / 180.0 * kMapHeight});
        }
        arcs.push_back(std::move(points));
    }
    return arcs;
}

// A ring that crosses the date line jumps by about a map width between two points; later points are
// moved by that width so that the ring stays connected, and the fill wraps around. Jumps along the poles'
// rows (Antarctica's closing edge) are left, since they run along the map's border.
void UnwrapRing(Ring& ring)
{
    // Height in pixels of the strip at the top and bottom of the map that counts as running along
    // a pole.
    constexpr double kPoleRows = 2.0;
    // The shift adds up over the ring and applies to all later points, until a jump the other way
    // takes it back.
    double shift = 0;
    for (size_t i = 1; i < ring.size(); ++i)
    {
        const double previousY = ring[i - 1].y;
        // The previous point has already been moved, so the shift is added to the current one
        // before they are compared. From x = 8180 to x = 4 the difference is -8176, the shift
        // becomes 8184 and the point moves to 8188; a next point at 10 then lands on 8194, a step
        // of 6.
        const double dx = ring[i].x + shift - ring[i - 1].x;
        const bool alongPole = previousY < kPoleRows || previousY > kMapHeight - kPoleRows;
        if (!alongPole && dx > kMapWidth / 2.0)
            shift -= kMapWidth;
        else if (!alongPole && dx < -kMapWidth / 2.0)
            shift += kMapWidth;
        ring[i].x += shift;
    }
}

// Joins the arcs of one ring into a single list of points. The indices must be those of the
// topology that the arcs were decoded from, as they are used without a range check.
Ring StitchRing(const nlohmann::json& indices, const std::vector<Ring>& arcs)
{
    Ring ring;
    for (const auto& value : indices)
    {
        const int index = value.get<int>();
        const bool reversed = index < 0;
        // A negative index means the arc runs backwards, and its complement is the real index: -1
        // is arc 0 and -3 is arc 2.
        const Ring& arc = arcs[static_cast<size_t>(reversed ? ~index : index)];
        // Neighbouring arcs share their joining point, so every arc but the first leaves out its
        // first point in walking direction.
        const size_t start = ring.empty() ? 0 : 1;
        if (reversed)
            for (size_t i = arc.size() - start; i-- > 0;)
                ring.push_back(arc[i]);
        else
            ring.insert(ring.end(), arc.begin() + static_cast<std::ptrdiff_t>(start), arc.end());
    }
    return ring;
}

// Appends one Country per geometry in file order and stops at the first one without a line in the
// region table, so a territory cannot drop out of the game unnoticed. The table has to be read
// before this is called.
bool ReadCountries(const std::string& path, const std::map<std::string, int>& table, std::vector<Country>& out)
{
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line tests.
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path), nullptr, false);
    if (topology.is_discarded() || !topology.contains("objects"))
        return Fail("cannot read the map data " + path);
    // Decoded once for all countries, because neighbours share the arcs of their common border.
    const std::vector<Ring> arcs = DecodeArcs(topology);
    for (const auto& geometry : topology.at("objects").at("countries").at("geometries"))
    {
        Country country;
        country.name = geometry.at("properties").value("name", "");
        // Geometries without an id are looked up by name, so the region table has to use the name
        // as their key.
        country.key = geometry.contains("id") ? geometry.at("id").get<std::string>() : country.name;
        const auto found = table.find(country.key);
        if (found == table.end())
            return Fail("the region table has no line for " + country.key + " (" + country.name + ")");
        country.region = found->second;
        const std::string type = geometry.at("type");
        // Unwrapping has to wait until the ring is stitched: a jump over the date line can fall
        // between two arcs, and the shift must carry on through the arcs after it.
        const auto addPolygon = [&](const nlohmann::json& rings) {
            Polygon polygon;
            for (const auto& ring : rings)
            {
                polygon.push_back(StitchRing(ring, arcs));
                UnwrapRing(polygon.back());
            }
            country.polygons.push_back(std::move(polygon));
        };
        // A Polygon holds one list of rings, a MultiPolygon a list of such lists. A geometry of
        // another type adds no polygons but still takes its place in the list.
        if (type == "Polygon")
            addPolygon(geometry.at("arcs"));
        else if (type == "MultiPolygon")
            for (const auto& polygon : geometry.at("arcs"))
                addPolygon(polygon);
        out.push_back(std::move(country));
    }
    return true;
}

// Fills the polygon (even-odd over its rings) into the grid, sampled at pixel centres of a grid of the
// given scale (1 full map, 4 quarter map).
void FillPolygon(const Polygon& polygon, int scale, int width, int height, uint8_t value, std::vector<uint8_t>& grid)
{
    // A non-horizontal side of a ring, turned so that y0 < y1 whichever way the ring runs.
    struct Edge
    {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    // If no edge is collected, these values give a first row far below the last one, and the row
    // loop does not run.
    double top = 1e9, bottom = -1e9;
    for (const Ring& ring : polygon)
    {
        for (size_t i = 0; i + 1 < ring.size(); ++i)
        {
            const Point a{ring[i].x / scale, ring[i].y / scale};
            const Point b{ring[i + 1].x / scale, ring[i + 1].y / scale};
            // A horizontal side adds no crossing of its own, and it would lead to a division by
            // zero in the interpolation below.
            if (a.y == b.y)
                continue;
            edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y});
            top = std::min(top, std::min(a.y, b.y));
            bottom = std::max(bottom, std::max(a.y, b.y));
        }
    }
    // With the edges ordered by their upper end, the sweep can take them up with one index that
    // moves forward and never has to search again.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> crossings;
    std::vector<const Edge*> active;
    size_t next = 0;
    for (int row = firstRow; row <= lastRow; ++row)
    {
        // Rows are sampled at their centre. On the quarter grid row 0 is sampled at 0.5, which is
        // y = 2 of the full map.
        const double y = row + 0.5;
        // An edge counts from y0 up to but not including y1. A corner lying exactly on the sample
        // line thus belongs to one of two edges that continue downwards, which keeps the crossings
        // in pairs.
        while (next < edges.size() && edges[next].y0 <= y)
            active.push_back(&edges[next++]);
        // Runs after the new edges are added, so that a short edge lying wholly between two sample
        // lines is dropped in the same row.
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        crossings.clear();
        for (const Edge* e : active)
            if (e->y0 <= y && y < e->y1)
                crossings.push_back(e->x0 + (y - e->y0) / (e->y1 - e->y0) * (e->x1 - e->x0));
        std::sort(crossings.begin(), crossings.end());
        uint8_t* line = grid.data() + static_cast<size_t>(row) * width;
        // Sorted crossings pair up as entry and exit. Between the second and the third lies a hole
        // or a gap, which keeps whatever value the grid had, so an enclave survives whether it is
        // drawn earlier or later.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        {
            // Fills the pixels whose centres lie from the first crossing up to, but not including,
            // the second. Crossings at 2.3 and 5.7 give ceil(1.8) = 2 to ceil(5.2) - 1 = 5, so
            // areas that share a border neither overlap nor leave a gap.
            const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
            // Limits the span to one trip around the map, since an unwrapped ring can reach beyond
            // its width.
            const int to = std::min(from + width - 1, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)) - 1);
            // An unwrapped ring can have x below 0 or beyond the width. The remainder of a
            // negative number is negative in C++, hence the added width and second remainder: -3
            // becomes width - 3.
            for (int x = from; x <= to; ++x)
                line[((x % width) + width) % width] = value;
        }
    }
}

// Searches the text for the opening tag instead of parsing the XML. The two numbers are taken as
// pixels of the full map, as the later division by kQuarter shows.
std::vector<Point> ReadCities(const std::string& path)
{
    std::vector<Point> cities;
    const std::string text = ReadFile(path);
    const std::string open = "<Location>";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        // A location that does not start with two numbers parted by a comma is skipped without a
        // message; main complains only when no city at all is left.
        double x = 0, y = 0;
        if (std::sscanf(text.c_str() + at + open.size(), "%lf,%lf", &x, &y) == 2)
            cities.push_back({x, y});
    }
    return cities;
}

// A small smooth noise in [0, 1] over the quarter grid (wrapping east to west), for relief.
float Hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps around by definition, so negative coordinates and overflowing
    // products are fine here. The result depends on the arguments alone, so every run paints the
    // same map.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps the low 16 bits; dividing by 65535 makes both 0 and 1 reachable.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Blends the hashed values at the four corners of the cell around the point. x and y are measured
// in cells, and period is the number of cells after which x repeats.
float ValueNoise(float x, float y, int period, int seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // The eased weights have zero slope at both ends, so cell borders do not show as creases, as
    // they would with plain linear weights.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Column `period` reads the same value as column 0, which closes the seam at the date line.
    // Rows are not wrapped, since the map does not join from north to south.
    const auto corner = [&](int cx, int cy) { return Hash(((cx % period) + period) % period, cy, seed); };
    const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Eases from 0 at or below edge0 to 1 at or above edge1, with 0.5 halfway. edge0 must be less than
// edge1, or the division fails or flips the ramp.
float SmoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Noise of `period` cells across the quarter grid's width (wrapping east to west), two octaves.
float LargeNoise(float x, float y, int period, int seed)
{
    // Scales x so that the full width equals exactly `period` cells; with a fraction of a cell
    // left over the noise would not meet itself at the date line.
    const float scale = static_cast<float>(period) / kQuarterWidth;
    // The weights 2 and 1 divided by 3 keep the sum within 0 to 1. The finer octave doubles the
    // period along with the scale, so it wraps too, and takes another seed so as not to repeat the
    // first.
    return (ValueNoise(x * scale, y * scale, period, seed) * 2.0f +
            ValueNoise(x * scale * 2, y * scale * 2, period * 2, seed + 50)) / 3.0f;
}

// The land colour of a climate: warmth rows (ice, tundra, boreal, temperate, hot) by wetness columns (dry,
// middling, wet), blended bilinearly so that neighbouring climates shade into each other.
void ClimateColour(float warmth, float moisture, float* out)
{
    static const float kRows[5][3][3] = {
        {{236, 240, 244}, {232, 236, 242}, {228, 234, 240}},
        {{146, 138, 118}, {116, 114, 92}, {92, 102, 82}},
        {{158, 148, 106}, {72, 96, 58}, {40, 72, 44}},
        {{178, 162, 110}, {112, 128, 66}, {52, 98, 46}},
        {{214, 186, 132}, {158, 148, 82}, {30, 90, 38}},
    };
    // Both inputs must lie in 0 to 1, which the caller ensures by clamping. Warmth 0.6 gives r =
    // 2.4, so the colour is 60 percent of the boreal row and 40 percent of the temperate one.
    const float r = warmth * 4, m = moisture * 2;
    // The limits 3 and 1 keep r0 + 1 and m0 + 1 inside the table. At warmth 1 this gives r0 = 3
    // with fr = 1, which is purely the hottest row.
    const int r0 = std::min(static_cast<int>(r), 3), m0 = std::min(static_cast<int>(m), 1);
    const float fr = r - r0, fm = m - m0;
    for (int c = 0; c < 3; ++c)
    {
        const float low = kRows[r0][m0][c] + (kRows[r0][m0 + 1][c] - kRows[r0][m0][c]) * fm;
        const float high = kRows[r0 + 1][m0][c] + (kRows[r0 + 1][m0 + 1][c] - kRows[r0 + 1][m0][c]) * fm;
        out[c] = low + (high - low) * fr;
    }
}

// A running-mean blur of an RGB float picture along its rows (wrapping east-west) or its columns.
void BoxBlur(std::vector<float>& pixels, int width, int height, int radius, bool alongRows)
{
    const int length = alongRows ? width : height;
    const int lines = alongRows ? height : width;
    // Holds the unblurred line. Averaging straight from the picture would mix in pixels that were
    // already blurred.
    std::vector<float> line(static_cast<size_t>(length) * 3);
    // Offset of the first channel of pixel k in a row or a column, which lets the same loops serve
    // both directions.
    const auto index = [&](int line, int k) {
        return (alongRows ? static_cast<size_t>(line) * width + k : static_cast<size_t>(k) * width + line) * 3;
    };
    for (int l = 0; l < lines; ++l)
    {
        for (int k = 0; k < length; ++k)
            for (int c = 0; c < 3; ++c)
                line[static_cast<size_t>(k) * 3 + c] = pixels[index(l, k) + c];
        for (int k = 0; k < length; ++k)
            for (int c = 0; c < 3; ++c)
            {
                // The sum is taken afresh for each pixel, so the time grows with the radius.
                float sum = 0;
                int count = 0;
                for (int d = -radius; d <= radius; ++d)
                {
                    int at = k + d;
                    // Adding one length is enough as long as the radius does not exceed it.
                    // Columns leave out samples beyond the ends and divide by the smaller count:
                    // with radius 2 the top row averages 3 samples, so the poles do not darken.
                    if (alongRows)
                        at = (at + length) % length;
                    else if (at < 0 || at >= length)
                        continue;
                    sum += line[static_cast<size_t>(at) * 3 + c];
                    ++count;
                }
                pixels[index(l, k) + c] = sum / static_cast<float>(count);
            }
    }
}

// Latitude in degrees of a row's centre, for a picture of any height. Row 0 of 1023 lies at about
// 89.91, not at 90.
double Latitude(double y, int height)
{
    return 90.0 - (y + 0.5) / height * 180.0;
}

// The same for a column: column 0 of 512 lies at about -179.65.
double Longitude(double x, int width)
{
    return (x + 0.5) / width * 360.0 - 180.0;
}

// The terrain of a land point; variant 1 moves the bands two degrees towards the equator and the boxes
// in by a degree, so that the second tileset mask differs a little.
Terrain TerrainAt(double lon, double lat, int variant)
{
    const double inset = variant == 1 ? 1.0 : 0.0;
    // The boxes come before the bands and the first match returns, so where boxes overlap their
    // order in the table decides.
    for (const Box& box : kTerrainBoxes)
        if (lon >= box.west + inset && lon <= box.east - inset && lat >= box.south + inset &&
            lat <= box.north - inset)
            return box.terrain;
    // Adding to the absolute latitude moves the bands in both hemispheres. At 47 degrees variant 0
    // gives steppe, while variant 1 tests 49 and gives forest.
    const double band = std::fabs(lat) + (variant == 1 ? 2.0 : 0.0);
    if (band >= 62)
        return kPolar;
    if (band >= 48)
        return kForest;
    if (band >= 15)
        return kSteppe;
    return kTropical;
}

// Writes 8-bit RGBA for 4 channels and RGB otherwise. The pixels must hold width * height *
// channels bytes, top row first and without padding between rows.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels, int channels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return Fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // enters the clean-up below. Objects with destructors should not be created between here and
    // the end of the writing, because the jump would not destroy them properly.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return Fail("cannot encode " + path);
    }
    png_init_io(png, file);
    // The lowest real compression level trades larger files for speed. Neither this nor the filter
    // changes the decoded pixels.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, channels == 4 ? PNG_FILTER_NONE : PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels.data() + static_cast<size_t>(row) * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may be written only on closing, so a full disk can show up here, and fclose
    // has to count as part of the result.
    return std::fclose(file) == 0 || Fail("cannot finish " + path);
}

// Holds the country grid at two scales and derives all pictures from it. The steps build on each
// other in the order given in Make: outlines, then city islands, then coast distances, then the
// pictures.
class EarthMap
{
public:
    EarthMap(std::vector<Country> countries, std::vector<Point> cities)
        : m_countries(std::move(countries)), m_cities(std::move(cities)),
          m_full(static_cast<size_t>(kMapWidth) * kMapHeight, kNoCountry),
          m_quarter(static_cast<size_t>(kQuarterWidth) * kQuarterHeight, kNoCountry)
    {
    }

    // Cities must be placed before the coast distances are computed, so that their islands get
    // shores, and both must be done before any picture is written. Each writer is called before
    // `&& ok`, so one failed picture does not keep the others from being made, yet the result
    // stays false.
    bool Make(const std::string& folder)
    {
        Rasterise();
        PlaceCitiesOnLand();
        ComputeCoastDistance();
        namespace fs = std::filesystem;
        // Also creates the output folder itself when it is missing.
        fs::create_directories(folder + "/continentmasks");
        bool ok = WriteMasks(folder + "/continentmasks/");
        ok = WriteLightmaps(folder + "/") && ok;
        ok = WriteTiles(folder + "/") && ok;
        return ok;
    }

private:
    // Undoes the plus one of the grid values; water has to be sorted out first, as it has no entry
    // in the list.
    int RegionOf(uint8_t country) const
    {
        return country == kNoCountry ? kNoRegion : m_countries[country - 1u].region;
    }
    // Does no range check: callers wrap x and test y beforehand.
    uint8_t& Quarter(int x, int y) { return m_quarter[static_cast<size_t>(y) * kQuarterWidth + x]; }

    // Draws each polygon twice, sampling each grid at its own pixel centres. The two may therefore
    // disagree along a coast by part of a quarter pixel. Where polygons overlap, the later country
    // wins.
    void Rasterise()
    {
        for (size_t i = 0; i < m_countries.size(); ++i)
            for (const Polygon& polygon : m_countries[i].polygons)
            {
                FillPolygon(polygon, 1, kMapWidth, kMapHeight, static_cast<uint8_t>(i + 1), m_full);
                FillPolygon(polygon, kQuarter, kQuarterWidth, kQuarterHeight, static_cast<uint8_t>(i + 1), m_quarter);
            }
    }

    // Every city stands on land of a region: a city the outlines leave in the water (a coastal city at this
    // scale) gets a small island of the nearest country's land.
    void PlaceCitiesOnLand()
    {
        // In quarter pixels: 40 of them are 160 full pixels, or about 7 degrees.
        constexpr int kSearch = 40;
        constexpr int kCityRadius = 2;
        for (const Point& city : m_cities)
        {
            const int cx = static_cast<int>(city.x) / kQuarter, cy = static_cast<int>(city.y) / kQuarter;
            uint8_t nearest = kNoCountry;
            // One more than the largest squared distance allowed, so that land at exactly 40
            // pixels (1600 < 1601) still counts.
            int best = kSearch * kSearch + 1;
            for (int dy = -kSearch; dy <= kSearch; ++dy)
                for (int dx = -kSearch; dx <= kSearch; ++dx)
                {
                    const int x = (cx + dx + kQuarterWidth) % kQuarterWidth, y = cy + dy;
                    // Skipping equal distances as well means that of two equally near pixels the
                    // first in row order wins.
                    if (y < 0 || y >= kQuarterHeight || dx * dx + dy * dy >= best)
                        continue;
                    const uint8_t country = Quarter(x, y);
                    // Land without a region is passed over, so the island belongs to a region. A
                    // city already on a region's land finds its own pixel at distance 0.
                    if (country != kNoCountry && RegionOf(country) != kNoRegion)
                    {
                        nearest = country;
                        best = dx * dx + dy * dy;
                    }
                }
            // With no region's land within reach, the city is left as it is and gets no island.
            if (nearest == kNoCountry)
                continue;
            // A radius of 2 gives a disc of 13 quarter pixels. It is laid down for cities on land
            // too, where it fills any water right beside them.
            for (int dy = -kCityRadius; dy <= kCityRadius; ++dy)
                for (int dx = -kCityRadius; dx <= kCityRadius; ++dx)
                {
                    const int x = (cx + dx + kQuarterWidth) % kQuarterWidth, y = cy + dy;
                    if (y < 0 || y >= kQuarterHeight || dx * dx + dy * dy > kCityRadius * kCityRadius)
                        continue;
                    // Water alone is changed, so existing borders and land without a region stay
                    // as drawn.
                    if (Quarter(x, y) == kNoCountry)
                        Quarter(x, y) = nearest;
                    // Fills the matching 4 by 4 block of the full grid, so that the tiles show the
                    // same island as the masks. Its pixels are tested one by one because the finer
                    // coast may already cover part of the block.
                    for (int fy = 0; fy < kQuarter; ++fy)
                        for (int fx = 0; fx < kQuarter; ++fx)
                        {
                            uint8_t& full = m_full[static_cast<size_t>(y * kQuarter + fy) * kMapWidth + x * kQuarter + fx];
                            if (full == kNoCountry)
                                full = nearest;
                        }
                }
        }
    }

    // Distance to the coast in quarter pixels, over sea and land (two chamfer passes, wrapping east-west
    // only approximately, which the sea shading does not notice).
    void ComputeCoastDistance()
    {
        // Larger than any distance on the grid, so the first real value replaces it.
        constexpr float kFar = 1e6f;
        m_coastDistance.assign(m_quarter.size(), kFar);
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                const bool land = Quarter(x, y) != kNoCountry;
                // Comparing with the left and upper neighbours finds each border once. The zero
                // goes to the pixel right of or below the border, whether that is land or sea.
                const bool edge = (x > 0 && (Quarter(x - 1, y) != kNoCountry) != land) ||
                                  (y > 0 && (Quarter(x, y - 1) != kNoCountry) != land);
                if (edge)
                    m_coastDistance[static_cast<size_t>(y) * kQuarterWidth + x] = 0;
            }
        const float diagonal = 1.41421356f;
        // Lowers a pixel's distance to that of a neighbour plus the step between them; neighbours
        // off the grid are ignored.
        const auto relax = [&](int x, int y, int dx, int dy, float step) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || nx >= kQuarterWidth || ny < 0 || ny >= kQuarterHeight)
                return;
            float& d = m_coastDistance[static_cast<size_t>(y) * kQuarterWidth + x];
            d = std::min(d, m_coastDistance[static_cast<size_t>(ny) * kQuarterWidth + nx] + step);
        };
        // The first pass spreads distances right and down, using neighbours it has already
        // visited; the second runs backwards to spread them left and up. Neither the two
        // directions nor the neighbours may be swapped. A pixel 3 across and 1 down from a coast
        // gets 2 + 1.41 = 3.41, where the straight line is 3.16.
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                relax(x, y, -1, 0, 1);
                relax(x, y, 0, -1, 1);
                relax(x, y, -1, -1, diagonal);
                relax(x, y, 1, -1, diagonal);
            }
        for (int y = kQuarterHeight - 1; y >= 0; --y)
            for (int x = kQuarterWidth - 1; x >= 0; --x)
            {
                relax(x, y, 1, 0, 1);
                relax(x, y, 0, 1, 1);
                relax(x, y, 1, 1, diagonal);
                relax(x, y, -1, 1, diagonal);
            }
    }

    // True if a city lies within the radius, limit included, in quarter pixels. It goes through
    // all cities, so calling it for every pixel is among the costlier parts of the masks.
    bool NearCity(int qx, int qy, int radius) const
    {
        for (const Point& city : m_cities)
        {
            int dx = std::abs(qx - static_cast<int>(city.x) / kQuarter);
            // Takes the shorter way around the map: columns 2 and 2044 are 2042 apart one way, but
            // 4 across the date line.
            dx = std::min(dx, kQuarterWidth - dx);
            const int dy = qy - static_cast<int>(city.y) / kQuarter;
            if (dx * dx + dy * dy <= radius * radius)
                return true;
        }
        return false;
    }

    bool WriteMasks(const std::string& folder)
    {
        const size_t count = m_quarter.size();
        // Starting from zero leaves every pixel that is not set below fully transparent.
        std::vector<uint8_t> land(count * 4, 0);
        std::vector<uint8_t> town(count * 4, 0);
        std::array<std::vector<uint8_t>, 2> tileset{std::vector<uint8_t>(count * 4, 0),
                                                    std::vector<uint8_t>(count * 4, 0)};
        constexpr int kTownRadius = 4;
        constexpr int kUrbanRadius = 2;
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                const size_t i = static_cast<size_t>(y) * kQuarterWidth + x;
                // Tested before the water check, so the town spots reach over the sea, unlike the
                // land and terrain masks. The fill sets all four bytes, and alpha is then raised
                // to 255.
                if (NearCity(x, y, kTownRadius))
                    std::fill_n(&town[i * 4], 4, kTownGrey), town[i * 4 + 3] = 255;
                if (Quarter(x, y) == kNoCountry)
                    continue;
                std::fill_n(&land[i * 4], 4, uint8_t{255});
                for (int variant = 0; variant < 2; ++variant)
                {
                    // The city spot has radius 2 in the first mask and 1 in the second, that is 13
                    // or 5 pixels. It takes precedence over the boxes and bands of TerrainAt.
                    const bool urban = NearCity(x, y, kUrbanRadius - variant);
                    const Terrain terrain = urban ? kUrban
                                                  : TerrainAt(Longitude(x, kQuarterWidth), Latitude(y, kQuarterHeight), variant);
                    uint8_t* p = &tileset[static_cast<size_t>(variant)][i * 4];
                    std::copy(kTerrainMaskColours[terrain].begin(), kTerrainMaskColours[terrain].end(), p);
                    p[3] = 255;
                }
            }
        bool ok = WritePng(folder + "landmask_quarter.png", kQuarterWidth, kQuarterHeight, land, 4);
        ok = WritePng(folder + "townmask.png", kQuarterWidth, kQuarterHeight, town, 4) && ok;
        ok = WritePng(folder + "tilesetmask1.png", kQuarterWidth, kQuarterHeight, tileset[0], 4) && ok;
        ok = WritePng(folder + "tilesetmask2.png", kQuarterWidth, kQuarterHeight, tileset[1], 4) && ok;
        for (int region = 0; region < kRegionCount; ++region)
            ok = WriteRegion(folder, region) && ok;
        return ok;
    }

    // The region's outline pictures (a filled area above the mask threshold with a bright edge; the zoomed
    // one fainter inside) and its lost overlay at half their size (red hatching).
    bool WriteRegion(const std::string& folder, int region)
    {
        constexpr uint8_t kFill = 150, kZoomFill = 60, kEdge = 255;
        const size_t count = m_quarter.size();
        std::vector<uint8_t> edges(count * 4, 0), zoom(count * 4, 0);
        // Wraps x, so a region crossing the date line gets no false edge there. Rows beyond the
        // map count as outside, so a region that reaches the top or bottom row does get an edge on
        // it.
        const auto inRegion = [&](int x, int y) {
            x = (x + kQuarterWidth) % kQuarterWidth;
            return y >= 0 && y < kQuarterHeight && RegionOf(Quarter(x, y)) == region;
        };
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                if (!inRegion(x, y))
                    continue;
                // The edge consists of the region's own pixels with a foreign pixel on one of four
                // sides. Two neighbouring regions thus each draw their own line, side by side.
                const bool edge = !inRegion(x - 1, y) || !inRegion(x + 1, y) || !inRegion(x, y - 1) ||
                                  !inRegion(x, y + 1);
                const size_t i = (static_cast<size_t>(y) * kQuarterWidth + x) * 4;
                // The colour is white throughout the region; edge and filling differ in alpha
                // alone.
                std::fill_n(&edges[i], 3, uint8_t{255});
                std::fill_n(&zoom[i], 3, uint8_t{255});
                edges[i + 3] = edge ? kEdge : kFill;
                zoom[i + 3] = edge ? kEdge : kZoomFill;
            }
        // The 1023 rows halve to 511, and the extra one makes 512. The last, 511, reads row 1022,
        // which is still on the map.
        constexpr int kLostWidth = kQuarterWidth / 2, kLostHeight = kQuarterHeight / 2 + 1;
        constexpr int kHatch = 6;
        std::vector<uint8_t> lost(static_cast<size_t>(kLostWidth) * kLostHeight * 4, 0);
        for (int y = 0; y < kLostHeight; ++y)
            for (int x = 0; x < kLostWidth; ++x)
                if (inRegion(x * 2, std::min(y * 2, kQuarterHeight - 1)))
                {
                    uint8_t* p = &lost[(static_cast<size_t>(y) * kLostWidth + x) * 4];
                    p[0] = 150;
                    // Two of every six diagonals are drawn stronger, which makes the stripes.
                    // Green and blue stay 0 from the initial fill.
                    p[3] = ((x + y) % kHatch) < 2 ? 200 : 90;
                }
        const std::string key = kRegionKeys[region];
        bool ok = WritePng(folder + key + "_edges_quarter.png", kQuarterWidth, kQuarterHeight, edges, 4);
        ok = WritePng(folder + key + "_edges_quarter_mz.png", kQuarterWidth, kQuarterHeight, zoom, 4) && ok;
        return WritePng(folder + key + "_lost.png", kLostWidth, kLostHeight, lost, 4) && ok;
    }

    // Lightmap i: the night of day 10 i + 5 at 00:00 UTC, from the solar declination; alpha above 128
    // where the sun is below the horizon, ramping through twilight.
    bool WriteLightmaps(const std::string& folder)
    {
        constexpr double kTilt = 23.44;
        constexpr double kTwilightDegrees = 6.0;
        bool ok = true;
        // Shared by all lightmaps, which works because every pixel is fully overwritten each time.
        std::vector<uint8_t> pixels(static_cast<size_t>(kLightmapWidth) * kLightmapHeight * 4);
        for (int map = 0; map < kLightmapCount; ++map)
        {
            const double day = 10.0 * map + 5.0;
            // The sun's yearly swing as a cosine that is lowest ten days before the end of the
            // year. Lightmap 35 is day 355, where the cosine is 1 and the declination -23.44
            // degrees; lightmap 0 is day 5 with about -22.7. The last factor turns degrees into
            // radians.
            const double declination = -kTilt * std::cos(2.0 * kPi / 365.0 * (day + 10.0)) * kPi / 180.0;
            for (int y = 0; y < kLightmapHeight; ++y)
                for (int x = 0; x < kLightmapWidth; ++x)
                {
                    const double lat = Latitude(y, kLightmapHeight) * kPi / 180.0;
                    // At 00:00 UTC the sun stands over 180 degrees.
                    const double hourAngle = (Longitude(x, kLightmapWidth) - 180.0) * kPi / 180.0;
                    // The standard formula for the sun's height from latitude, declination and
                    // hour angle. The hour angle runs from -360 to 0 degrees here, which the
                    // cosine does not mind.
                    const double elevation =
                        std::asin(std::sin(lat) * std::sin(declination) +
                                  std::cos(lat) * std::cos(declination) * std::cos(hourAngle)) * 180.0 / kPi;
                    // Runs from 0 with the sun 6 degrees up to 1 with it 6 degrees down. On the
                    // horizon it is 0.5, which rounds to alpha 128; at 3 degrees up it is 0.25, or
                    // alpha 64.
                    const double night = std::clamp((kTwilightDegrees - elevation) / (2 * kTwilightDegrees), 0.0, 1.0);
                    uint8_t* p = &pixels[(static_cast<size_t>(y) * kLightmapWidth + x) * 4];
                    p[0] = p[1] = p[2] = 0;
                    p[3] = static_cast<uint8_t>(std::lround(night * 255.0));
                }
            ok = WritePng(folder + "lightmap" + std::to_string(map) + ".png", kLightmapWidth, kLightmapHeight,
                          pixels, 4) && ok;
        }
        return ok;
    }

    // The land and sea colours of the quarter grid, with relief shading on land.
    void PaintQuarter()
    {
        constexpr int kNoisePeriod = 32;
        const size_t count = m_quarter.size();
        m_landPaint.assign(count * 3, 0);
        m_seaPaint.assign(count * 3, 0);
        std::vector<float> height(count);
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                // Five octaves, each with half the strength and twice the cells of the one before,
                // from 32 to 512 cells around the map. The heights matter only by their
                // differences, so the sum is not scaled back to 1.
                float h = 0, amplitude = 1;
                int period = kNoisePeriod;
                for (int octave = 0; octave < 5; ++octave, amplitude *= 0.5f, period *= 2)
                {
                    const float scale = static_cast<float>(period) / kQuarterWidth;
                    h += amplitude * ValueNoise(x * scale, y * scale, period, octave);
                }
                height[static_cast<size_t>(y) * kQuarterWidth + x] = h;
            }
        // The land colours from a climate: a warmth that falls with latitude and a wetness that follows the
        // rain belts and the coasts, both bent by large-scale noise so that no colour border runs along a
        // parallel; the desert, tropical and polar boxes pull the climate their way with soft, noisy edges.
        std::vector<float> base(count * 3);
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                const size_t i = static_cast<size_t>(y) * kQuarterWidth + x;
                const double lon = Longitude(x, kQuarterWidth), lat = Latitude(y, kQuarterHeight);
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const float broad = LargeNoise(fx, fy, 6, 11), middle = LargeNoise(fx, fy, 20, 12);
                const float wet = LargeNoise(fx, fy, 12, 13), fine = LargeNoise(fx, fy, 48, 14);
                // Bends the latitude by up to 8 degrees from the broad noise and 3 from the middle
                // one, either way.
                const double bentLat = std::fabs(lat) + (broad - 0.5) * 16.0 + (middle - 0.5) * 6.0;
                // Full warmth up to a bent latitude of 14 degrees and none from 80 on; at 47 it is
                // 33 / 66 = 0.5.
                float warmth = std::clamp(static_cast<float>((80.0 - bentLat) / 66.0), 0.0f, 1.0f);
                // Antarctica lies under ice however the noise bends the climate.
                warmth -= 0.6f * SmoothStep(58.0f, 64.0f, static_cast<float>(-lat));
                // The cosine makes a full turn every 60 degrees: wettest at the equator and at 60
                // (0.8), driest at 30 and at the pole (0.3).
                float moisture = static_cast<float>(0.55 + 0.25 * std::cos(bentLat * kPi / 180.0 * 6.0));
                // Adds 0.20 at the coast, fades with distance and ends up taking away 0.08 deep
                // inland.
                moisture += 0.28f * std::exp(-m_coastDistance[i] / 70.0f) - 0.08f;
                moisture += (wet - 0.5f) * 0.5f + (fine - 0.5f) * 0.15f;
                for (const Box& box : kTerrainBoxes)
                {
                    // Distance in degrees to the nearest side of the box, positive inside and
                    // negative outside.
                    const double inside = std::min({lon - box.west, box.east - lon, lat - box.south, box.north - lat});
                    // Without noise the pull starts 3 degrees outside the box, is about 0.32 on
                    // its side and complete 5 degrees inside; the noise moves this by up to 4
                    // degrees. Unlike in TerrainAt, the pulls of neighbouring boxes add up.
                    const float pull = SmoothStep(-3.0f, 5.0f, static_cast<float>(inside) + (middle - 0.5f) * 8.0f);
                    if (pull <= 0)
                        continue;
                    if (box.terrain == kDesert)
                        moisture -= pull * 0.75f;
                    else if (box.terrain == kTropical)
                        moisture += pull * 0.45f;
                    else if (box.terrain == kPolar)
                        warmth -= pull * 0.6f;
                }
                // The sums above can leave 0 to 1, which would send ClimateColour outside its
                // table.
                warmth = std::clamp(warmth, 0.0f, 1.0f);
                moisture = std::clamp(moisture, 0.0f, 1.0f);
                ClimateColour(warmth, moisture, &base[i * 3]);
            }
        constexpr int kBlendRadius = 2;
        // A pass along the rows and one along the columns together give the mean of a 5 by 5
        // square, with 10 samples instead of 25.
        BoxBlur(base, kQuarterWidth, kQuarterHeight, kBlendRadius, true);
        BoxBlur(base, kQuarterWidth, kQuarterHeight, kBlendRadius, false);
        for (int y = 0; y < kQuarterHeight; ++y)
            for (int x = 0; x < kQuarterWidth; ++x)
            {
                const size_t i = static_cast<size_t>(y) * kQuarterWidth + x;
                // The column wraps around the date line, while the rows stop at the poles and use
                // the border row itself as the missing neighbour.
                const int left = (x + kQuarterWidth - 1) % kQuarterWidth, right = (x + 1) % kQuarterWidth;
                const int up = std::max(y - 1, 0), down = std::min(y + 1, kQuarterHeight - 1);
                // Positive where the ground falls towards the right and the bottom, so those
                // slopes come out brighter and the opposite ones darker.
                const float slope = (height[static_cast<size_t>(y) * kQuarterWidth + left] -
                                     height[static_cast<size_t>(y) * kQuarterWidth + right]) +
                                    (height[static_cast<size_t>(up) * kQuarterWidth + x] -
                                     height[static_cast<size_t>(down) * kQuarterWidth + x]);
                const float shade = std::clamp(1.0f + slope * 6.0f, 0.6f, 1.35f);
                for (int c = 0; c < 3; ++c)
                    m_landPaint[i * 3 + c] = std::clamp(base[i * 3 + c] * shade, 0.0f, 255.0f);
                // The sea reaches its deepest colour 40 quarter pixels from the coast. The square
                // root darkens it quickly near the shore: at 10 pixels the depth is 0.25, but the
                // colour is already halfway.
                const float depth = std::clamp(m_coastDistance[i] / 40.0f, 0.0f, 1.0f);
                const float shallow[3] = {52, 110, 150}, deep[3] = {14, 36, 82};
                for (int c = 0; c < 3; ++c)
                    m_seaPaint[i * 3 + c] = shallow[c] + (deep[c] - shallow[c]) * std::sqrt(depth);
            }
    }

    // The full map pixel's colour: the quarter colours blended between neighbours.
    void Sample(const std::vector<float>& paint, int x, int y, uint8_t* out) const
    {
        // Position measured between the centres of quarter pixels. Full pixel 0 lies at -0.375, so
        // x0 is -1: it blends column 2045 with column 0, the latter weighted 0.625.
        const float qx = (x + 0.5f) / kQuarter - 0.5f, qy = (y + 0.5f) / kQuarter - 0.5f;
        // Rows are clamped instead of wrapped. In the top row qy is also -0.375, and with y0 at 0
        // and fy held at 0 the colour is simply that of row 0.
        const int x0 = static_cast<int>(std::floor(qx)), y0 = std::clamp(static_cast<int>(std::floor(qy)), 0, kQuarterHeight - 1);
        const int y1 = std::min(y0 + 1, kQuarterHeight - 1);
        const int xa = (x0 + kQuarterWidth) % kQuarterWidth, xb = (x0 + 1) % kQuarterWidth;
        const float fx = qx - x0, fy = std::clamp(qy - y0, 0.0f, 1.0f);
        // Brightens or darkens the three channels alike by up to 5, pixel by pixel. It depends on
        // the map position, not on the tile, so no seams appear between tiles.
        const float grain = (Hash(x, y, 99) - 0.5f) * 10.0f;
        for (int c = 0; c < 3; ++c)
        {
            const auto at = [&](int px, int py) { return paint[(static_cast<size_t>(py) * kQuarterWidth + px) * 3 + c]; };
            const float top = at(xa, y0) + (at(xb, y0) - at(xa, y0)) * fx;
            const float bottom = at(xa, y1) + (at(xb, y1) - at(xa, y1)) * fx;
            out[c] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * fy + grain, 0.0f, 255.0f));
        }
    }

    bool WriteTiles(const std::string& folder)
    {
        // Must finish before the workers start, since they read the painted colours without
        // locking.
        PaintQuarter();
        // Tile sizes that add up to the map exactly: 8 * 512 + 8 * 511 = 8184 across and 3 * 818 +
        // 2 * 819 = 4092 down. Other sizes would leave a gap or read beyond the grid.
        int widths[kTileColumns], heights[kTileRows];
        for (int i = 0; i < kTileColumns; ++i)
            widths[i] = i % 2 == 0 ? 512 : 511;
        for (int i = 0; i < kTileRows; ++i)
            heights[i] = i < 3 ? 818 : 819;
        std::vector<int> lefts(kTileColumns, 0), tops(kTileRows, 0);
        for (int i = 1; i < kTileColumns; ++i)
            lefts[i] = lefts[i - 1] + widths[i - 1];
        for (int i = 1; i < kTileRows; ++i)
            tops[i] = tops[i - 1] + heights[i - 1];
        // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of
        // one thread.
        const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        // One int per tile, so each worker writes to memory of its own. A vector<bool> packs
        // several flags into one byte, and the workers would disturb each other.
        std::vector<int> results(kTileColumns * kTileRows, 0);
        std::vector<std::thread> workers;
        // t is captured by value because the loop goes on changing it while the workers run.
        // Everything else is shared by reference and has to outlive them, which the joins below
        // ensure.
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                std::vector<uint8_t> pixels;
                // With 4 threads, worker 1 makes tiles 1, 5, 9 and so on, so no tile is made twice
                // and no queue is needed.
                for (int tile = static_cast<int>(t); tile < kTileColumns * kTileRows; tile += static_cast<int>(threads))
                {
                    const int column = tile % kTileColumns, row = tile / kTileColumns;
                    const int w = widths[column], h = heights[row];
                    pixels.assign(static_cast<size_t>(w) * h * 3, 0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                        {
                            const int mx = lefts[column] + x, my = tops[row] + y;
                            // Land or sea is decided on the full grid, so the coast is sharp at
                            // full size although the colours come from the quarter grid.
                            const bool land = m_full[static_cast<size_t>(my) * kMapWidth + mx] != kNoCountry;
                            Sample(land ? m_landPaint : m_seaPaint, mx, my, &pixels[(static_cast<size_t>(y) * w + x) * 3]);
                        }
                    char name[64];
                    // Files are numbered from 01, row by row from the north-west corner: 01 to 16
                    // are the top row and 17 starts the second.
                    std::snprintf(name, sizeof name, "8184geoscape_%02d.png", tile + 1);
                    results[static_cast<size_t>(tile)] = WritePng(folder + name, w, h, pixels, 3) ? 1 : 0;
                }
            });
        // Destroying a thread that was not joined ends the program, and the results are complete
        // only after all have finished.
        for (std::thread& worker : workers)
            worker.join();
        return std::all_of(results.begin(), results.end(), [](int r) { return r == 1; });
    }

    std::vector<Country> m_countries;
    std::vector<Point> m_cities;
    // One byte per full map pixel, row by row: kNoCountry or country index plus one.
    std::vector<uint8_t> m_full;
    // The same at a quarter of the width and height; the masks, the coast distances and the paint
    // are made from it.
    std::vector<uint8_t> m_quarter;
    // Distance to the nearest coast in quarter pixels; empty until ComputeCoastDistance has run.
    std::vector<float> m_coastDistance;
    // Three floats per quarter pixel, 0 to 255, filled by PaintQuarter. They stay floats so that
    // Sample rounds only once, after blending.
    std::vector<float> m_landPaint;
    std::vector<float> m_seaPaint;
};

} // namespace

// Returns 0 on success, 1 when reading or writing fails and 2 for a wrong number of arguments.
int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: make-earth-map <countries.json> <regions.txt> <cities.xml> <output folder>\n");
        return 2;
    }
    std::map<std::string, int> table;
    std::vector<Country> countries;
    // The region table comes first, because ReadCountries looks up each country in it.
    if (!ReadRegionTable(argv[2], table) || !ReadCountries(argv[1], table, countries))
        return 1;
    // At most 254 countries pass, so index plus one fits into a byte and cannot wrap round to
    // kNoCountry.
    if (countries.size() >= 255)
        return Fail("too many countries for one byte per pixel") ? 0 : 1;
    std::vector<Point> cities = ReadCities(argv[3]);
    if (cities.empty())
        return Fail(std::string("no city in ") + argv[3]) ? 0 : 1;
    // The lists are moved into the map, so countries and cities must not be used after this line.
    EarthMap map(std::move(countries), std::move(cities));
    return map.Make(argv[4]) ? 0 : 1;
}
