#include "engine/sound/TOggDataSourceBuilder.h"

#include "engine/foundation/TSettings.h"
#include "engine/sound/TMemDataSource.h"
#include "engine/sound/TOggDataSource.h"

namespace KW50
{

namespace
{
// In-memory sounds shorter than this are decoded once, so that many plays at once cost no decoding.
constexpr float kDecodeBelowSeconds = 2.0f;
} // namespace

std::shared_ptr<TSoundDataSource> TOggDataSourceBuilder::Create(const str& path, bool stream)
{
    auto source = std::make_shared<TOggDataSource>();
    if (!source->Open(path, stream))
        return nullptr;
    if (!stream && (source->GetDuration() < kDecodeBelowSeconds || IsSettingEnabled("keepogguncompressed")))
        return std::make_shared<TMemDataSource>(*source);
    return source;
}

} // namespace KW50
