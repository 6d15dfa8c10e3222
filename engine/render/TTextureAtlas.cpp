/*
 * Gathers named images as the sources of an atlas and has a data object turn them into pages.
 * AddImage sorts each source into the animated or the plain list and raises the step total as it
 * goes. Build then starts the load once. The load, finish, release and restore overrides forward
 * to the data object, which also answers for the progress.
 */
#include "engine/render/TTextureAtlas.h"

#include "engine/foundation/AssetOptions.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TLoader.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTextureAtlasData.h"
#include "engine/render/TextureLookup.h"

#include <cinttypes>

namespace KW50
{

namespace
{

// Sources are system-memory images never drawn directly; an animation leaves its frames to the atlas and
// keeps its sheet.
constexpr const char* kAnimationSourceOptions = "slow,alpha,proxyload,keepsurface";
constexpr const char* kTextureSourceOptions = "slow,proxyload";

} // namespace

std::shared_ptr<TTextureAtlas> TTextureAtlas::Create(const str& name)
{
    auto atlas = std::make_shared<TTextureAtlas>(name);
    // A nameless atlas goes under its address, which no other living atlas shares; the destructor
    // removes that same name.
    if (TAssetManager* manager = GetAssetManager())
        manager->RegisterAsset(name.IsEmpty() ? atlas->GetAddressName() : name, atlas, false);
    return atlas;
}

bool TTextureAtlas::IsBuildCancelled()
{
    // Without a loader there is nothing to request a stop, so the answer is false.
    const TLoader* loader = TLoader::Get();
    return loader && loader->IsStopRequested();
}

TTextureAtlas::TTextureAtlas(const str& name) : TAsset(name), m_data(std::make_unique<TTextureAtlasData>()) {}

TTextureAtlas::~TTextureAtlas()
{
    // Always the address form: an entry under a given name may belong to a newer atlas of that name by now.
    if (TAssetManager* manager = GetAssetManager())
        manager->UnregisterAsset(GetAddressName());
}

str TTextureAtlas::GetAddressName() const
{
    return str::Format("atlas:%" PRIxPTR, reinterpret_cast<uintptr_t>(this));
}

void TTextureAtlas::Release()
{
    m_data->ReleasePages();
}

void TTextureAtlas::Restore()
{
    m_data->RestorePages();
}

bool TTextureAtlas::DoLoad()
{
    return m_data->Process();
}

bool TTextureAtlas::DoFinish()
{
    return m_data->FinishPages();
}

float TTextureAtlas::GetProgress()
{
    return m_data->GetProgress();
}

void TTextureAtlas::AddImage(const str& name)
{
    // The animation lookup comes first; the name is tried as a plain texture only when it finds
    // none. A name that yields neither adds no source and no steps.
    if (std::shared_ptr<TAnimatedTexture> animated =
            TAnimatedTexture::Get(AddAssetOptions(name, str(kAnimationSourceOptions)), false))
    {
        // A source counts one step, plus one more if it still has to load: an unloaded animation
        // and a loaded texture make 3. The state is read before the move below empties the
        // pointer.
        if (animated->GetState() == kNotLoaded)
            m_data->totalSteps.fetch_add(1);
        m_data->totalSteps.fetch_add(1);
        m_data->animatedSources.push_back(std::move(animated));
        return;
    }
    if (std::shared_ptr<TTexture> texture = GetTexture(AddAssetOptions(name, str(kTextureSourceOptions))))
    {
        m_data->totalSteps.fetch_add(1);
        if (texture->GetState() == kNotLoaded)
            m_data->totalSteps.fetch_add(1);
        m_data->textureSources.push_back(std::move(texture));
    }
}

void TTextureAtlas::Build(bool wait)
{
    // Later calls return here, even with wait set.
    if (m_data->buildRequested)
        return;
    m_data->buildRequested = true;
    if (wait)
    {
        // A waiting build has its unloaded sources loaded before its own Load call.
        for (const std::shared_ptr<TTexture>& texture : m_data->textureSources)
            if (texture->GetState() == kNotLoaded)
                texture->LoadNow();
        for (const std::shared_ptr<TAnimatedTexture>& animated : m_data->animatedSources)
            animated->EnsureLoaded();
    }
    Load(wait);
}

} // namespace KW50
