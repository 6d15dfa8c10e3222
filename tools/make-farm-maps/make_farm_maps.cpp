// Writes the farm's battle maps under assets/maps from the text drawings kept in this file.
//
// Usage: make-farm-maps [maps folder]   (default: assets/maps, run from the repository's root)
//
// Two kinds of file come out, both plain XML with a comment at the head that explains the format:
//
// - Tile maps (sub-maps): pieces of battlefield drawn cell by cell. Each level is a drawing of rows of
//   characters; a legend turns each character into the attributes of its cell (tile objects by layer, inside
//   area, spawn points, craft flags). '.' is an empty cell, which is not written. A value "#" in a legend is
//   numbered: it becomes 0, 1, 2, ... in the order the cells are met (levels, then rows, then columns).
// - Level maps: a battle map's size, its default ground and where sub-maps may go. Each plan is a drawing of
//   the whole map in which every letter marks one filled rectangle, the place of one sub-map; one legend for
//   all plans says which layer slots a letter fills. Plans may overlap each other (the UFO and dropship
//   places overlap the farm's own), the rectangles of one plan may not. A last drawing marks spawn points.
//
// The tool checks that every rectangle has the size of the sub-maps its folder holds and that every drawing
// is rectangular, and refuses to write anything otherwise. The hand-written barnyard, kept in the barn
// folder, is known here only by its size.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Attributes = std::vector<std::pair<std::string, std::string>>;
using Drawing = std::vector<std::string>;
using Legend = std::map<char, Attributes>;

constexpr char kEmpty = '.';
constexpr char kNumbered[] = "#";

struct TileMapSource
{
    std::string folder;      // under the maps folder
    std::string file;        // without ".xml"
    std::string title;       // the tile map's name attribute
    std::string description; // the comment's first paragraph
    const Legend* legend;
    std::vector<Drawing> levels;
};

// One layer slot of a level map that a plan letter fills.
struct Slot
{
    std::string name;        // "main" or a craft key
    std::string type;        // kind of a "main" layer: building, props, walls or ground
    std::string status;      // landed or crashed for a UFO
    std::string orientation; // NE, NW, SE or SW for a dropship
    std::string submap;      // the sub-map name under the kind's folder ("main" layers only)
};

struct Plan
{
    Drawing rows;
};

struct LevelMapSource
{
    std::string file;
    std::string description;
    std::string defaultSpectre;
    int civilians;
    int friendlyAI;
    std::vector<Plan> plans;
    Drawing spawns; // a alien, c civilian, f friendly AI, d drone
};

// ---------------------------------------------------------------------------------------------------------
// Legends.

// The eight pieces of a walled ring, each wall on the side of its cell that faces out: the corners q (the
// y = 0 and x = 0 sides), p (y = 0 and the largest x), z (the largest y and x = 0) and m (the largest y and
// x), and the sides n (y = 0), s (the largest y), w (x = 0) and e (the largest x). wallStem + "0" to "3"
// names the wall of each side; make turns the wall attributes into the whole cell.
void AddWallRing(Legend& legend, const std::string& wallStem,
                 const std::function<Attributes(Attributes)>& make)
{
    struct tPiece
    {
        char mark;
        int side;
        int corner; // -1 none
    };
    constexpr tPiece kPieces[] = {{'q', 2, 1},  {'p', 2, 3},  {'z', 0, 1},  {'m', 0, 3},
                                  {'n', 2, -1}, {'s', 0, -1}, {'w', 1, -1}, {'e', 3, -1}};
    for (const tPiece& piece : kPieces)
    {
        Attributes walls = {{"layer1", wallStem + std::to_string(piece.side)}};
        if (piece.corner >= 0)
            walls.emplace_back("layer1_corner", wallStem + std::to_string(piece.corner));
        legend[piece.mark] = make(walls);
    }
}

// The farm's own pieces. Building cells belong to inside area 1; the walls stand on the outer cells of a
// building, on the side that faces out (-o2 the y = 0 side, -o0 the largest y, -o1 x = 0, -o3 the largest x).
Legend FarmLegend()
{
    const Attributes inside = {{"insideID", "1"}};
    auto indoors = [&inside](Attributes attributes)
    {
        Attributes cell = {{"layer0", "farm/dirt"}};
        cell.insert(cell.end(), attributes.begin(), attributes.end());
        cell.insert(cell.end(), inside.begin(), inside.end());
        return cell;
    };
    auto outdoors = [](const char* object)
    {
        Attributes cell = {{"layer0", "farm/grass"}};
        if (object)
            cell.emplace_back("layer1", object);
        return cell;
    };
    Legend legend = {
        {',', outdoors(nullptr)},
        {':', {{"layer0", "farm/dirt"}}},
        {'g', outdoors("farm/tallgrass")},
        {'c', outdoors("farm/crate")},
        {'b', outdoors("farm/barrel_fuel")},
        {'x', outdoors("farm/barrel_explosive")},
        {'l', outdoors("farm/lamp")},
        {'h', outdoors("farm/haybale")},
        {'N', outdoors("farm/wall-o2")},
        {'r', {{"layer0", "farm/dirt"}, {"layer1", "farm/tallgrass"}}},
        {'D', indoors({{"layer1", "farm/door"}})},
        {'W', indoors({{"layer1", "farm/window"}})},
        {'i', indoors({})},
        {'T', indoors({{"targetPoint", "true"}})},
        {'S', indoors({{"layer1", "farm/stairs"}})},
        {'C', indoors({{"layer1", "farm/crate"}})},
        {'H', indoors({{"layer1", "farm/haybale"}})},
        {'u', {{"layer0", "farm/upperfloor"}, {"insideID", "1"}}},
    };
    AddWallRing(legend, "farm/wall-o", indoors);
    return legend;
}

