#pragma once

#include "engine/sound/TSoundDataSourceBuilder.h"

namespace KW50
{

// Makes the sources of Ogg Vorbis files: streamed from the file, or for sounds held in memory, decoded
// once when they are short (or "keepogguncompressed" is on) and kept compressed otherwise.
class TOggDataSourceBuilder : public TSoundDataSourceBuilder
{
public:
    std::shared_ptr<TSoundDataSource> Create(const str& path, bool stream) override;
};

} // namespace KW50
