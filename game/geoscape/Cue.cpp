#include "game/geoscape/Cue.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/SoundDefinition.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{
const std::vector<SoundDefinition>* g_soundTable = nullptr;
TCueDestroyedHook g_cueDestroyedHook = nullptr;

// Shared by every cue and used by nothing else.
TMersenneTwister& CueRandom()
{
    static TMersenneTwister random;
    return random;
}
} // namespace

void SetCueSoundTable(const std::vector<SoundDefinition>* sounds)
{
    g_soundTable = sounds;
}

const std::vector<SoundDefinition>* GetCueSoundTable()
{
    return g_soundTable;
}

void SetCueDestroyedHook(TCueDestroyedHook hook)
{
    g_cueDestroyedHook = hook;
}

TCueDestroyedHook GetCueDestroyedHook()
{
    return g_cueDestroyedHook;
}

Cue::Cue(const str& name, float value) : m_name(name)
{
    CueRandom().Seed(static_cast<uint32_t>(GetEngineMilliseconds()));
    PlayNextTune(value);
}

Cue::~Cue()
{
    if (g_cueDestroyedHook)
        g_cueDestroyedHook(this);
    if (m_instance)
    {
        m_instance->SetCallBack(nullptr);
        m_instance->Stop(0.0f);
        m_instance.reset();
    }
}

void Cue::PlayNextTune(float start)
{
    if (m_instance)
    {
        m_instance->SetCallBack(nullptr);
        m_instance->Stop(0.0f);
        m_instance.reset();
    }
    m_recordIndex = -1;
    if (!g_soundTable)
        return;
    const std::vector<SoundDefinition>& sounds = *g_soundTable;
    for (size_t index = 0; index < sounds.size(); ++index)
    {
        if (sounds[index].name == m_name)
        {
            m_recordIndex = static_cast<int32_t>(index);
            break;
        }
    }
    if (m_recordIndex < 0)
        return;
    const SoundDefinition& record = sounds[static_cast<size_t>(m_recordIndex)];
    if (record.waves.empty())
        return;
    const double draw = std::floor(CueRandom().NextDouble() * static_cast<double>(record.waves.size()));
    const size_t wave = std::min(static_cast<size_t>(draw), record.waves.size() - 1);
    if (!record.waves[wave])
        return;
    m_instance = record.waves[wave]->CreateInstance(false, start);
    if (!m_instance)
        return;
    m_instance->SetVolume(record.volume);
    m_instance->SetCallBack(this);
}

void Cue::OnSoundEvent(const std::shared_ptr<TSoundInstance>& instance, bool ended)
{
    if (!ended || !m_instance || instance != m_instance)
        return;
    // A one-shot cue is done once its wave has played.
    delete this;
}

Cue* PlayCue(const str& name, float value)
{
    if (name.IsEmpty())
        return nullptr;
    return new Cue(name, value);
}

} // namespace Skarvelans