// The alien craft. Every cell inside the hull and the hull itself belong to inside area 1; hull cells carry
// ufoWallOutside, the ring of cells just inside them ufoWallInside, internal walls ufoWallInternal, and the
// roof on level 1 ufoRoof. The hatch is a door in the hull on the x = 0 side.
Legend AlienLegend()
{
    auto cell = [](Attributes layers, const char* flag, const char* value = "1")
    {
        Attributes attributes = {{"layer0", "craft/alien_floor"}};
        attributes.insert(attributes.end(), layers.begin(), layers.end());
        if (flag)
            attributes.emplace_back(flag, value);
        attributes.emplace_back("insideID", "1");
        return attributes;
    };
    constexpr const char* kOutside = "ufoWallOutside";
    Legend legend = {
        {'D', cell({{"layer1", "craft/alien_door"}}, kOutside)},
        {'r', cell({{"layer1", "rubble"}}, kOutside)},
        {'j', cell({}, "ufoWallInside")},
        {'I', cell({{"layer1", "craft/alien_hull-o3"}}, "ufoWallInternal")},
        {'i', cell({}, nullptr)},
        {'T', cell({}, "targetPoint", "true")},
        {'R', {{"layer0", "craft/alien_roof"}, {"ufoRoof", "1"}, {"insideID", "1"}}},
        {'%', {{"layer0", "craft/scorched_ground"}}},
        {'*', {{"layer0", "craft/scorched_ground"}, {"layer1", "rubble"}}},
    };
    AddWallRing(legend, "craft/alien_hull-o", [&cell](Attributes walls) { return cell(walls, kOutside); });
    return legend;
}

// The squad's dropship: its deck, its hull on three sides, the ramp side open. Soldiers start on the
// numbered spawn points, the vehicle on the numbered vehicle point.
Legend CarrackLegend()
{
    auto deck = [](Attributes more)
    {
        Attributes attributes = {{"layer0", "craft/carrack_deck"}};
        attributes.insert(attributes.end(), more.begin(), more.end());
        return attributes;
    };
    Legend legend = {
        {'_', deck({})},
        {'V', deck({{"vaskPoint", kNumbered}})},
        {'K', deck({{"vaskVehiclePoint", kNumbered}})},
    };
    AddWallRing(legend, "craft/carrack_hull-o", deck);
    return legend;
}

const Legend kFarm = FarmLegend();
const Legend kAlien = AlienLegend();
const Legend kCarrack = CarrackLegend();

// ---------------------------------------------------------------------------------------------------------
// Tile maps.

