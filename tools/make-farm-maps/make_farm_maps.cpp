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
//
// Besides the farm it writes the maps of the other kinds of battle: the town's level maps per alien craft
// kind (town/UFOMaps/<kind>/) with the town's sub-maps, an alien-base level map per base type
// (alienbase/BaseMaps/<type>/) with its command room, the landing zone, rooms and doors, the final mission's
// level map with its named spawn and target maps, and the player's base: a map per building kind (drawn from
// a short description of its inside, with the closed and open forms of every wall), the building sites and
// the wall breaches.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using Attributes = std::vector<std::pair<std::string, std::string>>;
using Drawing = std::vector<std::string>;
using Legend = std::map<char, Attributes>;

constexpr char kEmpty = '.';
constexpr char kNumbered[] = "#";

// Reports a fault in the data and remembers it (defined with the writing).
void Fail(const std::string& message);

struct TileMapSource
{
    std::string folder;      // under the maps folder
    std::string file;        // without ".xml"
    std::string title;       // the tile map's name attribute
    std::string description; // the comment's first paragraph
    const Legend* legend;
    std::vector<Drawing> levels;
    // A map looked up by its own name (the final mission's spawn and target maps) rather than picked from
    // the maps of its folder, so its size need not match theirs.
    bool named = false;
};

// One layer slot of a level map that a plan letter fills.
struct Slot
{
    std::string name;        // "main" or a craft key
    std::string type;        // kind of a "main" layer: building, props, walls or ground
    std::string status;      // landed or crashed for a UFO
    std::string orientation; // NE, NW, SE or SW for a dropship
    std::string submap;      // the sub-map name under the kind's folder ("main" layers only)
    // The folder of the slot's maps when the slot is not a "main" layer or a craft: "@" stands for the level
    // map's own folder.
    std::string folder = "";
};

using PlanLegend = std::map<char, std::vector<Slot>>;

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
    Drawing spawns; // a alien, c civilian, f friendly AI, d drone, r Ravager, 0-9 alien id
    std::string folder = "farm";  // where the level map goes
    std::string tileset = "farm"; // whose sub-map folders its "main" layers take
    // 0 UFO site or town, 1 alien base ("doors" layers in <tileset>/doors, all others in <tileset>/rooms),
    // 2 final mission.
    int mode = 0;
    const PlanLegend* planLegend = nullptr; // the farm's when none
    int ravagerTurns = -1;                  // turnsBeforeRavagerSpawn, written when 0 or above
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
        {'N', outdoors("farm/fieldwall-o2")},
        {'r', {{"layer0", "farm/dirt"}, {"layer1", "farm/tallgrass"}}},
        {'D', indoors({{"layer1", "farm/door"}})},
        {'W', indoors({{"layer1", "farm/window"}})},
        {'i', indoors({})},
        {'T', indoors({{"targetPoint", "true"}})},
        {'S', indoors({{"layer1", "farm/stairs"}})},
        {'C', indoors({{"layer1", "farm/crate"}})},
        {'H', indoors({{"layer1", "farm/haybale"}})},
        {'u', {{"layer0", "farm/upperfloor"}, {"insideID", "1"}}},
        // Ground variants; ScatterGroundVariants puts them in place of plain grass and dirt.
        {'"', {{"layer0", "farm/grass_clover"}}},
        {'\'', {{"layer0", "farm/grass_dry"}}},
        {';', {{"layer0", "farm/dirt_stony"}}},
        // Rail fences on one side of a grass cell (named like the walls' sides), and the two corners of a
        // fenced plot's x = 0 side.
        {'_', outdoors("farm/fence-o0")},
        {'[', outdoors("farm/fence-o1")},
        {'-', outdoors("farm/fence-o2")},
        {']', outdoors("farm/fence-o3")},
        {'+', {{"layer0", "farm/grass"}, {"layer1", "farm/fence-o2"}, {"layer1_corner", "farm/fence-o1"}}},
        {'<', {{"layer0", "farm/grass"}, {"layer1", "farm/fence-o0"}, {"layer1_corner", "farm/fence-o1"}}},
        {'>', {{"layer0", "farm/grass"}, {"layer1", "farm/fence-o0"}, {"layer1_corner", "farm/fence-o3"}}},
        {'t', outdoors("farm/tree_broadleaf")},
        {'y', outdoors("farm/tree_conifer")},
        // Crops on the fields' dirt.
        {'k', {{"layer0", "farm/dirt"}, {"layer1", "farm/crop_wheat"}}},
        {'o', {{"layer0", "farm/dirt"}, {"layer1", "farm/crop_maize"}}},
        // Roofs on level 1 over every cell of a building, walls included; nothing under them on that level,
        // so nobody walks on them.
        {'R', {{"layer1", "farm/roof_barn"}, {"insideID", "1"}}},
        {'U', {{"layer1", "farm/roof_house"}, {"insideID", "1"}}},
    };
    AddWallRing(legend, "farm/wall-o", indoors);
    return legend;
}

// Whether a cell of the farm's legend holds something no unit can stand in (a spawn point must not).
bool BlocksStanding(const Attributes& cell)
{
    return std::any_of(cell.begin(), cell.end(),
                       [](const auto& attribute) { return attribute.second.rfind("farm/tree", 0) == 0; });
}

