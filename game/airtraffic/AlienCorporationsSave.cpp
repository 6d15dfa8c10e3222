/*
 * Writes the alien bases to a save and rebuilds them from it. Load must read the fields in exactly
 * the order Save writes them, with the growth behind a tag so that saves without it can still be
 * read. Each record is remade through MakeAlienBase, which finds the unsaved region again, and
 * then gets its saved values.
 */
#include "game/airtraffic/AlienCorporations.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddAlienBaseUI.h"
#include "game/geoscape/PostToWindowManager.h"

namespace Skarvelans
{

namespace
{

// Stored in the saves: with another text, Load would no longer recognise the growth in existing
// ones.
constexpr char kGrowthTag[] = "AlienCorporations.IndependentBaseGrowth";
// A point, a timer and the discovered byte.
constexpr size_t kBaseRecordBytes = 4 + 4 + 4 + 1;
// Far more bases than a campaign builds: a larger count is a damaged save.
constexpr int32_t kMaxAlienBases = 10000;

} // namespace

void AlienCorporations::Save(SaveFile& file) const
{
    file.WriteInt32(static_cast<int32_t>(alienBases.size()));
    for (const AlienBaseRecord& base : alienBases)
    {
        file.WriteInt32(base.x);
        file.WriteInt32(base.y);
        file.WriteFloat(base.discoveryTimer);
        file.WriteBool(base.discovered);
        if (file.WriteSectionTag(KW50::str(kGrowthTag)))
            file.WriteFloat(base.growth);
    }
}

bool AlienCorporations::Load(SaveFile& file)
{
    int32_t count = 0;
    // The record size covers the fixed 13 bytes only, as an old save has no tag or growth after
    // them.
    if (!file.ReadCount(count, kMaxAlienBases, kBaseRecordBytes))
    {
        KW50::LogWrite("The alien bases' section of the save is damaged.");
        return false;
    }
    const Game* game = GetCurrentGame();
    const float ticker = game ? game->alienDirector.alienTicker : 0.0f;
    // Cleared only once the count is accepted, so a bad count leaves the present bases alone,
    // while a bad record further on leaves none.
    alienBases.clear();
    for (int32_t index = 0; index < count; ++index)
    {
        int32_t x = 0;
        int32_t y = 0;
        float timer = 0.0f;
        bool discovered = false;
        // An old save has no growth of its own: the base takes the ticker.
        float growth = -1.0f;
        if (!file.ReadInt32(x) || !file.ReadInt32(y) || !file.ReadFloat(timer) ||
            !file.ReadBool(discovered) ||
            (file.ReadSectionTag(KW50::str(kGrowthTag)) && !file.ReadFloat(growth)))
        {
            KW50::LogWrite("An alien base of the save is damaged.");
            alienBases.clear();
            return false;
        }
        AlienBaseRecord base = MakeAlienBase(x, y);
        base.discoveryTimer = timer;
        // A negative growth stands for a missing one: with a ticker of 300 the base gets 300, but
        // a saved 0 stays 0.
        base.growth = growth < 0.0f ? ticker : growth;
        base.discovered = discovered;
        alienBases.push_back(base);
        // Asks for the marker alone; DiscoverAlienBase would also repeat the discovery notice.
        if (discovered)
            PostToWindowManager(new AddAlienBaseUI(x, y));
    }
    return true;
}

} // namespace Skarvelans