// The drawings and the format texts keep their own line breaks.
// clang-format off
std::vector<TileMapSource> TileMaps()
{
    return {
        // Barns: 12 x 12, a walled building on a yard (the folder also holds the hand-written barnyard).
        {"farm/building/barn", "granary", "Granary",
         "A granary of 12 x 12 tiles: a brick store with a loft over its east half, reached by stairs.",
         &kFarm,
         {{
              ",,,,,,,,,,,,",
              ",,,,,,,,,,,,",
              ",,qnnnnnnp,,",
              ",,wiiiiiie,,",
              ",,wiCiiiSe,,",
              ",,DiiTiiie,,",
              ",,wiHiiiie,,",
              ",,wiHiiiie,,",
              ",,zssWWssm,,",
              ",,,,,,,,,,,,",
              ",,l,,,,,,c,,",
              ",,,,,,,,,,,,",
          },
          {
              "............",
              "............",
              "............",
              "......uuu...",
              "......uuu...",
              "......uuu...",
              "............",
              "............",
              "............",
              "............",
              "............",
              "............",
          }}},
        {"farm/building/barn", "stable", "Stable",
         "A long stable of 12 x 12 tiles on one level, with hay inside and barrels behind it.", &kFarm,
         {{
             ",,,,,,,,,,,,",
             ",qnnnnnnnnp,",
             ",wiiiiiiiie,",
             ",DiiHiiHiie,",
             ",wiiiiiiiie,",
             ",wiiTiiiiie,",
             ",zssWssWssm,",
             ",,,,,,,,,,,,",
             ",,gg,,,,b,,,",
             ",,g,,,,,,x,,",
             ",,,,,,,,,,,,",
             ",,l,,,,,,,,,",
         }}},
        // Yards: 6 x 6 of props on grass.
        {"farm/props/yard", "crates", "Crate yard", "Crates, hay bales and a lamp on 6 x 6 tiles of grass.",
         &kFarm,
         {{
             ",c,,,,",
             ",cc,,l",
             ",,,,,,",
             ",,,h,,",
             ",,,hh,",
             "g,,,,,",
         }}},
        {"farm/props/yard", "barrels", "Barrel yard", "Oil and fuel barrels, a crate and a lamp on 6 x 6 tiles.",
         &kFarm,
         {{
             ",,,,,,",
             ",bx,,,",
             ",b,,c,",
             ",,,,,,",
             "l,,gg,",
             ",,,,g,",
         }}},
        // Field walls: 8 x 1, brick on the y = 0 side of each cell.
        {"farm/walls/fieldwall", "solid", "Field wall", "A brick field wall 8 tiles long.", &kFarm,
         {{"NNNNNNNN"}}},
        {"farm/walls/fieldwall", "gap", "Field wall with a gap",
         "A brick field wall 8 tiles long with a gap of two tiles in its middle.", &kFarm, {{"NNN,,NNN"}}},
        // Fields: 10 x 10 of ground.
        {"farm/ground/field", "ploughed", "Ploughed field",
         "A ploughed field of 10 x 10 tiles: rows of dirt with weeds between them.", &kFarm,
         {{
             "::::::::::",
             "rrrrrrrrrr",
             "::::::::::",
             "::::::::::",
             "rrrr,,rrrr",
             "::::::::::",
             "::::::::::",
             "rrrrrrrrrr",
             "::::::::::",
             ",,,,,,,,,,",
         }}},
        {"farm/ground/field", "meadow", "Meadow", "A meadow of 10 x 10 tiles with clumps of tall grass.", &kFarm,
         {{
             ",,,,,,,,,,",
             ",gg,,,,,,,",
             ",ggg,,,gg,",
             ",,g,,,,gg,",
             ",,,,,,,,,,",
             ",,,,gg,,,,",
             ",,,ggg,,,,",
             ",,,,,,,,g,",
             ",g,,,,,ggg",
             ",,,,,,,,,,",
         }}},
        {"farm/ground/field", "paddock", "Paddock",
         "A trodden paddock of 10 x 10 tiles: dirt in the middle, hay at its edge.", &kFarm,
         {{
             ",,,,,,,,,,",
             ",,::::::,,",
             ",::::::::,",
             ",::::::::h",
             ",::::::::,",
             ",::::::::,",
             ",::::::::,",
             ",,::::::,,",
             "h,,,,,,,,,",
             ",,,,,,,,gg",
         }}},
        // The squad's dropship: nose toward y = 0, ramp open toward the largest y.
        {"dropships/carrack", "carrack", "Carrack",
         "The squad's dropship on the ground, 6 x 8 tiles, nose toward the map's top edge and ramp open toward "
         "its bottom edge. Its spawn points and vehicle point mark where the squad starts.",
         &kCarrack,
         {{
             "qnnnnp",
             "w____e",
             "wVVVVe",
             "wVVVVe",
             "w____e",
             "w_K__e",
             "w____e",
             "w____e",
         }}},
        // The dropship turned for the places marked NE: nose toward the largest x, ramp toward x = 0.
        {"dropships/carrack/NE", "carrack", "Carrack (NE)",
         "The squad's dropship for the places marked NE, 8 x 6 tiles, nose toward the map's right edge and ramp "
         "open toward its left edge.",
         &kCarrack,
         {{
             "nnnnnnnp",
             "_VV____e",
             "_VV_K__e",
             "_VV____e",
             "_VV____e",
             "sssssssm",
         }}},
        // The alien craft, landed and crashed.
        {"ufos/Landed/lightscout", "lightscout", "Light scout, landed",
         "A landed light scout on 8 x 8 tiles: a hull of 6 x 6 with one hatch on its x = 0 side, roofed.",
         &kAlien,
         {{
              "........",
              ".qnnnnp.",
              ".wjjjje.",
              ".DjTije.",
              ".wjiije.",
              ".wjjjje.",
              ".zssssm.",
              "........",
          },
          {
              "........",
              ".RRRRRR.",
              ".RRRRRR.",
              ".RRRRRR.",
              ".RRRRRR.",
              ".RRRRRR.",
              ".RRRRRR.",
              "........",
          }}},
        {"ufos/Crashed/lightscout", "lightscout", "Light scout, crashed",
         "A crashed light scout on 8 x 8 tiles: its hull torn open in two places, its roof holed, the ground "
         "around it scorched.",
         &kAlien,
         {{
              "%%%%....",
              "%qnrrnp.",
              "%wjjjje.",
              "%DjTije%",
              ".wjiije%",
              ".wjjjjr%",
              ".zssssm%",
              "...%%*%%",
          },
          {
              "........",
              ".RR..RR.",
              ".RR.RRR.",
              ".RRRRRR.",
              ".RRRRRR.",
              ".RRRRR..",
              ".RRRRRR.",
              "........",
          }}},
        {"ufos/Landed/corvette", "corvette", "Corvette, landed",
         "A landed corvette on 12 x 10 tiles: a hull of 10 x 8 split by an internal wall with an opening, "
         "one hatch on its x = 0 side, two target points inside, roofed.",
         &kAlien,
         {{
              "............",
              ".qnnnnnnnnp.",
              ".wjjjjIjjje.",
              ".wjiiiIiije.",
              ".DjiTiiiTje.",
              ".wjiiiiiije.",
              ".wjiiiIiije.",
              ".wjjjjIjjje.",
              ".zssssssssm.",
              "............",
          },
          {
              "............",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              "............",
          }}},
        {"ufos/Crashed/corvette", "corvette", "Corvette, crashed",
         "A crashed corvette on 12 x 10 tiles: its hull broken on three sides, part of its roof gone, scorched "
         "ground and wreckage around it.",
         &kAlien,
         {{
              "%%%%%.......",
              "%qnnrrnnnnp.",
              "%wjjjjIjjje.",
              "%wjiiiIiije%",
              "%DjiTiiiTjr%",
              ".wjiiiiiije%",
              ".rjiiiIiije%",
              ".wjjjjIjjje%",
              ".zsssssrrsm%",
              "..%%*%%%%*%%",
          },
          {
              "............",
              ".RRR..RRRRR.",
              ".RRR..RRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              ".RRRRRRRR...",
              ".RRRRRRRR...",
              ".RRRRRRRRRR.",
              ".RRRRRRRRRR.",
              "............",
          }}},
        {"ufos/Crashed/fighter", "fighter", "Fighter, crashed",
         "A crashed fighter on 10 x 8 tiles: a hull of 8 x 6 holed on its top and bottom sides, its roof "
         "partly gone, the ground scorched along its slide.",
         &kAlien,
         {{
              "%%%.......",
              "%qnnnrrnp.",
              "%wjjjjjje.",
              "%DjTiiije%",
              ".wjiiiTjr%",
              ".wjjjjjje%",
              ".zsssrssm%",
              "....%%*%%%",
          },
          {
              "..........",
              ".RRRR..RR.",
              ".RRRR.RRR.",
              ".RRRRRRRR.",
              ".RRRRRRR..",
              ".RRRRRRRR.",
              ".RRRRRRRR.",
              "..........",
          }}},
    };
}

