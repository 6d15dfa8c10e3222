#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace Skarvelans
{

class Base;
class GameConfig;
class Soldier;

// A face set of the portrait pictures, with its faces in a rotation queue: a face just used waits at the
// back before it can return.
struct FaceSet
{
    KW50::str name;
    std::vector<int32_t> faces;
};

// A former unit and the background texts that go with it.
struct Regiment
{
    KW50::str name;
    std::vector<KW50::str> experiences;
};

// How often a nation's soldiers come from a face set.
struct EthnicityChance
{
    KW50::str name;
    int32_t chance = 0;
};

struct Nation
{
    KW50::str name;
    int32_t chance = 0;
    std::vector<KW50::str> firstNames;
    std::vector<KW50::str> lastNames;
    std::vector<Regiment> regiments;
    std::vector<EthnicityChance> ethnicities;
    int32_t totalEthnicityChance = 0;
    // Asset name of the flag picture; empty when the file gives none.
    KW50::str flag;
};

// One generated identity of a new soldier.
struct SoldierIdentity
{
    KW50::str nation;
    KW50::str name;
    KW50::str regiment;
    KW50::str experience;
    KW50::str ethnicity;
    int32_t face = 0;
    KW50::str flag;
    int32_t age = 0;
};

// Makes the identities of new soldiers of one sex from its name file: a nation by weight, names, a
// regiment and background, a face set by the nation's weights with a face from its queue, the flag and an
// age; about one soldier in ten is one of the pre-named soldiers instead. Each generator draws from its
// own generator. Main thread only.
class SoldierNameGenerator
{
public:
    // The generator of that sex, made and loaded on first use; it lives until the program ends.
    static SoldierNameGenerator& Get(bool male);

    // Reads "assets/soldiernames.xml" (men) or "assets/soldiernamesfemale.xml" (women) and seeds the
    // generator from the tick count. A missing or empty file, or a nation without names, regiments or
    // ethnicities, is logged.
    void Load(bool male, bool reportEmpty = true);
    // Reads the children of a name file's root element.
    void Read(const TiXmlElement& root);
    // A new identity; a pre-named soldier may change the sex passed in.
    void Generate(SoldierIdentity& identity, bool& male);

    std::vector<FaceSet> faceSets;
    std::vector<Nation> nations;
    int32_t totalNationChance = 0;
    KW50::TMersenneTwister random;

private:
    // trunc(u * n) with u uniform in [0, 1); 0 for n of 0 or less.
    int32_t Pick(int32_t n);
};

// The pre-named soldiers the starting squad is forced to take, and the index of the next one; -1 while no
// squad is being made.
std::vector<int32_t>& ForcedPreNamedList();
int32_t& ForcedPreNamedIndex();
// Fills the forced list from a text of numbers separated by ";" (pieces that are no number are skipped)
// and starts forcing at its first entry.
void SetForcedPreNamedList(const KW50::str& text);

// The sex of a new soldier, drawn from the C runtime's generator: a woman with the configuration's
// "femaleSoldierChance" percent.
bool DrawSoldierIsMale(const GameConfig& config);
// A new soldier of a drawn sex with a generated identity; equipped from the base's stores when one is
// given. The caller owns him.
Soldier* CreateGeneratedSoldier(bool startingBonus, Base* base);

} // namespace Skarvelans
