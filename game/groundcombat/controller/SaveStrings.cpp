/*
 * Stores and reads back save texts by handing them to SaveFile's own string calls.
 */
#include "game/groundcombat/controller/SaveStrings.h"

#include "game/campaign/SaveFile.h"

namespace Skarvelans
{

void WriteFileString(KW50::str text, SaveFile& file)
{
    file.WriteString(text);
}

void ReadFileString(SaveFile& file, KW50::str& out)
{
    file.ReadString(out);
}

} // namespace Skarvelans
