#include "game/airtraffic/AlienDirector.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"

namespace Skarvelans
{

namespace
{
// The two point lists, the active missions and the pending missions, in this order.
constexpr int32_t kDirectorListCount = 4;
} // namespace

void AlienDirector::Save(SaveFile& file) const
{
    file.WriteFloat(alienTicker);
    file.WriteFloat(waveTimer);
    for (int32_t list = 0; list < kDirectorListCount; ++list)
        file.WriteInt32(0);
}

bool AlienDirector::Load(SaveFile& file)
{
    if (!file.ReadFloat(alienTicker) || !file.ReadFloat(waveTimer))
    {
        KW50::LogWrite("The alien director's section of the save is damaged.");
        return false;
    }
    for (int32_t list = 0; list < kDirectorListCount; ++list)
    {
        int32_t count = 0;
        if (!file.ReadInt32(count) || count != 0)
        {
            KW50::LogWrite("The alien director's section of the save holds points or missions, which this "
                           "game cannot read yet, or is damaged.");
            return false;
        }
    }
    return true;
}

} // namespace Skarvelans
