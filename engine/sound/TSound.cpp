/*
 * Turns a sound name into a shared asset, makes its data source and starts playing instances on
 * it. Load parses the options, registers a new sound and has it loaded. DoLoad creates the source
 * under a mutex, once for all instances. CreateInstance and GetDuration go through LoadAtOnce
 * first, so they also work on a sound whose loading is still pending.
 */
#include "engine/sound/TSound.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSoundDataSource.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"

namespace KW50
{

namespace
{

constexpr uint32_t kOptionMark = '?';
constexpr char kGroupOption[] = "group=";
constexpr char kInMemoryOption[] = "inmemory";
constexpr const char* kSoundExtensions[] = {"ogg", "spx"};
constexpr float kFullMixVolume = 1.0f;

std::shared_ptr<TAsset> MakeSound(const str& name)
{
    return TSound::Load(name, false);
}

} // namespace

TAsset::TClassId TSound::ClassId()
{
    // The address of this very function serves as the id, so no number has to be handed out or
    // registered.
    return reinterpret_cast<TClassId>(&TSound::ClassId);
}

std::shared_ptr<TSound> TSound::Load(const str& name, bool loadNow)
{
    if (name.IsEmpty())
        return nullptr;
    int32_t group = 0;
    bool inMemory = false;
    str bareName = name;
    int32_t mark = name.FindChar(kOptionMark);
    if (mark >= 0)
    {
        // For "boom.ogg?group=3" the mark is at 8 and the value starts at 15, just behind
        // "group=", so the group is 3. Without the option it stays 0.
        int32_t value = name.Find(kGroupOption, TStrFlags(kStrIndexAfter), mark);
        if (value >= 0)
            group = name.Substr(value).ToInt();
        // Searched from the mark on, so that a file name containing the word does not switch the
        // option on.
        inMemory = name.Find(kInMemoryOption, TStrFlags(), mark) >= 0;
        bareName = name.Substr(0, mark);
    }

    // A live sound of the name is the answer, whatever options the request carries.
    if (std::shared_ptr<TAsset> live = FindAsset(name))
        return AssetCast<TSound>(live);
    str fileName = ResolveSoundFile(bareName);
    if (fileName.IsEmpty())
        return nullptr;
    // The asset keeps the full name, options included, while the file was resolved from the bare
    // name.
    auto sound = std::make_shared<TSound>(name, fileName, group, inMemory);
    if (TAssetManager* manager = GetAssetManager())
        manager->RegisterAsset(name, sound, true);
    if (!loadNow)
        sound->Load(false);
    else if (sound->GetState() != kLoaded)
        sound->LoadAtOnce();
    return sound;
}

void TSound::RegisterAssetFactories(TAssetManager* manager)
{
    for (const char* extension : kSoundExtensions)
        manager->SetFactory(extension, &MakeSound);
}

TSound::TSound(const str& name, const str& fileName, int32_t group, bool inMemory)
    : TAsset(name), m_group(group), m_fileName(fileName), m_inMemory(inMemory)
{
}

const char* TSound::GetClassName() const
{
    return "TSound";
}

bool TSound::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

bool TSound::IsA(TClassId id) const
{
    return IsKindOf(id);
}

bool TSound::DoLoad()
{
    // Whoever comes second waits here, then finds the source made and returns without decoding
    // again.
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (m_dataSource)
        return true;
    m_dataSource = CreateSoundDataSource(m_fileName, !m_inMemory);
    if (m_dataSource)
        return true;
    LogWrite(str::Format("TSound Loader: No valid sound file found: %s", m_fileName.CStr()));
    return false;
}

std::shared_ptr<TSoundDataSource> TSound::GetDataSource() const
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    return m_dataSource;
}

void TSound::LoadAtOnce()
{
    // A failed sound is not tried again.
    if (GetState() == kFailed || GetDataSource())
        return;
    if (GetAssetManager())
        LoadNow();
    // Still not loaded means the loader did not do it, so the work is done on the calling thread
    // and the state set by hand.
    if (GetState() == kNotLoaded)
        SetState(DoLoad() ? kLoaded : kFailed);
}

float TSound::GetDuration()
{
    LoadAtOnce();
    std::shared_ptr<TSoundDataSource> source = GetDataSource();
    return source ? source->GetDuration() : 0.0f;
}

std::shared_ptr<TSoundInstance> TSound::CreateInstance(bool looping, float fadeIn)
{
    LoadAtOnce();
    std::shared_ptr<TSound> self = std::static_pointer_cast<TSound>(SharedFromThis());
    if (!self || !GetDataSource())
        return nullptr;
    auto instance = std::make_shared<TSoundInstance>(self, looping);
    // Needs the shared reference that make_shared has just set up, so the constructor could not do
    // it.
    instance->BindOwner();
    TSoundManager* manager = TSoundManager::GetInstance();
    // Set before Play, which applies the stored mix volume again, so that the sound starts at the
    // volume of its group.
    instance->SetMixVolume(manager ? manager->GetMixVolume(m_group) : kFullMixVolume);
    instance->Play(fadeIn);
    if (manager)
        manager->AddInstance(instance);
    return instance;
}

} // namespace KW50