// Sizes of sub-maps written by hand, by folder.
const std::map<std::string, std::pair<int, int>> kHandWrittenSizes = {{"farm/building/barn", {12, 12}}};

// ---------------------------------------------------------------------------------------------------------
// Level maps.

Slot Main(const char* type, const char* submap)
{
    return {"main", type, "", "", submap};
}

Slot Carrack(const char* orientation)
{
    return {"airplane.human.carrack", "", "", orientation, ""};
}

Slot Ufo(const char* kind, const char* status)
{
    return {std::string("airplane.alien.") + kind, "", status, "", ""};
}

// What each letter of a plan places; the letters mean the same in every level map.
const std::map<char, std::vector<Slot>> kPlanLegend = {
    {'A', {Main("building", "barn")}},
    {'B', {Main("building", "barn")}},
    {'C', {Main("props", "yard")}},
    {'D', {Main("props", "yard")}},
    {'E', {Main("walls", "fieldwall")}},
    {'F', {Main("walls", "fieldwall")}},
    {'G', {Main("walls", "fieldwall")}},
    {'H', {Main("ground", "field")}},
    {'I', {Main("ground", "field")}},
    {'J', {Main("ground", "field")}},
    {'N', {Carrack("NE")}},
    {'S', {Carrack("SW")}},
    {'L', {Ufo("lightscout", "landed"), Ufo("lightscout", "crashed")}},
    {'M', {Ufo("lightscout", "landed"), Ufo("lightscout", "crashed")}},
    {'U', {Ufo("corvette", "landed"), Ufo("corvette", "crashed")}},
    {'V', {Ufo("corvette", "landed"), Ufo("corvette", "crashed")}},
    {'W', {Ufo("fighter", "crashed")}},
    {'X', {Ufo("fighter", "crashed")}},
};

