#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class SaveFile;

// Every text that the campaign and the battle put into a save goes through this pair, as a uint32 byte
// count followed by the text's bytes without a terminator; an empty text is four zero bytes.

void WriteFileString(KW50::str text, SaveFile& file);

// Empties the target, then reads one stored text into it. A zero byte inside the stored text ends the
// text, though the file position passes all of its bytes. A count that runs past the end of the file (or
// above the longest text a save may hold) leaves the target empty and marks the file bad.
void ReadFileString(SaveFile& file, KW50::str& out);

} // namespace Skarvelans
