#pragma once

namespace Skarvelans
{

class SaveFile;

// The last block of every campaign save: whether a battle is in progress, then the battle's hand-over
// record and the battle itself when one is, and always the recently used map lists.
void SaveGameExtras(SaveFile& file);

// Reads the block. Answers whether a battle was in progress and has been restored: prepared again and
// started from the rest of the block, which the battle reads while it loads. readable turns false, with a
// log line, when the block is damaged; the caller then refuses the load.
bool LoadGameFromFile(SaveFile& file, bool& readable);

} // namespace Skarvelans
