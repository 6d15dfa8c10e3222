// Draws the loose tile pictures every tileset uses, in the battle's isometric projection.
//
// Usage: make-farm-tiles [shared tiles folder]   (default: assets/tiles, run from the repository's root)
//
// Every picture is drawn here from flat-shaded boxes with a little noise: floor diamonds of 72 x 36 pixels and
// walls one level (40 pixels) high. Each picture's tile anchor, the bottom corner of its floor diamond, is the
// middle of its bottom row, so the definitions' pivots are (36, picture height).
//
// The shared folder receives the loose pictures every tileset uses when things break: the rubble of a
// collapsed floor, two cracked ground decals and a crater, and the frame sheet "prop_debris.png" of the
// prop-destruction effect (frames of one tile side by side, anchored like the tiles). The sub-folders "base"
// and "town" receive the loose pictures of the player's base (floor, walls, console) and of the town
// (pavement, road, house floor, walls).
//
// The farm tileset's pictures (its atlas and the loose hay bale) and the craft pictures in "craft" (the alien
// craft's hull, door, floor and roof, the dropship's deck and hull, the scorched ground of a crash) are
// rendered with light and shadow by render_farm_tiles.py beside this file, an art tool run by hand whose
// output is committed.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kTileWidth = 72;
constexpr int kTileHeight = 36;
constexpr int kHalfWidth = kTileWidth / 2;
constexpr int kHalfHeight = kTileHeight / 2;
constexpr int kLevelHeight = 40;
constexpr int kNoise = 9;

struct Colour
{
    int r;
    int g;
    int b;
};

// A picture being drawn: RGBA rows, top row first; headroom is the height above the floor diamond.
struct Canvas
{
    Canvas(int headroomPixels)
        : headroom(headroomPixels), width(kTileWidth), height(kTileHeight + headroomPixels)
    {
        pixels.assign(static_cast<size_t>(width * height * 4), 0);
    }

    int headroom;
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

struct Point
{
    double x;
    double y;
};

// The screen place of a point of the tile: sx along the map's x, sy along its y (0..1), z pixels up.
Point Project(const Canvas& canvas, double sx, double sy, double z)
{
    return {(sy + sx) * kHalfWidth, (sy - sx) * kHalfHeight + kHalfHeight + canvas.headroom - z};
}

int Noise(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % (2 * kNoise + 1)) - kNoise;
}

void Plot(Canvas& canvas, int x, int y, Colour colour, double shade, int seed)
{
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    const int noise = Noise(x, y, seed);
    uint8_t* pixel = &canvas.pixels[static_cast<size_t>((y * canvas.width + x) * 4)];
    const int channels[3] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i)
        pixel[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(channels[i] * shade) + noise, 0, 255));
    pixel[3] = 255;
}

