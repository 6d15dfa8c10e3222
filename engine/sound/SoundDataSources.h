#pragma once

#include <memory>

namespace KW50
{

class str;
class TSoundDataSource;
class TSoundDataSourceBuilder;

// The process-wide registry of sound data source builders by file extension (without the dot, compared
// case-sensitively). It is written at start-up only.

// Sets the builder of the extension, replacing an earlier one.
void RegisterSoundDataSourceBuilder(const str& extension, TSoundDataSourceBuilder* builder);
// Registers the Ogg Vorbis builder under "ogg". The platform facade does this once at start-up.
void RegisterOggBuilder();

// The name when that file exists; else the name + "." + the first registered extension (in the registry's
// order) for which that file exists; else empty.
str ResolveSoundFile(const str& name);
// The source of the path from the builder of its extension; a path whose extension has no builder tries
// path + "." + each registered extension that exists. Null when nothing makes a source.
std::shared_ptr<TSoundDataSource> CreateSoundDataSource(const str& path, bool stream);

} // namespace KW50
