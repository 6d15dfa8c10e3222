/*
 * Picks the builder that turns a sound path into a data source, using one shared map from
 * extension to builder. Builders must be registered before a lookup can use them, and where
 * several extensions would fit, the map's sorted order decides.
 */
#include "engine/sound/SoundDataSources.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/str.h"
#include "engine/sound/TOggDataSourceBuilder.h"
#include "engine/sound/TSoundDataSource.h"
#include "engine/sound/TSoundDataSourceBuilder.h"

#include <map>

namespace KW50
{

namespace
{

constexpr uint32_t kExtensionDot = '.';
constexpr char kDot[] = ".";
constexpr char kOggExtension[] = "ogg";

std::map<str, TSoundDataSourceBuilder*>& Builders()
{
    // Created on first use, so a registration can come before or during other static
    // initialisation.
    static std::map<str, TSoundDataSourceBuilder*> builders;
    return builders;
}

} // namespace

void RegisterSoundDataSourceBuilder(const str& extension, TSoundDataSourceBuilder* builder)
{
    Builders()[extension] = builder;
}

void RegisterOggBuilder()
{
    // The registry stores a bare pointer, so the builder is static to outlive the call.
    static TOggDataSourceBuilder builder;
    RegisterSoundDataSourceBuilder(kOggExtension, &builder);
}

str ResolveSoundFile(const str& name)
{
    if (FileExists(name))
        return name;
    for (const auto& entry : Builders())
    {
        str candidate = name + kDot + entry.first;
        if (FileExists(candidate))
            return candidate;
    }
    return str();
}

std::shared_ptr<TSoundDataSource> CreateSoundDataSource(const str& path, bool stream)
{
    int32_t dot = path.FindChar(kExtensionDot, kStrBackward);
    // "boom.ogg" looks up "ogg"; "boom.v2" finds no builder for "v2" and goes on to try
    // "boom.v2.ogg".
    if (dot >= 0)
    {
        auto known = Builders().find(path.Substr(dot + 1));
        if (known != Builders().end())
            return known->second->Create(path, stream);
    }
    for (const auto& entry : Builders())
    {
        str candidate = path + kDot + entry.first;
        if (FileExists(candidate))
            return entry.second->Create(candidate, stream);
    }
    return nullptr;
}

} // namespace KW50