// Fills a convex polygon (pixel centres inside it).
void FillPolygon(Canvas& canvas, const std::vector<Point>& points, Colour colour, double shade, int seed)
{
    for (int y = 0; y < canvas.height; ++y)
    {
        for (int x = 0; x < canvas.width; ++x)
        {
            const double px = x + 0.5;
            const double py = y + 0.5;
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            {
                const Point& a = points[i];
                const Point& b = points[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            if (inside)
                Plot(canvas, x, y, colour, shade, seed);
        }
    }
}

// A box over the tile area [x0, x1] x [y0, y1] from z0 to z1 pixels: its two front faces and its top.
void Box(Canvas& canvas, double x0, double x1, double y0, double y1, double z0, double z1, Colour colour,
         int seed)
{
    auto p = [&canvas](double sx, double sy, double z) { return Project(canvas, sx, sy, z); };
    if (z1 > z0)
    {
        FillPolygon(canvas, {p(x0, y0, z0), p(x0, y1, z0), p(x0, y1, z1), p(x0, y0, z1)}, colour, 0.72, seed);
        FillPolygon(canvas, {p(x0, y1, z0), p(x1, y1, z0), p(x1, y1, z1), p(x0, y1, z1)}, colour, 0.86, seed);
    }
    FillPolygon(canvas, {p(x0, y0, z1), p(x0, y1, z1), p(x1, y1, z1), p(x1, y0, z1)}, colour, 1.0, seed);
}

// A small linear congruential generator: the same numbers on every run, so the pictures do not change.
class Lcg
{
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    // The next number in [0, 1).
    double operator()()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t m_state;
};

void Floor(Canvas& canvas, Colour colour, int seed)
{
    Box(canvas, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, colour, seed);
}

// A wall along one side of the tile: 0 the side at the map's largest y, 1 at x = 0, 2 at y = 0, 3 at the
// largest x (the image suffixes "-o0" to "-o3").
void Wall(Canvas& canvas, int side, double z0, double z1, Colour colour, int seed)
{
    constexpr double kThick = 0.12;
    switch (side)
    {
    case 0:
        Box(canvas, 0.0, 1.0, 1.0 - kThick, 1.0, z0, z1, colour, seed);
        break;
    case 1:
        Box(canvas, 0.0, kThick, 0.0, 1.0, z0, z1, colour, seed);
        break;
    case 2:
        Box(canvas, 0.0, 1.0, 0.0, kThick, z0, z1, colour, seed);
        break;
    default:
        Box(canvas, 1.0 - kThick, 1.0, 0.0, 1.0, z0, z1, colour, seed);
        break;
    }
}

constexpr Colour kPlanks{152, 112, 72};
constexpr Colour kBrick{168, 92, 70};
constexpr Colour kStone{150, 148, 138};

// A straight line of single pixels between two points.
void Line(Canvas& canvas, Point a, Point b, Colour colour, double shade, int seed)
{
    const int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
    for (int i = 0; i <= steps; ++i)
    {
        const double t = i / static_cast<double>(steps);
        Plot(canvas, static_cast<int>(a.x + (b.x - a.x) * t), static_cast<int>(a.y + (b.y - a.y) * t), colour,
             shade, seed);
    }
}

// Cracks running from the middle of the tile in zigzags toward its edges.
void Cracks(Canvas& canvas, int branches, int seed)
{
    constexpr Colour kCrack{48, 40, 34};
    constexpr int kSegments = 4;
    Lcg next(static_cast<uint32_t>(seed) * 2246822519u + 7u);
    for (int branch = 0; branch < branches; ++branch)
    {
        const double angle = (branch + 0.3 * next()) * 2.0 * M_PI / branches;
        double sx = 0.5;
        double sy = 0.5;
        for (int k = 0; k < kSegments; ++k)
        {
            const double reach = 0.1 + 0.04 * next();
            const double bend = (next() - 0.5) * 0.9;
            const double nx = std::clamp(sx + std::cos(angle + bend) * reach, 0.05, 0.95);
            const double ny = std::clamp(sy + std::sin(angle + bend) * reach, 0.05, 0.95);
            Line(canvas, Project(canvas, sx, sy, 0.0), Project(canvas, nx, ny, 0.0), kCrack, 1.0, seed);
            sx = nx;
            sy = ny;
        }
    }
}

// A scorched hollow in the middle of the tile, darker toward its centre.
void Crater(Canvas& canvas, int seed)
{
    constexpr Colour kScorch{70, 58, 46};
    constexpr double kRadius = 0.36;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            // The pixel back on the tile's floor: the projection inverted at height 0.
            const double a = (x + 0.5) / kHalfWidth;
            const double b = (y + 0.5 - kHalfHeight - canvas.headroom) / kHalfHeight;
            const double sy = (a + b) / 2.0;
            const double sx = (a - b) / 2.0;
            const double d = std::hypot(sx - 0.5, sy - 0.5) / kRadius;
            if (d <= 1.0)
                Plot(canvas, x, y, kScorch, 0.45 + 0.55 * d, seed);
        }
}

// Broken bits of a prop flying out from the middle of the tile: frame 0 just after the break, later frames
// further out and lower, the last ones lying on the floor.
void Debris(Canvas& canvas, int frame, int seed)
{
    constexpr Colour kChunk{120, 104, 86};
    constexpr int kChunks = 7;
    constexpr double kChunkSide = 0.07;
    const double spread = 0.08 + 0.1 * frame;
    const double height = std::max(0.0, 18.0 + 6.0 * frame - 5.0 * frame * frame);
    for (int i = 0; i < kChunks; ++i)
    {
        const double angle = i * 2.0 * M_PI / kChunks + 0.4 * frame;
        const double cx = 0.5 + std::cos(angle) * spread;
        const double cy = 0.5 + std::sin(angle) * spread;
        const double z = height * (0.6 + 0.4 * ((i * 37) % 10) / 10.0);
        Box(canvas, cx - kChunkSide, cx + kChunkSide, cy - kChunkSide, cy + kChunkSide, z, z + 4.0, kChunk,
            seed + i);
    }
}

struct Picture
{
    std::string name;
    int headroom;
    std::function<void(Canvas&)> draw;
};

// The pictures of the shared folder; the debris frames are put together into one sheet.
constexpr int kRubbleHeadroom = 14;
constexpr int kDebrisHeadroom = 36;
constexpr int kDebrisFrames = 4;

std::vector<Picture> SharedPictures()
{
    return {
        {"rubble.png", kRubbleHeadroom,
         [](Canvas& c)
         {
             Box(c, 0.05, 0.95, 0.05, 0.95, 0.0, 3.0, kStone, 30);
             Box(c, 0.15, 0.55, 0.2, 0.6, 3.0, 9.0, kBrick, 31);
             Box(c, 0.5, 0.85, 0.45, 0.8, 3.0, 7.0, kStone, 32);
             Box(c, 0.3, 0.6, 0.55, 0.9, 3.0, 11.0, kPlanks, 33);
         }},
        {"ground_cracks_a.png", 0, [](Canvas& c) { Cracks(c, 3, 34); }},
        {"ground_cracks_b.png", 0, [](Canvas& c) { Cracks(c, 5, 35); }},
        {"ground_crater.png", 0, [](Canvas& c) { Crater(c, 36); }},
    };
}

// The pictures of the player's base (steel plates and walls, a console) and of the town (pavement, road,
// house floor and plastered walls), loose pictures every tileset that places such maps can draw.
constexpr Colour kBasePlate{112, 120, 128};
constexpr Colour kBaseSeam{84, 90, 98};
constexpr Colour kBaseWall{150, 158, 168};
constexpr Colour kConsole{70, 78, 92};
constexpr Colour kScreen{96, 200, 220};
constexpr Colour kPavement{176, 170, 160};
constexpr Colour kAsphalt{62, 64, 68};
constexpr Colour kRoadMark{232, 232, 220};
constexpr Colour kHouseFloor{186, 150, 110};
constexpr Colour kPlaster{214, 200, 176};

// The four walls "wall-o0.png" to "wall-o3.png", one level high, their noise seeded from seed up.
void AddWallPictures(std::vector<Picture>& pictures, Colour colour, int seed)
{
    for (int side = 0; side < 4; ++side)
        pictures.push_back({"wall-o" + std::to_string(side) + ".png", kLevelHeight,
                            [side, colour, seed](Canvas& c)
                            { Wall(c, side, 0.0, kLevelHeight, colour, seed + side); }});
}

std::vector<Picture> BasePictures()
{
    std::vector<Picture> pictures = {
        {"floor.png", 0,
         [](Canvas& c)
         {
             Floor(c, kBasePlate, 70);
             Box(c, 0.48, 0.52, 0.0, 1.0, 0.0, 0.0, kBaseSeam, 71);
             Box(c, 0.0, 1.0, 0.48, 0.52, 0.0, 0.0, kBaseSeam, 71);
         }},
        {"console.png", 30,
         [](Canvas& c)
         {
             Box(c, 0.2, 0.8, 0.3, 0.7, 0.0, 16.0, kConsole, 72);
             Box(c, 0.25, 0.75, 0.62, 0.68, 16.0, 26.0, kScreen, 73);
         }},
    };
    AddWallPictures(pictures, kBaseWall, 74);
    return pictures;
}

std::vector<Picture> TownPictures()
{
    std::vector<Picture> pictures = {
        {"pavement.png", 0,
         [](Canvas& c)
         {
             Floor(c, kPavement, 80);
             Box(c, 0.0, 1.0, 0.49, 0.51, 0.0, 0.0, kBaseSeam, 81);
         }},
        {"asphalt.png", 0,
         [](Canvas& c)
         {
             Floor(c, kAsphalt, 82);
             Box(c, 0.0, 1.0, 0.46, 0.54, 0.0, 0.0, kRoadMark, 83);
         }},
        {"floor.png", 0, [](Canvas& c) { Floor(c, kHouseFloor, 84); }},
    };
    AddWallPictures(pictures, kPlaster, 86);
    return pictures;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// An 8-bit RGBA PNG of packed rows.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

// The loose pictures of the shared folder, the debris sheet and the base and town pictures; false when a file
// cannot be written.
bool WriteSharedPictures(const std::string& folder)
{
    for (const Picture& picture : SharedPictures())
    {
        Canvas canvas(picture.headroom);
        picture.draw(canvas);
        if (!WritePng(folder + "/" + picture.name, canvas.width, canvas.height, canvas.pixels))
            return false;
    }
    const int frameHeight = kTileHeight + kDebrisHeadroom;
    std::vector<uint8_t> sheet(static_cast<size_t>(kTileWidth * kDebrisFrames * frameHeight * 4), 0);
    for (int frame = 0; frame < kDebrisFrames; ++frame)
    {
        Canvas canvas(kDebrisHeadroom);
        Debris(canvas, frame, 40);
        for (int y = 0; y < frameHeight; ++y)
            std::copy_n(&canvas.pixels[static_cast<size_t>(y * kTileWidth * 4)], kTileWidth * 4,
                        &sheet[static_cast<size_t>((y * kTileWidth * kDebrisFrames + frame * kTileWidth) * 4)]);
    }
    if (!WritePng(folder + "/prop_debris.png", kTileWidth * kDebrisFrames, frameHeight, sheet))
        return false;
    const std::pair<const char*, std::vector<Picture>> sets[] = {
        {"base", BasePictures()}, {"town", TownPictures()}};
    for (const auto& [name, pictures] : sets)
    {
        const std::string setFolder = folder + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(setFolder, error);
        for (const Picture& picture : pictures)
        {
            Canvas canvas(picture.headroom);
            picture.draw(canvas);
            if (!WritePng(setFolder + "/" + picture.name, canvas.width, canvas.height, canvas.pixels))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string sharedFolder = argc > 1 ? argv[1] : "assets/tiles";
    if (!WriteSharedPictures(sharedFolder))
    {
        std::fprintf(stderr, "cannot write the shared pictures to %s\n", sharedFolder.c_str());
        return 1;
    }
    return 0;
}