// The alien craft. Every cell inside the hull and the hull itself belong to inside area 1; hull cells carry
// ufoWallOutside and ufoWallInside both, internal walls ufoWallInternal, and the roof on level 1 ufoRoof.
// A cell with either hull flag blocks as a whole and stops every shot; the hull is one cell thick, so both
// flags make it shut sight from either side as well: a cell with only one of them lets sight through on
// one side, and a unit seen past a corner of the hull, or standing on a floor cell flagged as an inner
// ring, could not be shot at. The hatch is a door on the hull's x = 0 side in a cell of its own without
// hull flags: shut it stops sight, shots and steps like the hull, open it lets all three through.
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
    auto hull = [&cell](Attributes layers)
    {
        Attributes attributes = cell(std::move(layers), kOutside);
        // Beside the outer flag, before the inside id.
        attributes.insert(attributes.end() - 1, {"ufoWallInside", "1"});
        return attributes;
    };
    Legend legend = {
        {'D', cell({{"layer1", "craft/alien_door"}}, nullptr)},
        {'r', hull({{"layer1", "rubble"}})},
        {'j', cell({}, nullptr)},
        {'I', cell({{"layer1", "craft/alien_hull-o3"}}, "ufoWallInternal")},
        {'i', cell({}, nullptr)},
        {'T', cell({}, "targetPoint", "true")},
        {'R', {{"layer0", "craft/alien_roof"}, {"ufoRoof", "1"}, {"insideID", "1"}}},
        {'%', {{"layer0", "craft/scorched_ground"}}},
        {'*', {{"layer0", "craft/scorched_ground"}, {"layer1", "rubble"}}},
    };
    AddWallRing(legend, "craft/alien_hull-o", hull);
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
         "A granary of 12 x 12 tiles: a brick store under a corrugated roof, with an open loft over its east "
         "half, reached by stairs.",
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
              "..RRRRRRRR..",
              "..RRRRuuuR..",
              "..RRRRuuuR..",
              "..RRRRuuuR..",
              "..RRRRRRRR..",
              "..RRRRRRRR..",
              "..RRRRRRRR..",
              "............",
              "............",
              "............",
          }}},
        {"farm/building/barn", "stable", "Stable",
         "A long stable of 12 x 12 tiles on one level under a corrugated roof, with hay inside and barrels "
         "behind it.",
         &kFarm,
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
         },
         {
             "............",
             ".RRRRRRRRRR.",
             ".RRRRRRRRRR.",
             ".RRRRRRRRRR.",
             ".RRRRRRRRRR.",
             ".RRRRRRRRRR.",
             ".RRRRRRRRRR.",
             "............",
             "............",
             "............",
             "............",
             "............",
         }}},
        {"farm/building/barn", "farmhouse", "Farmhouse",
         "A farmhouse of 12 x 12 tiles: a brick house under a slate roof with its door on the x = 0 side, a "
         "fenced front garden open at its gate, and trees round it.",
         &kFarm,
         {{
              ",,,,,,,,,,,,",
              ",t,,,,,,,,y,",
              ",,qnnnnnnp,,",
              ",,wCiiiiCe,,",
              ",,DiiiTiie,,",
              ",,wiiiiiie,,",
              ",,zsWssWsm,,",
              ",[,,,,,,,,],",
              ",[,,,,,,,,],",
              ",<__,,,,__>,",
              ",,,,,,,,,,t,",
              ",,,,,,,,,,,,",
          },
          {
              "............",
              "............",
              "..UUUUUUUU..",
              "..UUUUUUUU..",
              "..UUUUUUUU..",
              "..UUUUUUUU..",
              "..UUUUUUUU..",
              "............",
              "............",
              "............",
              "............",
              "............",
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
        // Single ground cells: the tool lays them on the open ground that no other sub-map of a farm level map
        // covers (ScatterOpenGround), where the map's default floor would otherwise be plain grass everywhere.
        {"farm/ground/clover", "clover", "Clover", "One cell of grass with clover.", &kFarm, {{"\""}}},
        {"farm/ground/drygrass", "drygrass", "Dry grass", "One cell of dry grass.", &kFarm, {{"'"}}},
        {"farm/ground/stony", "stony", "Stony earth", "One cell of stony earth.", &kFarm, {{";"}}},
        // Lawns: 6 x 6 of grass with trees and fences, for the open ground between the farm's buildings.
        {"farm/ground/lawn", "orchard", "Orchard", "Four fruit trees on 6 x 6 tiles of grass.", &kFarm,
         {{
             ",,,,,,",
             ",t,,,,",
             ",,,,t,",
             ",,,,,,",
             ",,t,,,",
             ",,,,,t",
         }}},
        {"farm/ground/lawn", "copse", "Copse", "A copse of firs at one corner of 6 x 6 tiles of grass.", &kFarm,
         {{
             ",y,,,,",
             "yy,,,,",
             ",y,,,,",
             ",,,,,,",
             ",,,,g,",
             ",,,,gg",
         }}},
        {"farm/ground/lawn", "pen", "Pen",
         "A small fenced pen with a hay bale on 6 x 6 tiles, open on its y = 0 and largest-x sides.", &kFarm,
         {{
             ",,,,,,",
             ",,,,,,",
             ",[,h,,",
             ",[,,,,",
             ",<___,",
             ",,,,,,",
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
        {"farm/ground/field", "wheatfield", "Wheat field",
         "A field of ripe wheat on 10 x 10 tiles, fenced on its y = 0 and x = 0 sides with a gate in each.",
         &kFarm,
         {{
             "+---,,----",
             "[kkkkkkkk,",
             "[kkkkkkkk,",
             ",kkkkkkkk,",
             ",kkkkkkkk,",
             "[kkkkkkkk,",
             "[kkkkkkkk,",
             "[kkkkkkkk,",
             "[kkkkkkkk,",
             ",,,,,,,,,,",
         }}},
        {"farm/ground/field", "maizefield", "Maize field",
         "A field of tall maize on 10 x 10 tiles beside a strip of wheat, fenced along its largest-y side with "
         "a gate.",
         &kFarm,
         {{
             ",,,,,,,,,,",
             ",oooooooo,",
             ",oooooooo,",
             ",oooooooo,",
             ",oooooooo,",
             ",::::::::,",
             ",kkkkkkkk,",
             ",kkkkkkkk,",
             ",,,,,,,,,,",
             "____,,____",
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
         "its bottom edge. Its spawn points and vehicle point mark where the squad starts; they cover the whole "
         "deck, which is the landing zone, and the craft's bay of 6 x 4 seats turns onto it.",
         &kCarrack,
         {{
             "qnnnnp",
             "wVVVVe",
             "wVVVVe",
             "wVVVVe",
             "wVVVVe",
             "wVKVVe",
             "wVVVVe",
             "wVVVVe",
         }}},
        // The dropship turned for the places marked NE: nose toward the largest x, ramp toward x = 0.
        {"dropships/carrack/NE", "carrack", "Carrack (NE)",
         "The squad's dropship for the places marked NE, 8 x 6 tiles, nose toward the map's right edge and ramp "
         "open toward its left edge; its whole deck is the landing zone.",
         &kCarrack,
         {{
             "nnnnnnnp",
             "VVVVVVVe",
             "VVVVKVVe",
             "VVVVVVVe",
             "VVVVVVVe",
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

// Puts the grass and dirt variants on some plain grass (',') and dirt (':') cells of a farm map's ground level,
// so that a field does not repeat one tile. Which cells comes from a hash of the map's name and the cell, so
// the maps come out the same on every run while the variants lie about as if at random.
void ScatterGroundVariants(TileMapSource& source)
{
    if (source.legend != &kFarm || source.levels.empty())
        return;
    const std::string name = source.folder + "/" + source.file;
    Drawing& ground = source.levels.front();
    for (size_t y = 0; y < ground.size(); ++y)
        for (size_t x = 0; x < ground[y].size(); ++x)
        {
            uint32_t hash = 2166136261u;
            for (const char c : name + "@" + std::to_string(x) + "," + std::to_string(y))
                hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
            hash ^= hash >> 15;
            const uint32_t roll = hash % 100;
            char& mark = ground[y][x];
            if (mark == ',' && roll < 22)
                mark = '"';
            else if (mark == ',' && roll < 34)
                mark = '\'';
            else if (mark == ':' && roll < 30)
                mark = ';';
        }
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
const PlanLegend kPlanLegend = {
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
    {'K', {Main("ground", "lawn")}},
    {'O', {Main("ground", "lawn")}},
    {'P', {Main("ground", "lawn")}},
};

std::vector<LevelMapSource> LevelMaps()
{
    return {
        {"homestead",
         "A homestead of 40 x 40 tiles: two farm buildings in the north, yards and field walls between them, "
         "fields in the south corners and lawns with trees or a pen on the open ground.",
         "farm/grass", 4, 2,
         {{{
               "........................................",
               ".AAAAAAAAAAAA........KKKKKKBBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCCKKKKKKBBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCCKKKKKKBBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCCKKKKKKBBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCCKKKKKKBBBBBBBBBBBB.",
               ".AAAAAAAAAAAA..CCCCCCKKKKKKBBBBBBBBBBBB.",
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
               ".PPPPPP.................................",
               ".PPPPPP.......................OOOOOO....",
               ".PPPPPP.......................OOOOOO....",
               ".PPPPPP.......................OOOOOO....",
               ".PPPPPP.......................OOOOOO....",
               ".PPPPPP.......................OOOOOO....",
               "..............................OOOOOO....",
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
         "Fields of 40 x 40 tiles around one farm building in the middle, with yards in the north corners, lawns "
         "with trees or a pen between them and field walls along the way.",
         "farm/grass", 3, 1,
         {{{
               "........................................",
               "........................................",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..CCCCCCPPPPPPIIIIIIIIII.KKKKKK.DDDDDD..",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..............IIIIIIIIII................",
               "..EEEEEEEE....................FFFFFFFF..",
               "........................................",
               "..OOOOOO......AAAAAAAAAAAA..............",
               "..OOOOOO......AAAAAAAAAAAA..............",
               "..OOOOOO......AAAAAAAAAAAA..............",
               "..OOOOOO......AAAAAAAAAAAA..............",
               "..OOOOOO......AAAAAAAAAAAA..............",
               "..OOOOOO......AAAAAAAAAAAA..............",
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
// The other kinds of battle: towns, alien bases, the final mission and the player's base. Their level maps
// are put together from rectangles (Place) rather than drawn letter by letter; the written file still shows
// each plan as a drawing.

// Town: pavement outdoors, roads, houses whose rooms form inside area 1, fences of house wall on the y = 0
// side of their cells.
Legend TownLegend()
{
    auto indoors = [](Attributes more)
    {
        Attributes cell = {{"layer0", "town/floor"}};
        cell.insert(cell.end(), more.begin(), more.end());
        cell.emplace_back("insideID", "1");
        return cell;
    };
    Legend legend = {
        {',', {{"layer0", "town/pavement"}}},
        {'=', {{"layer0", "town/asphalt"}}},
        {'i', indoors({})},
        {'N', {{"layer0", "town/pavement"}, {"layer1", "town/wall-o2"}}},
    };
    AddWallRing(legend, "town/wall-o", indoors);
    return legend;
}

// Alien bases and the final mission are built of the alien craft's pieces, without the craft's hull marks:
// rooms (inside area 1) ringed by hull walls, open floor o, hatches D on the x = 0 side, internal walls I,
// the squad's landing zone (V spawn points, K the vehicle point on scorched ground) and the command room's
// points C.
Legend AlienBaseLegend()
{
    auto room = [](Attributes more)
    {
        Attributes cell = {{"layer0", "craft/alien_floor"}};
        cell.insert(cell.end(), more.begin(), more.end());
        cell.emplace_back("insideID", "1");
        return cell;
    };
    Legend legend = {
        {'i', room({})},
        {'T', room({{"targetPoint", "true"}})},
        {'C', room({{"cmdRoomPoint", "true"}})},
        {'D', room({{"layer1", "craft/alien_door"}})},
        {'I', room({{"layer1", "craft/alien_hull-o3"}})},
        {'o', {{"layer0", "craft/alien_floor"}}},
        {'%', {{"layer0", "craft/scorched_ground"}}},
        {'*', {{"layer0", "craft/scorched_ground"}, {"layer1", "rubble"}}},
        {'V', {{"layer0", "craft/scorched_ground"}, {"vaskPoint", kNumbered}}},
        {'K', {{"layer0", "craft/scorched_ground"}, {"vaskVehiclePoint", kNumbered}}},
    };
    AddWallRing(legend, "craft/alien_hull-o", room);
    return legend;
}

// The player's base: steel floor, consoles, the hangar's landing pad, steel walls, and the rubble and
// scorched ground of a wall breach.
Legend BaseLegend()
{
    auto floor = [](Attributes more)
    {
        Attributes cell = {{"layer0", "base/floor"}};
        cell.insert(cell.end(), more.begin(), more.end());
        return cell;
    };
    Legend legend = {
        {'_', floor({})},
        {'c', floor({{"layer1", "base/console"}})},
        {'r', floor({{"layer1", "rubble"}})},
        {'H', {{"layer0", "craft/carrack_deck"}}},
        {'%', {{"layer0", "craft/scorched_ground"}}},
        {'*', {{"layer0", "craft/scorched_ground"}, {"layer1", "rubble"}}},
    };
    AddWallRing(legend, "base/wall-o", floor);
    return legend;
}

const Legend kTown = TownLegend();
const Legend kAlienBase = AlienBaseLegend();
const Legend kBase = BaseLegend();

// Tiles per grid cell of the base layout (the configuration's BuildingSizeMul).
constexpr int kCellTiles = 12;

// A building of the player's base of W x H tiles is drawn on W + 3 columns and H + 3 rows: its inside on
// columns 2 to W and rows 2 to H; the wall on the y = 0 side closed on row 0 and open on row 1, the wall on
// the largest y open on row H + 1 and closed on row H + 2, the x = 0 wall closed on column 0 and open on
// column 1, the largest-x wall open on column W + 1 and closed on column W + 2; the four corners at (1, 1),
// (W + 1, 1), (1, H + 1) and (W + 1, H + 1). The battle takes the open form where a neighbour shares the
// wall or a breach is cut into it. inside gives the mark of each inside cell (its column and row from 0).
Drawing BuildingDrawing(int tilesWide, int tilesHigh, const std::function<char(int, int)>& inside)
{
    const int columns = tilesWide + 3;
    const int rows = tilesHigh + 3;
    Drawing drawing(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), kEmpty));
    auto put = [&drawing](int x, int y, char mark)
    { drawing[static_cast<size_t>(y)][static_cast<size_t>(x)] = mark; };
    for (int x = 2; x <= tilesWide; ++x)
    {
        put(x, 0, 'n');
        put(x, 1, '_');
        put(x, tilesHigh + 1, '_');
        put(x, tilesHigh + 2, 's');
    }
    for (int y = 2; y <= tilesHigh; ++y)
    {
        put(0, y, 'w');
        put(1, y, '_');
        put(tilesWide + 1, y, '_');
        put(tilesWide + 2, y, 'e');
        for (int x = 2; x <= tilesWide; ++x)
            put(x, y, inside(x - 2, y - 2));
    }
    put(1, 1, 'q');
    put(tilesWide + 1, 1, 'p');
    put(1, tilesHigh + 1, 'z');
    put(tilesWide + 1, tilesHigh + 1, 'm');
    return drawing;
}

using Cells = std::vector<std::pair<int, int>>;

struct BuildingKind
{
    const char* name; // the kind's name in assets/buildings.xml, also its folder
    int wide;         // grid cells
    int high;
    const char* description;
    Cells consoles;   // inside cells with a console, for the kind laid out wide
    bool pad;         // a landing pad fills the inside but a margin of 2 tiles
};

const std::vector<BuildingKind> kBuildingKinds = {
    {"CommandCenter", 2, 2, "The command centre: a ring of consoles in its middle and one in each corner.",
     {{9, 9}, {10, 9}, {11, 9}, {12, 9}, {13, 9}, {9, 13}, {10, 13}, {11, 13}, {12, 13}, {13, 13}, {9, 10},
      {9, 11}, {9, 12}, {13, 10}, {13, 11}, {13, 12}, {3, 3}, {19, 3}, {3, 19}, {19, 19}},
     false},
    {"LivingQuarters", 1, 1, "Living quarters: two rows of bunks along its x = 0 and largest-x walls.",
     {{1, 1}, {1, 4}, {1, 7}, {8, 1}, {8, 4}, {8, 7}}, false},
    {"Laboratory", 1, 1, "A laboratory: two long benches of instruments.",
     {{2, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 2}, {8, 2}, {2, 8}, {3, 8}, {4, 8}, {6, 8}, {7, 8}, {8, 8}}, false},
    {"Workshop", 1, 1, "A workshop: a machine in each corner and one in the middle.",
     {{1, 1}, {9, 1}, {1, 9}, {9, 9}, {5, 5}}, false},
    {"Hangar", 2, 1, "A hangar: a landing pad for a craft.", {}, true},
    {"Storeroom", 1, 1, "A storeroom: three rows of shelves.",
     {{2, 1}, {2, 2}, {2, 3}, {5, 1}, {5, 2}, {5, 3}, {8, 1}, {8, 2}, {8, 3}, {2, 7}, {2, 8}, {2, 9}, {5, 7},
      {5, 8}, {5, 9}, {8, 7}, {8, 8}, {8, 9}},
     false},
    {"Radar", 1, 1, "A radar room: a cross of consoles around the antenna's base.",
     {{4, 5}, {5, 5}, {6, 5}, {5, 4}, {5, 6}}, false},
    {"Garage", 1, 1, "A garage: a parking pad for the squad's vehicles.", {}, true},
    {"Infirmary", 1, 1, "An infirmary: three beds along each side.",
     {{1, 2}, {1, 5}, {1, 8}, {9, 2}, {9, 5}, {9, 8}}, false},
    {"Containment", 1, 1, "Alien containment: four cell controls.", {{3, 3}, {7, 3}, {3, 7}, {7, 7}}, false},
    {"Turret", 1, 1, "A defence turret's base: its fire control in the middle.", {{5, 5}}, false},
    {"AureliteLab", 2, 1, "An aurelite laboratory: two rows of reactor benches.",
     {{3, 3}, {7, 3}, {11, 3}, {15, 3}, {19, 3}, {3, 7}, {7, 7}, {11, 7}, {15, 7}, {19, 7}}, false},
    {"Decryptor", 1, 1, "A decryptor: four cores around its middle.", {{4, 4}, {6, 4}, {4, 6}, {6, 6}}, false},
};

constexpr char kBuildingFormat[] =
    "The drawing is W + 3 x H + 3 for a building of W x H tiles: the inside on columns and rows 2 to W and 2 "
    "to H; rows 0 and 1 are the closed and open forms of the wall on the y = 0 side, rows H + 2 and H + 1 those "
    "of the largest y, columns 0 and 1 and columns W + 2 and W + 1 those of the x = 0 and largest-x sides; the "
    "corners are the cells (1, 1), (W + 1, 1), (1, H + 1) and (W + 1, H + 1). The battle takes the open form "
    "where a neighbouring building shares the wall or aliens breached it.";

// The building's map in the folder of one shape: wide (its natural shape), or turned (x and y exchanged,
// for a building placed the other way).
TileMapSource BuildingMap(const BuildingKind& kind, const std::string& folder, bool turned)
{
    const int wide = turned ? kind.high : kind.wide;
    const int high = turned ? kind.wide : kind.high;
    const int tilesWide = wide * kCellTiles;
    const int tilesHigh = high * kCellTiles;
    std::set<std::pair<int, int>> consoles;
    for (const auto& [x, y] : kind.consoles)
        consoles.insert(turned ? std::make_pair(y, x) : std::make_pair(x, y));
    const int insideWide = tilesWide - 1;
    const int insideHigh = tilesHigh - 1;
    auto inside = [&](int x, int y)
    {
        if (kind.pad && x >= 2 && y >= 2 && x < insideWide - 2 && y < insideHigh - 2)
            return 'H';
        return consoles.count({x, y}) ? 'c' : '_';
    };
    std::string file = kind.name;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return {folder,
            file,
            std::string(kind.name) + " (" + std::to_string(tilesWide) + " x " + std::to_string(tilesHigh) + ")",
            std::string(kind.description) + " " + kBuildingFormat,
            &kBase,
            {BuildingDrawing(tilesWide, tilesHigh, inside)}};
}

// A building still being built: bare floor strewn with rubble.
TileMapSource ScaffoldMap(const std::string& folder, int wide, int high)
{
    auto inside = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 'r' : '_'; };
    return {folder,
            "scaffold",
            "Building site (" + std::to_string(wide * kCellTiles) + " x " + std::to_string(high * kCellTiles) +
                ")",
            std::string("A building of the base still under construction: bare floor and rubble. ") +
                kBuildingFormat,
            &kBase,
            {BuildingDrawing(wide * kCellTiles, high * kCellTiles, inside)}};
}

std::vector<TileMapSource> BaseTileMaps()
{
    std::vector<TileMapSource> maps;
    for (const BuildingKind& kind : kBuildingKinds)
    {
        const std::string folder = std::string("skarvelanbase/") + kind.name;
        if (kind.wide == kind.high)
        {
            maps.push_back(BuildingMap(kind, folder, false));
            continue;
        }
        // A building wider than high is looked up under "/NW", one higher than wide under "/NE".
        maps.push_back(BuildingMap(kind, folder + "/NW", false));
        maps.push_back(BuildingMap(kind, folder + "/NE", true));
    }
    maps.push_back(ScaffoldMap("skarvelanbase/underconstruction_small", 1, 1));
    maps.push_back(ScaffoldMap("skarvelanbase/underconstruction_large/NW", 2, 1));
    maps.push_back(ScaffoldMap("skarvelanbase/underconstruction_large/NE", 1, 2));

    // Breaches: the hole the aliens blew into an outer wall, cut on the wall's line (the wall cell is the
    // last row or column toward the building) and reaching 5 tiles out.
    const char* breachText =
        "Aliens enter the base here. Its wall row or column lies on the building's wall, whose open form the "
        "battle then takes.";
    maps.push_back({"skarvelanbase/BaseWallBreaches/NW", "breach", "Breach in a y = 0 wall", breachText, &kBase,
                    {{"%%*%%", "%*%%%", "%%%*%", "%*%%%", "%%*%%", "r___r"}}});
    maps.push_back({"skarvelanbase/BaseWallBreaches/SE", "breach", "Breach in a largest-y wall", breachText,
                    &kBase, {{"r___r", "%%*%%", "%*%%%", "%%%*%", "%*%%%", "%%*%%"}}});
    maps.push_back({"skarvelanbase/BaseWallBreaches/SW", "breach", "Breach in an x = 0 wall", breachText, &kBase,
                    {{"%%*%%r", "%*%%%_", "%%%*%_", "%*%%%_", "%%*%%r"}}});
    maps.push_back({"skarvelanbase/BaseWallBreaches/NE", "breach", "Breach in a largest-x wall", breachText,
                    &kBase, {{"r%%*%%", "_%*%%%", "_%%%*%", "_%*%%%", "r%%*%%"}}});
    return maps;
}

// The alien-base types of the campaign: each base size with each crew race ("alienbase.small.velari").
const std::vector<std::string> kAlienBaseTypes = {
    "alienbase.small.velari",  "alienbase.small.korrath",  "alienbase.small.mechanoid",
    "alienbase.medium.velari", "alienbase.medium.korrath", "alienbase.medium.mechanoid",
    "alienbase.large.velari",  "alienbase.large.korrath",  "alienbase.large.mechanoid",
};

// The town's alien craft, built into its level maps as buildings: by kind, the craft map drawn above.
const std::vector<std::pair<std::string, std::string>> kTownCraft = {
    {"lightscout", "ufos/Landed/lightscout"}, {"fighter", "ufos/Crashed/fighter"}, {"corvette", "ufos/Landed/corvette"}};

// Four columns of six spawn points: the carrack's bay of 6 x 4 seats turns onto them whole.
const Drawing kLandingZone = {"%VVVV%", "%VVVV%", "%VVVV%", "%VVVV%", "%VVKV%", "%VVVV%"};
const Drawing kCommandRoom = {"qnnnnnnp", "wiiiiiie", "wiCCCCie", "DiCTTCie",
                              "wiCCCCie", "wiiiiiie", "wiiiiiie", "zssoossm"};

std::vector<TileMapSource> BattleTileMaps()
{
    std::vector<TileMapSource> maps = {
        {"town/building/house", "cottage", "Cottage",
         "A cottage of 10 x 10 tiles: one room with a doorway on its x = 0 side and one at the back.", &kTown,
         {{
             ",,,,,,,,,,",
             ",qnnnnnnp,",
             ",wiiiiiie,",
             ",wiiiiiie,",
             ",iiiiiiie,",
             ",wiiiiiie,",
             ",wiiiiiie,",
             ",zssiissm,",
             ",,,,,,,,,,",
             ",,,,,,,,,,",
         }}},
        {"town/building/house", "shop", "Corner shop",
         "A corner shop of 10 x 10 tiles: one wide room open to the street on its largest-y side.", &kTown,
         {{
             ",,,,,,,,,,",
             "qnnnnnnnnp",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "zsssiisssm",
             ",,,,,,,,,,",
             ",,,,,,,,,,",
         }}},
        {"town/walls/fence", "fence", "Garden wall", "A garden wall 6 tiles long.", &kTown, {{"NNNNNN"}}},
        {"town/walls/fence", "gate", "Garden wall with a gate",
         "A garden wall 6 tiles long with a gap of two tiles in its middle.", &kTown, {{"NN,,NN"}}},
        {"town/ground/street", "crossing", "Crossing", "Two roads crossing on 10 x 10 tiles of pavement.", &kTown,
         {{
             ",,,,==,,,,",
             ",,,,==,,,,",
             ",,,,==,,,,",
             ",,,,==,,,,",
             "==========",
             "==========",
             ",,,,==,,,,",
             ",,,,==,,,,",
             ",,,,==,,,,",
             ",,,,==,,,,",
         }}},
        {"town/ground/street", "square", "Square", "A paved square of 10 x 10 tiles with a road round it.", &kTown,
         {{
             "==========",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "=,,,,,,,,=",
             "==========",
         }}},
        {"alienbase/rooms/hall", "hall", "Hall",
         "A hall of the alien base, 10 x 10 tiles, with openings on all four sides.", &kAlienBase,
         {{
             "qnnnoonnnp",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "oiiiiiiiio",
             "oiiiiiiiio",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "wiiiiiiiie",
             "zsssoosssm",
         }}},
        {"alienbase/rooms/hall", "pods", "Pod hall",
         "A hall of the alien base, 10 x 10 tiles, with four pod bays behind internal walls.", &kAlienBase,
         {{
             "qnnnoonnnp",
             "wiiIiiIiie",
             "wiiIiiIiie",
             "wiiiiiiiie",
             "oiiiiiiiio",
             "oiiiiiiiio",
             "wiiiiiiiie",
             "wiiIiiIiie",
             "wiiIiiIiie",
             "zsssoosssm",
         }}},
        {"alienbase/rooms/passage", "passage", "Passage", "A walled passage of 10 x 4 tiles.", &kAlienBase,
         {{"nnnnnnnnnn", "oooooooooo", "oooooooooo", "ssssssssss"}}},
        {"alienbase/doors/hatch", "hatch", "Hatch pair", "Two hatches one above the other, 1 x 2 tiles.",
         &kAlienBase, {{"D", "D"}}},
        {"alienbase/SpawnMaps", "landingzone", "Landing zone",
         "Where the squad lands in an alien base: 6 x 6 tiles of scorched ground with its spawn points and "
         "vehicle point.",
         &kAlienBase, {kLandingZone}},
        {"finalmission/building/chamber", "chamber", "Chamber",
         "A chamber of the aliens' last stronghold, 10 x 10 tiles, with two targets inside.", &kAlienBase,
         {{
             "qnnnoonnnp",
             "wiiiiiiiie",
             "wiIiiiiIie",
             "wiIiTiiIie",
             "oiiiiiiiio",
             "oiiiiiiiio",
             "wiIiiTiIie",
             "wiIiiiiIie",
             "wiiiiiiiie",
             "zsssoosssm",
         }}},
        {"finalmission/ground/plaza", "plaza", "Plaza",
         "Open ground of the last stronghold, 10 x 10 tiles: alien paving, scorched and broken in places.",
         &kAlienBase,
         {{
             "oooooooooo",
             "oo%%oooooo",
             "o%*%oooooo",
             "oo%ooooo%o",
             "oooooooo%%",
             "oooo%ooooo",
             "ooo%*%oooo",
             "oooo%ooooo",
             "o%oooooooo",
             "oooooooooo",
         }}},
        {"finalmission", "spawnTileMap", "Final landing zone",
         "Where the squad lands in the final mission: 6 x 6 tiles with its spawn points and vehicle point.",
         &kAlienBase, {kLandingZone}, true},
        {"finalmission", "targetTileMap", "Target chamber",
         "The final mission's target: a chamber of 8 x 8 tiles around the command points.", &kAlienBase,
         {kCommandRoom}, true},
    };
    for (const std::string& type : kAlienBaseTypes)
        maps.push_back({"alienbase/BaseMaps/" + type + "/AlienCommandRoom", "commandroom", "Command room",
                        "The command room of an alien base of type " + type +
                            ": 8 x 8 tiles, the command points in its middle, a hatch on its x = 0 side.",
                        &kAlienBase, {kCommandRoom}});
    for (const TileMapSource& craft : TileMaps())
        for (const auto& [kind, folder] : kTownCraft)
            if (craft.folder == folder)
            {
                TileMapSource inTown = craft;
                inTown.folder = "town/building/" + kind;
                maps.push_back(inTown);
            }
    for (TileMapSource& building : BaseTileMaps())
        maps.push_back(std::move(building));
    return maps;
}

// One rectangle of a plan.
struct Place
{
    char mark;
    int left;
    int top;
    int width;
    int height;
};

// A plan of width x height with the rectangles drawn in; two that overlap are a fault.
Plan PlanOf(int width, int height, const std::vector<Place>& places)
{
    Plan plan{Drawing(static_cast<size_t>(height), std::string(static_cast<size_t>(width), kEmpty))};
    for (const Place& place : places)
        for (int y = place.top; y < place.top + place.height; ++y)
            for (int x = place.left; x < place.left + place.width; ++x)
            {
                if (x < 0 || y < 0 || x >= width || y >= height)
                {
                    Fail(std::string("'") + place.mark + "' leaves the plan");
                    continue;
                }
                char& cell = plan.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (cell != kEmpty)
                    Fail(std::string("'") + place.mark + "' overlaps '" + cell + "'");
                cell = place.mark;
            }
    return plan;
}

// A spawn drawing of width x height with the marks at their tiles.
Drawing SpawnsOf(int width, int height, const std::vector<std::tuple<char, int, int>>& marks)
{
    Drawing drawing(static_cast<size_t>(height), std::string(static_cast<size_t>(width), kEmpty));
    for (const auto& [mark, x, y] : marks)
        drawing[static_cast<size_t>(y)][static_cast<size_t>(x)] = mark;
    return drawing;
}

constexpr int kBattleMapSide = 32;

const PlanLegend& TownPlanLegend(const std::string& craft)
{
    static std::map<std::string, PlanLegend> legends;
    auto [legend, added] = legends.try_emplace(craft);
    if (added)
        legend->second = {
            {'A', {Main("building", "house")}}, {'B', {Main("building", "house")}},
            {'C', {Main("building", "house")}}, {'U', {Slot{"main", "building", "", "", craft, ""}}},
            {'E', {Main("walls", "fence")}},    {'F', {Main("walls", "fence")}},
            {'H', {Main("ground", "street")}},  {'N', {Carrack("NE")}},
            {'S', {Carrack("SW")}},
        };
    return legend->second;
}

Slot Named(const char* name, const char* folder)
{
    return {name, "", "", "", "", folder};
}

const PlanLegend kAlienBasePlanLegend = {
    {'A', {Main("rooms", "hall")}},
    {'B', {Main("rooms", "hall")}},
    {'C', {Main("rooms", "passage")}},
    {'D', {Main("rooms", "passage")}},
    {'E', {Main("doors", "hatch")}},
    {'F', {Main("doors", "hatch")}},
    {'O', {Named("HumanSpawn", "alienbase/SpawnMaps")}},
    {'P', {Named("HumanSpawn", "alienbase/SpawnMaps")}},
    {'Q', {Named("AlienCommandRoom", "@/AlienCommandRoom")}},
    {'R', {Named("AlienCommandRoom", "@/AlienCommandRoom")}},
};

const PlanLegend kFinalMissionPlanLegend = {
    {'A', {Main("building", "chamber")}},
    {'B', {Main("building", "chamber")}},
    {'H', {Main("ground", "plaza")}},
    {'I', {Main("ground", "plaza")}},
    {'O', {Named("spawnTileMap", "finalmission/spawnTileMap")}},
    {'P', {Named("spawnTileMap", "finalmission/spawnTileMap")}},
    {'Q', {Named("targetTileMap", "finalmission/targetTileMap")}},
    {'R', {Named("targetTileMap", "finalmission/targetTileMap")}},
};

std::vector<LevelMapSource> BattleLevelMaps()
{
    std::vector<LevelMapSource> maps;
    const std::map<std::string, std::pair<int, int>> craftSizes = {
        {"lightscout", {8, 8}}, {"fighter", {10, 8}}, {"corvette", {12, 10}}};
    for (const auto& [craft, folder] : kTownCraft)
    {
        const auto [craftWide, craftHigh] = craftSizes.at(craft);
        LevelMapSource town{
            "highstreet",
            "A town of " + std::to_string(kBattleMapSide) + " x " + std::to_string(kBattleMapSide) +
                " tiles where an alien " + craft +
                " came down: three houses, a street in the middle, garden walls, the craft in the south-east.",
            "town/pavement",
            6,
            2,
            {PlanOf(kBattleMapSide, kBattleMapSide,
                    {{'A', 1, 1, 10, 10},
                     {'B', 21, 1, 10, 10},
                     {'C', 1, 21, 10, 10},
                     {'H', 11, 11, 10, 10},
                     {'E', 13, 3, 6, 1},
                     {'F', 2, 17, 6, 1},
                     {'U', 19, 21, craftWide, craftHigh}}),
             PlanOf(kBattleMapSide, kBattleMapSide, {{'N', 22, 12, 8, 6}, {'S', 12, 22, 6, 8}})},
            SpawnsOf(kBattleMapSide, kBattleMapSide,
                     {{'a', 24, 19},
                      {'a', 30, 20},
                      {'a', 18, 26},
                      {'a', 26, 8},
                      {'c', 5, 5},
                      {'c', 25, 5},
                      {'c', 5, 25},
                      {'c', 15, 2},
                      {'c', 14, 16},
                      {'c', 3, 14},
                      {'f', 16, 8},
                      {'f', 8, 12},
                      {'d', 20, 14}}),
            "town/UFOMaps/" + craft,
            "town",
        };
        town.planLegend = &TownPlanLegend(craft);
        maps.push_back(std::move(town));
    }
    for (const std::string& type : kAlienBaseTypes)
    {
        LevelMapSource base{
            "hive",
            "An alien base of type " + type + ", " + std::to_string(kBattleMapSide) + " x " +
                std::to_string(kBattleMapSide) +
                " tiles: two halls joined by passages, two places for the command room and two for the squad's "
                "landing zone.",
            "craft/alien_floor",
            0,
            0,
            {PlanOf(kBattleMapSide, kBattleMapSide,
                    {{'A', 1, 1, 10, 10},
                     {'B', 21, 21, 10, 10},
                     {'C', 11, 4, 10, 4},
                     {'D', 11, 24, 10, 4},
                     {'E', 21, 5, 1, 2},
                     {'F', 10, 25, 1, 2},
                     {'Q', 12, 12, 8, 8},
                     {'R', 2, 13, 8, 8},
                     {'P', 23, 2, 6, 6},
                     {'O', 2, 23, 6, 6}})},
            SpawnsOf(kBattleMapSide, kBattleMapSide,
                     {{'a', 5, 5},
                      {'a', 26, 26},
                      {'a', 15, 10},
                      {'a', 20, 20},
                      {'a', 8, 11},
                      {'a', 25, 15},
                      {'d', 16, 22}}),
            "alienbase/BaseMaps/" + type,
            "alienbase",
            1,
            &kAlienBasePlanLegend,
        };
        maps.push_back(std::move(base));
    }
    maps.push_back({
        "finalmission",
        "The aliens' last stronghold, " + std::to_string(kBattleMapSide) + " x " + std::to_string(kBattleMapSide) +
            " tiles: two chambers and two plazas, two places for the target chamber and two for the squad's "
            "landing zone; the aliens of the level set-up start by their ids, the Ravagers come after three "
            "turns.",
        "craft/alien_floor",
        0,
        0,
        {PlanOf(kBattleMapSide, kBattleMapSide,
                {{'A', 1, 1, 10, 10},
                 {'B', 21, 21, 10, 10},
                 {'H', 21, 1, 10, 10},
                 {'I', 1, 21, 10, 10},
                 {'Q', 12, 12, 8, 8},
                 {'R', 12, 1, 8, 8},
                 {'P', 13, 24, 6, 6},
                 {'O', 2, 12, 6, 6}})},
        SpawnsOf(kBattleMapSide, kBattleMapSide,
                 {{'0', 15, 15},
                  {'0', 16, 16},
                  {'1', 24, 5},
                  {'1', 25, 6},
                  {'2', 5, 25},
                  {'r', 28, 14},
                  {'r', 3, 10},
                  {'a', 10, 20},
                  {'a', 25, 18}}),
        "finalmission",
        "finalmission",
        2,
        &kFinalMissionPlanLegend,
        3,
    });
    return maps;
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
    "       vaskPoint                soldier spawn point number; vaskVehiclePoint: vehicle spawn point number;\n"
    "                                both from 1, and every cell that has one is part of the landing zone.\n"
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

constexpr char kAlienBaseFormat[] =
    "     In an alien base a \"main\" layer of type \"doors\" takes its sub-maps from assets/maps/alienbase/doors/<name>/,\n"
    "     every other type from assets/maps/alienbase/rooms/<name>/. The layer \"HumanSpawn\" lists the places of the\n"
    "     squad's landing zone (maps of alienbase/SpawnMaps/), \"AlienCommandRoom\" those of the command room (maps of\n"
    "     the AlienCommandRoom/ folder beside this file); one place of each is chosen, the two apart.\n";

constexpr char kFinalMissionFormat[] =
    "     In the final mission the layer \"spawnTileMap\" lists the places of the squad's landing zone\n"
    "     (finalmission/spawnTileMap.xml), \"targetTileMap\" those of the target chamber\n"
    "     (finalmission/targetTileMap.xml); one place of each is chosen, the two apart. turnsBeforeRavagerSpawn\n"
    "     counts the turns before the Ravagers come; a tile with alienID starts an alien of that id of the\n"
    "     level set-up there.\n";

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
        // Numbers start at 1: a cell marked 0 would not count as part of the landing zone.
        const std::string written = value == kNumbered ? std::to_string(++counters[name]) : value;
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
    out += "\n     Legend (\"#\" counts up from 1 over the map):\n";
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
std::vector<std::pair<char, Rectangle>> PlanRectangles(const Plan& plan, const PlanLegend& legend,
                                                       const std::string& where)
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
        if (!legend.count(mark))
            Fail(where + ": the plans' legend has no '" + std::string(1, mark) + "'");
        rectangles.emplace_back(mark, box);
    }
    return rectangles;
}

using FolderSizes = std::map<std::string, std::pair<int, int>>;

// The folder whose maps a slot's placements take, as the map choice looks them up.
std::string SlotFolder(const Slot& slot, const LevelMapSource& source, const FolderSizes& sizes)
{
    if (!slot.folder.empty())
        return slot.folder[0] == '@' ? source.folder + slot.folder.substr(1) : slot.folder;
    if (slot.name == "main" && source.mode == 1)
        return source.tileset + "/" + (slot.type == "doors" ? "doors" : "rooms") + "/" + slot.submap;
    if (slot.name == "main")
        return source.tileset + "/" + slot.type + "/" + slot.submap;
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
    return a.name == b.name && a.type == b.type && a.status == b.status && a.orientation == b.orientation &&
           a.submap == b.submap && a.folder == b.folder;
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

// The 1 x 1 ground variants a farm level map lays on its open ground, by the share of open cells (in
// hundredths) each takes.
struct OpenGroundVariant
{
    const char* submap;
    uint32_t share;
};
constexpr OpenGroundVariant kOpenGroundVariants[] = {{"clover", 20}, {"drygrass", 12}, {"stony", 3}};

bool ScattersOpenGround(const LevelMapSource& source)
{
    return source.tileset == "farm" && source.folder == "farm" && source.mode == 0 &&
           source.defaultSpectre == "farm/grass";
}

// Puts the 1 x 1 ground variants on some cells of a farm level map that none of its "main" places covers, so
// the open ground between the sub-maps does not repeat the default floor. Which cells, and which variant,
// comes from a hash of the level map's name and the cell (as ScatterGroundVariants does inside the
// sub-maps): the places are fixed, the same on every run. A craft that lands there takes precedence, as it
// does over every farm sub-map.
void ScatterOpenGround(const LevelMapSource& source, std::vector<Layer>& layers, size_t width, size_t height)
{
    if (!ScattersOpenGround(source))
        return;
    std::vector<std::vector<bool>> covered(height, std::vector<bool>(width, false));
    for (const Layer& layer : layers)
    {
        if (layer.slot.name != "main")
            continue;
        for (const Rectangle& box : layer.places)
            for (int y = box.top; y < box.top + box.height; ++y)
                for (int x = box.left; x < box.left + box.width; ++x)
                    if (y >= 0 && x >= 0 && static_cast<size_t>(y) < height && static_cast<size_t>(x) < width)
                        covered[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
    }
    const std::string name = source.folder + "/" + source.file;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
        {
            if (covered[y][x])
                continue;
            uint32_t hash = 2166136261u;
            for (const char c : name + "@" + std::to_string(x) + "," + std::to_string(y))
                hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
            hash ^= hash >> 15;
            uint32_t roll = hash % 100;
            for (const OpenGroundVariant& variant : kOpenGroundVariants)
            {
                if (roll >= variant.share)
                {
                    roll -= variant.share;
                    continue;
                }
                const Slot slot = Main("ground", variant.submap);
                auto layer = std::find_if(layers.begin(), layers.end(),
                                          [&slot](const Layer& l) { return SameSlot(l.slot, slot); });
                if (layer == layers.end())
                    layer = layers.insert(layers.end(), Layer{slot, {}});
                layer->places.push_back({static_cast<int>(x), static_cast<int>(y), 1, 1});
                break;
            }
        }
}

std::string LevelMapText(const LevelMapSource& source, const FolderSizes& sizes)
{
    const std::string where = source.folder + "/" + source.file;
    const PlanLegend& legend = source.planLegend ? *source.planLegend : kPlanLegend;
    const size_t height = source.spawns.size();
    const size_t width = height ? source.spawns.front().size() : 0;
    std::vector<Layer> layers;
    for (size_t p = 0; p < source.plans.size(); ++p)
    {
        const Plan& plan = source.plans[p];
        const std::string planWhere = where + " plan " + std::to_string(p + 1);
        if (!IsRectangular(plan.rows, width, height))
            Fail(planWhere + ": not a drawing of " + std::to_string(width) + " x " + std::to_string(height));
        for (const auto& [mark, box] : PlanRectangles(plan, legend, planWhere))
        {
            if (!legend.count(mark))
                continue;
            for (const Slot& slot : legend.at(mark))
            {
                const std::string folder = SlotFolder(slot, source, sizes);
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
    ScatterOpenGround(source, layers, width, height);
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer& a, const Layer& b) { return MainOrder(a.slot) < MainOrder(b.slot); });

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ";
    out += Paragraph(source.description).substr(5) + "\n" + kGeneratedNote + "\n" + kLevelMapFormat;
    if (source.mode == 1)
        out += kAlienBaseFormat;
    else if (source.mode == 2)
        out += kFinalMissionFormat;
    for (size_t p = 0; p < source.plans.size(); ++p)
    {
        out += "\n     Plan " + std::to_string(p + 1) + " (x to the right, y down):\n";
        for (const std::string& row : source.plans[p].rows)
            out += "       " + row + "\n";
        std::set<char> used;
        for (const std::string& row : source.plans[p].rows)
            used.insert(row.begin(), row.end());
        for (const auto& [mark, slots] : legend)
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
    if (ScattersOpenGround(source))
        out += "\n     The open ground that no farm sub-map covers keeps the default floor on most cells; on some, at\n"
               "     fixed places, the tool lays the one-cell maps of ground/clover, ground/drygrass and\n"
               "     ground/stony (the last \"main\" ground layers), so the grass between the sub-maps varies.\n";
    out += source.mode == 2
               ? "\n     Spawn points (a alien, c civilian, f friendly unit, d drone, r Ravager, 0 to 9 the aliens of that\n"
                 "     id):\n"
               : "\n     Spawn points (a alien, c civilian, f friendly unit, d drone):\n";
    for (const std::string& row : source.spawns)
        out += "       " + row + "\n";
    out += "-->\n";

    out += "<levelmap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" defaultSpectre=\"" + Escape(source.defaultSpectre) + "\" numberOfCivilians=\"" +
           std::to_string(source.civilians) + "\" numberOfFriendlyAI=\"" + std::to_string(source.friendlyAI) +
           "\"" +
           (source.ravagerTurns >= 0
                ? " turnsBeforeRavagerSpawn=\"" + std::to_string(source.ravagerTurns) + "\""
                : std::string()) +
           ">\n";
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
        {'a', "alien"}, {'c', "civilian"}, {'f', "friendlyAI"}, {'d', "drone"}, {'r', "ravager"}};
    out += "  <SpawnPoints>\n";
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
        {
            const char mark = source.spawns[y][x];
            if (mark == kEmpty)
                continue;
            if (mark >= '0' && mark <= '9')
            {
                out += "    <Tile x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" alienID=\"" +
                       std::string(1, mark) + "\"/>\n";
                continue;
            }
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

// A spawn point of a farm level map must not fall on a cell where one of the maps a place may take puts
// something nobody can stand in (a tree): the unit made there could not move, and the squad could not reach
// it.
void CheckFarmSpawns(const LevelMapSource& source, const std::vector<TileMapSource>& tileMaps)
{
    const PlanLegend& legend = source.planLegend ? *source.planLegend : kPlanLegend;
    const std::string where = source.folder + "/" + source.file;
    for (const Plan& plan : source.plans)
        for (const auto& [mark, box] : PlanRectangles(plan, legend, where))
        {
            if (!legend.count(mark))
                continue;
            for (const Slot& slot : legend.at(mark))
            {
                if (slot.name != "main")
                    continue;
                const std::string folder = source.tileset + "/" + slot.type + "/" + slot.submap;
                for (const TileMapSource& map : tileMaps)
                {
                    // A map of another size than its place is reported with the level map.
                    if (map.folder != folder || map.legend != &kFarm || map.levels.front().size() !=
                        static_cast<size_t>(box.height) || map.levels.front().front().size() !=
                        static_cast<size_t>(box.width))
                        continue;
                    for (int y = box.top; y < box.top + box.height; ++y)
                        for (int x = box.left; x < box.left + box.width; ++x)
                        {
                            if (static_cast<size_t>(y) >= source.spawns.size() ||
                                static_cast<size_t>(x) >= source.spawns[static_cast<size_t>(y)].size() ||
                                source.spawns[static_cast<size_t>(y)][static_cast<size_t>(x)] == kEmpty)
                                continue;
                            const char cell = map.levels.front()[static_cast<size_t>(y - box.top)]
                                                                [static_cast<size_t>(x - box.left)];
                            if (cell != kEmpty && BlocksStanding(map.legend->at(cell)))
                                Fail(where + ": the spawn point at " + std::to_string(x) + ", " +
                                     std::to_string(y) + " falls on a blocked cell of " + folder + "/" +
                                     map.file);
                        }
                }
            }
        }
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
    std::vector<TileMapSource> tileMaps = TileMaps();
    for (TileMapSource& source : tileMaps)
        ScatterGroundVariants(source);
    for (TileMapSource& source : BattleTileMaps())
        tileMaps.push_back(std::move(source));
    FolderSizes sizes = kHandWrittenSizes;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const TileMapSource& source : tileMaps)
    {
        const std::pair<int, int> size = {
            source.levels.front().empty() ? 0 : static_cast<int>(source.levels.front().front().size()),
            static_cast<int>(source.levels.front().size())};
        const auto [known, added] =
            sizes.emplace(source.named ? source.folder + "/" + source.file : source.folder, size);
        if (!added && known->second != size)
            Fail(source.folder + "/" + source.file + ": its size differs from the other maps of its folder");
        files.emplace_back(folder / (source.folder + "/" + source.file + ".xml"), TileMapText(source));
    }
    std::vector<LevelMapSource> levelMaps = LevelMaps();
    for (const LevelMapSource& source : levelMaps)
        CheckFarmSpawns(source, tileMaps);
    for (LevelMapSource& source : BattleLevelMaps())
        levelMaps.push_back(std::move(source));
    for (const LevelMapSource& source : levelMaps)
        files.emplace_back(folder / (source.folder + "/" + source.file + ".xml"), LevelMapText(source, sizes));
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
