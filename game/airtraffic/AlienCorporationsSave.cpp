#include "game/airtraffic/AlienCorporations.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"

namespace Skarvelans
{

void AlienCorporations::Save(SaveFile& file) const
{
    file.WriteInt32(0);
}

bool AlienCorporations::Load(SaveFile& file)
{
    int32_t count = 0;
    if (!file.ReadInt32(count) || count != 0)
    {
        KW50::LogWrite("The save's alien bases cannot be read yet, or their section is damaged.");
        return false;
    }
    return true;
}

} // namespace Skarvelans