std::vector<LevelMapSource> LevelMaps()
{
    return {
        {"homestead",
         "A homestead of 40 x 40 tiles: two barns in the north, yards and field walls between them, fields in "
         "the south corners.",
         "farm/grass", 4, 2,
         {{{
               "........................................",
               ".AAAAAAAAAAAA..............BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCC......BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..............BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..............BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..EEEEEEEE....BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..............BBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..............BBBBBBBBBBBB.",
               "........................................",
               "........................................",
               "..DDDDDD...................FFFFFFFF.....",
               "..DDDDDD................................",
               "..DDDDDD................................",
               "..DDDDDD................................",
               "..DDDDDD................................",
               "..DDDDDD................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               ".HHHHHHHHHH..................IIIIIIIIII.",
               "........................................",
           }},
          {{
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "..............NNNNNNNN.....LLLLLLLL.....",
               "..............NNNNNNNN.....LLLLLLLL.....",
               "..............NNNNNNNN.....LLLLLLLL.....",
               "..............NNNNNNNN.....LLLLLLLL.....",
               ".MMMMMMMM.....NNNNNNNN.....LLLLLLLL.....",
               ".MMMMMMMM.....NNNNNNNN.....LLLLLLLL.....",
               ".MMMMMMMM..................LLLLLLLL.....",
               ".MMMMMMMM..................LLLLLLLL.....",
               ".MMMMMMMM...............................",
               ".MMMMMMMM...............................",
               ".MMMMMMMM...............................",
               ".MMMMMMMM...............................",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "............SSSSSS......WWWWWWWWWW......",
               "........................................",
               "........................................",
           }},
          {{
               "........................................",
               "........................................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "............XXXXXXXXXX..................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               ".UUUUUUUUUUUU...........VVVVVVVVVVVV....",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
           }}},
         {
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             ".................c......................",
             "......c.................................",
             "................................c.......",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "......................f.................",
             "........................................",
             ".........f..............................",
             "........................................",
             "..............................a.........",
             "........................................",
             "....c...................................",
             "........................................",
             "....a...................................",
             "........................................",
             "..........................a.............",
             "........................................",
             "....................................a...",
             "........................................",
             "..........a.........d...................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "..............................a.........",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
         }},
        {"fieldside",
         "Fields of 40 x 40 tiles around one barn in the middle, with yards in the north corners and field walls "
         "along the way.",
         "farm/grass", 3, 1,
         {{{
               "........................................",
               "........................................",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..CCCCCC......IIIIIIIIII........DDDDDD..",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..EEEEEEEE....................FFFFFFFF..",
               "........................................",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "..............AAAAAAAAAAAA..............",
               "........................................",
               "................GGGGGGGG................",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "..HHHHHHHHHH................JJJJJJJJJJ..",
               "........................................",
               "........................................",
           }},
          {{
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "..LLLLLLLL....................SSSSSS....",
               "........................................",
               "........................................",
               "...........................WWWWWWWWWW...",
               "...........................WWWWWWWWWW...",
               "...........................WWWWWWWWWW...",
               "...........................WWWWWWWWWW...",
               "...........................WWWWWWWWWW...",
               "...........................WWWWWWWWWW...",
               "................NNNNNNNN...WWWWWWWWWW...",
               "................NNNNNNNN...WWWWWWWWWW...",
               "................NNNNNNNN................",
               "................NNNNNNNN................",
               "................NNNNNNNN................",
               "................NNNNNNNN................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
           }},
          {{
               "........................................",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "..........................UUUUUUUUUUUU..",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               ".VVVVVVVVVVVV...........................",
               "........................................",
               "........................................",
               "........................................",
               "........................................",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "............................MMMMMMMM....",
               "........................................",
               "........................................",
           }}},
         {
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "....c.............................c.....",
             "........................................",
             "..............................a.........",
             "........................................",
             "........................................",
             "........................................",
             "....................f...................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "...................c....................",
             ".....a....................d.............",
             "........................................",
             "............a...........................",
             "........................................",
             "........................................",
             "......................c.................",
             "........................................",
             "........................................",
             "........................................",
             "..................................a.....",
             "........................................",
             "........................................",
             "........f...............................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "........................................",
             "................................a.......",
             "........................................",
             "........................................",
             "........................................",
         }},
    };
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

constexpr char kTileMapFormat[] =
    "     A tile map has a width (cells per row) and a height (rows per level). Each <level> is the next height\n"
    "     level (0 first); each <row> fills the next row and each <cell> the next cell of its row. \"offset\"\n"
    "     skips that many rows or cells first, so empty cells are not written.\n"
    "\n"
    "     Cell attributes:\n"
    "       layerN, layerN_anything  tile objects of draw layer N by definition name (assets/tiles/<name>_spectre.xml,\n"
    "                                or a bare picture assets/tiles/<name>.png); layer0 holds floors, layer1 walls\n"
    "                                and things standing on the floor.\n"
    "       insideID                 the inside area the cell belongs to; one placed map's equal ids form one\n"
    "                                area, and roofed neighbours join it.\n"
    "       vaskPoint                soldier spawn point number; vaskVehiclePoint: vehicle spawn point number.\n"
    "       targetPoint              \"true\" marks a mission target.\n"
    "       ufoWallOutside           a cell of an alien craft's outer hull; ufoWallInside: the ring just inside\n"
    "                                the hull; ufoWallInternal: an internal wall; ufoRoof: the craft's roof\n"
    "                                (each set by a non-zero number).\n";

constexpr char kLevelMapFormat[] =
    "     A level map lays out a battle map of width x height tiles from sub-maps.\n"
    "       defaultSpectre       the floor put on every ground cell that no sub-map covers.\n"
    "       numberOfCivilians    civilians to create, numberOfFriendlyAI friendly units (-1 or missing: none\n"
    "                            given).\n"
    "     Each <layer> fills one slot. Name \"main\" with a type (building, props, walls or ground) places\n"
    "     sub-maps from the folder assets/maps/<tileset>/<type>/<submap name>/, one of its maps picked at random\n"
    "     (all maps of a folder have one size). A craft key of assets/aircrafts.xml lists the places where that\n"
    "     craft may stand: the squad's dropship with an orientation (NE, NW, SE or SW: maps from\n"
    "     dropships/<craft>/<orientation>/ when that folder holds any, else from dropships/<craft>/), an alien\n"
    "     craft with a status (landed or crashed: maps from ufos/Landed/<kind>/ or ufos/Crashed/<kind>/). One\n"
    "     place of each is chosen, the two apart; the craft take precedence over the farm's own sub-maps.\n"
    "     Each <submap> gives a name and the rectangle left, top, width, height in tiles; the size must be that\n"
    "     of its folder's maps. <SpawnPoints> lists tiles where aliens, civilians, friendly units and drones\n"
    "     may appear (a non-zero flag puts the tile on that list; one tile may be on several).\n";

constexpr char kGeneratedNote[] =
    "     Written by tools/make-farm-maps from the drawings below; change them there and run the tool again.\n";
// clang-format on

// Reports a fault in the data and remembers it.
bool g_failed = false;
void Fail(const std::string& message)
{
    std::fprintf(stderr, "make-farm-maps: %s\n", message.c_str());
    g_failed = true;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A paragraph of the head comment, wrapped at about 110 columns.
std::string Paragraph(const std::string& text)
{
    std::string out = "     ";
    size_t column = 5;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (column + word.size() > 110 && column > 5)
        {
            out += "\n     ";
            column = 5;
        }
        else if (column > 5)
        {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out + "\n";
}

bool IsRectangular(const Drawing& drawing, size_t width, size_t height)
{
    if (drawing.size() != height)
        return false;
    for (const std::string& row : drawing)
        if (row.size() != width)
            return false;
    return true;
}

std::string AttributeText(const Attributes& attributes, std::map<std::string, int>& counters)
{
    std::string out;
    for (const auto& [name, value] : attributes)
    {
        const std::string written = value == kNumbered ? std::to_string(counters[name]++) : value;
        out += " " + name + "=\"" + Escape(written) + "\"";
    }
    return out;
}

std::string TileMapText(const TileMapSource& source)
{
    const Drawing& first = source.levels.front();
    const size_t height = first.size();
    const size_t width = height ? first.front().size() : 0;
    const std::string where = source.folder + "/" + source.file;
    for (const Drawing& level : source.levels)
    {
        if (!IsRectangular(level, width, height))
            Fail(where + ": its levels are not all drawings of " + std::to_string(width) + " x " +
                 std::to_string(height));
        for (const std::string& row : level)
            for (char mark : row)
                if (mark != kEmpty && !source.legend->count(mark))
                    Fail(where + ": the legend has no '" + std::string(1, mark) + "'");
    }
    if (g_failed)
        return "";

    std::set<char> used;
    for (const Drawing& level : source.levels)
        for (const std::string& row : level)
            for (char mark : row)
                if (mark != kEmpty)
                    used.insert(mark);

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ";
    out += Paragraph(source.title + ": " + source.description).substr(5) + "\n" + kGeneratedNote + "\n" +
           kTileMapFormat + "\n";
    for (size_t l = 0; l < source.levels.size(); ++l)
    {
        out += "     Level " + std::to_string(l) + " (x to the right, y down; '.' empty):\n";
        for (const std::string& row : source.levels[l])
            out += "       " + row + "\n";
    }
    out += "\n     Legend (\"#\" counts up from 0 over the map):\n";
    for (char mark : used)
    {
        std::string line = "       ";
        line += mark;
        for (const auto& [name, value] : source.legend->at(mark))
            line += " " + name + "=" + value;
        out += line + "\n";
    }
    out += "-->\n";
    out += "<tilemap name=\"" + Escape(source.title) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\">\n";

    std::map<std::string, int> counters;
    for (const Drawing& level : source.levels)
    {
        out += "  <level>\n";
        int skippedRows = 0;
        for (const std::string& row : level)
        {
            if (row.find_first_not_of(kEmpty) == std::string::npos)
            {
                ++skippedRows;
                continue;
            }
            out +=
                "    <row" + (skippedRows ? " offset=\"" + std::to_string(skippedRows) + "\"" : "") + ">\n";
            skippedRows = 0;
            int skippedCells = 0;
            for (char mark : row)
            {
                if (mark == kEmpty)
                {
                    ++skippedCells;
                    continue;
                }
                out +=
                    "      <cell" + (skippedCells ? " offset=\"" + std::to_string(skippedCells) + "\"" : "");
                out += AttributeText(source.legend->at(mark), counters) + "/>\n";
                skippedCells = 0;
            }
            out += "    </row>\n";
        }
        out += "  </level>\n";
    }
    return out + "</tilemap>\n";
}

struct Rectangle
{
    int left;
    int top;
    int width;
    int height;
};

// The rectangles of a plan by letter, in the reading order of their top-left corners; a letter whose cells
// do not fill their bounding box is a fault.
std::vector<std::pair<char, Rectangle>> PlanRectangles(const Plan& plan, const std::string& where)
{
    std::map<char, Rectangle> boxes;
    std::map<char, int> counts;
    std::vector<char> order;
    for (int y = 0; y < static_cast<int>(plan.rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(plan.rows[static_cast<size_t>(y)].size()); ++x)
        {
            const char mark = plan.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (mark == kEmpty)
                continue;
            auto [it, added] = boxes.try_emplace(mark, Rectangle{x, y, 1, 1});
            if (added)
                order.push_back(mark);
            Rectangle& box = it->second;
            const int right = std::max(box.left + box.width, x + 1);
            const int bottom = std::max(box.top + box.height, y + 1);
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.width = right - box.left;
            box.height = bottom - box.top;
            ++counts[mark];
        }
    std::vector<std::pair<char, Rectangle>> rectangles;
    for (char mark : order)
    {
        const Rectangle& box = boxes[mark];
        if (counts[mark] != box.width * box.height)
            Fail(where + ": '" + std::string(1, mark) + "' does not fill a rectangle");
        if (!kPlanLegend.count(mark))
            Fail(where + ": the plans' legend has no '" + std::string(1, mark) + "'");
        rectangles.emplace_back(mark, box);
    }
    return rectangles;
}

using FolderSizes = std::map<std::string, std::pair<int, int>>;

// The folder whose maps a slot's placements take, as the map choice looks them up.
std::string SlotFolder(const Slot& slot, const FolderSizes& sizes)
{
    if (slot.name == "main")
        return "farm/" + slot.type + "/" + slot.submap;
    const std::string kind = slot.name.substr(slot.name.rfind('.') + 1);
    if (!slot.orientation.empty())
    {
        const std::string turned = "dropships/" + kind + "/" + slot.orientation;
        return sizes.count(turned) ? turned : "dropships/" + kind;
    }
    return "ufos/" + std::string(slot.status == "crashed" ? "Crashed/" : "Landed/") + kind;
}

struct Layer
{
    Slot slot;
    std::vector<Rectangle> places;
};

bool SameSlot(const Slot& a, const Slot& b)
{
    return a.name == b.name && a.type == b.type && a.status == b.status && a.orientation == b.orientation;
}

int MainOrder(const Slot& slot)
{
    static const char* const kTypes[] = {"building", "props", "walls", "ground"};
    if (slot.name != "main")
        return 4;
    for (int i = 0; i < 4; ++i)
        if (slot.type == kTypes[i])
            return i;
    return 4;
}

std::string LevelMapText(const LevelMapSource& source, const FolderSizes& sizes)
{
    const std::string where = "farm/" + source.file;
    const size_t height = source.spawns.size();
    const size_t width = height ? source.spawns.front().size() : 0;
    std::vector<Layer> layers;
    for (size_t p = 0; p < source.plans.size(); ++p)
    {
        const Plan& plan = source.plans[p];
        const std::string planWhere = where + " plan " + std::to_string(p + 1);
        if (!IsRectangular(plan.rows, width, height))
            Fail(planWhere + ": not a drawing of " + std::to_string(width) + " x " + std::to_string(height));
        for (const auto& [mark, box] : PlanRectangles(plan, planWhere))
        {
            if (!kPlanLegend.count(mark))
                continue;
            for (const Slot& slot : kPlanLegend.at(mark))
            {
                const std::string folder = SlotFolder(slot, sizes);
                const auto size = sizes.find(folder);
                if (size == sizes.end())
                    Fail(planWhere + ": no maps in " + folder);
                else if (size->second != std::make_pair(box.width, box.height))
                    Fail(planWhere + ": '" + std::string(1, mark) + "' is " + std::to_string(box.width) +
                         " x " + std::to_string(box.height) + ", the maps of " + folder + " are " +
                         std::to_string(size->second.first) + " x " + std::to_string(size->second.second));
                auto layer = std::find_if(layers.begin(), layers.end(),
                                          [&slot](const Layer& l) { return SameSlot(l.slot, slot); });
                if (layer == layers.end())
                    layer = layers.insert(layers.end(), Layer{slot, {}});
                layer->places.push_back(box);
            }
        }
    }
    if (!IsRectangular(source.spawns, width, height))
        Fail(where + ": the spawn drawing is not rectangular");
    if (g_failed)
        return "";
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer& a, const Layer& b) { return MainOrder(a.slot) < MainOrder(b.slot); });

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ";
    out += Paragraph(source.description).substr(5) + "\n" + kGeneratedNote + "\n" + kLevelMapFormat;
    for (size_t p = 0; p < source.plans.size(); ++p)
    {
        out += "\n     Plan " + std::to_string(p + 1) + " (x to the right, y down):\n";
        for (const std::string& row : source.plans[p].rows)
            out += "       " + row + "\n";
        std::set<char> used;
        for (const std::string& row : source.plans[p].rows)
            used.insert(row.begin(), row.end());
        for (const auto& [mark, slots] : kPlanLegend)
        {
            if (!used.count(mark))
                continue;
            std::string line = "       ";
            line += mark;
            for (const Slot& slot : slots)
            {
                line += "  " + slot.name;
                for (const std::string* part : {&slot.type, &slot.submap, &slot.status, &slot.orientation})
                    if (!part->empty())
                        line += " " + *part;
            }
            out += line + "\n";
        }
    }
    out += "\n     Spawn points (a alien, c civilian, f friendly unit, d drone):\n";
    for (const std::string& row : source.spawns)
        out += "       " + row + "\n";
    out += "-->\n";

    out += "<levelmap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" defaultSpectre=\"" + Escape(source.defaultSpectre) + "\" numberOfCivilians=\"" +
           std::to_string(source.civilians) + "\" numberOfFriendlyAI=\"" + std::to_string(source.friendlyAI) +
           "\">\n";
    for (const Layer& layer : layers)
    {
        const Slot& slot = layer.slot;
        out += "  <layer name=\"" + Escape(slot.name) + "\"";
        if (!slot.type.empty())
            out += " type=\"" + slot.type + "\"";
        if (!slot.status.empty())
            out += " status=\"" + slot.status + "\"";
        if (!slot.orientation.empty())
            out += " orientation=\"" + slot.orientation + "\"";
        out += ">\n";
        const std::string name =
            slot.name == "main" ? slot.submap : slot.name.substr(slot.name.rfind('.') + 1);
        for (const Rectangle& place : layer.places)
            out += "    <submap name=\"" + Escape(name) + "\" left=\"" + std::to_string(place.left) +
                   "\" top=\"" + std::to_string(place.top) + "\" width=\"" + std::to_string(place.width) +
                   "\" height=\"" + std::to_string(place.height) + "\"/>\n";
        out += "  </layer>\n";
    }
    static const std::map<char, const char*> kSpawnFlags = {
        {'a', "alien"}, {'c', "civilian"}, {'f', "friendlyAI"}, {'d', "drone"}};
    out += "  <SpawnPoints>\n";
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
        {
            const char mark = source.spawns[y][x];
            if (mark == kEmpty)
                continue;
            const auto flag = kSpawnFlags.find(mark);
            if (flag == kSpawnFlags.end())
            {
                Fail(where + ": unknown spawn mark '" + std::string(1, mark) + "'");
                continue;
            }
            out += "    <Tile x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " +
                   flag->second + "=\"1\"/>\n";
        }
    out += "  </SpawnPoints>\n";
    return out + "</levelmap>\n";
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/maps";
    const std::vector<TileMapSource> tileMaps = TileMaps();
    FolderSizes sizes = kHandWrittenSizes;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const TileMapSource& source : tileMaps)
    {
        const std::pair<int, int> size = {
            source.levels.front().empty() ? 0 : static_cast<int>(source.levels.front().front().size()),
            static_cast<int>(source.levels.front().size())};
        const auto [known, added] = sizes.emplace(source.folder, size);
        if (!added && known->second != size)
            Fail(source.folder + "/" + source.file + ": its size differs from the other maps of its folder");
        files.emplace_back(folder / (source.folder + "/" + source.file + ".xml"), TileMapText(source));
    }
    for (const LevelMapSource& source : LevelMaps())
        files.emplace_back(folder / ("farm/" + source.file + ".xml"), LevelMapText(source, sizes));
    if (g_failed)
        return 1;
    for (const auto& [path, text] : files)
    {
        if (!WriteText(path, text))
        {
            std::fprintf(stderr, "make-farm-maps: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
