#include "game/geoscape/Cue.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/SoundDefinition.h"
#include "game/shell/EngineCallbacks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{
const std::vector<SoundDefinition>* g_soundTable = nullptr;

// The cue whose waves make the geoscape's music playlist; each new tune is traced for developers.
constexpr char kGeomusicCue[] = "Geomusic";

// Shared by every cue and used by nothing else.
TMersenneTwister& CueRandom()
{
    static TMersenneTwister random;
    return random;
}

// A name that the sounds table lacks is said once, not at every click that asks for it.
void LogMissingCueOnce(const str& name)
{
    static std::set<std::string> logged;
    if (logged.insert(name.CStr()).second)
        LogWrite(str::Format("Cue: there is no sound named \"%s\".", name.CStr()));
}

// The free cues still playing: nothing else holds them, so the shutdown finds them here.
std::set<Cue*>& FreeCues()
{
    static std::set<Cue*> cues;
    return cues;
}

// A whole number of seconds from minimum to maximum, both included.
int32_t DrawRepeatPause(int32_t minimum, int32_t maximum)
{
    const double span = static_cast<double>(maximum) - static_cast<double>(minimum) + 1.0;
    return minimum + static_cast<int32_t>(std::floor(CueRandom().NextDouble() * span));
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

Cue::Cue(const str& name, float value) : m_name(name)
{
    CueRandom().Seed(static_cast<uint32_t>(GetEngineMilliseconds()));
    PlayNextTune(value);
}

Cue::~Cue()
{
    if (m_free)
        FreeCues().erase(this);
    // No music timer may outlive its cue.
    RemoveCueTimers(this);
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
    {
        LogMissingCueOnce(m_name);
        return;
    }
    const SoundDefinition& record = sounds[static_cast<size_t>(m_recordIndex)];
    if (record.waves.empty())
        return;
    const double draw = std::floor(CueRandom().NextDouble() * static_cast<double>(record.waves.size()));
    const size_t wave = std::min(static_cast<size_t>(draw), record.waves.size() - 1);
    if (m_name == str(kGeomusicCue))
        LogTrace(str::Format("Geoscape music: now playing tune #%d/%d\n", static_cast<int>(wave + 1),
                             static_cast<int>(record.waves.size())));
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
    const SoundDefinition* record = nullptr;
    if (g_soundTable && m_recordIndex >= 0 && static_cast<size_t>(m_recordIndex) < g_soundTable->size())
        record = &(*g_soundTable)[static_cast<size_t>(m_recordIndex)];
    if (!record || record->repeatMaximum <= 0)
    {
        // A one-shot cue is done once its wave has played; its owner, if any, deletes it.
        if (m_free)
        {
            delete this;
            return;
        }
        m_instance->SetCallBack(nullptr);
        m_instance.reset();
        return;
    }
    // The wave waits, rewound, until the pause is over and the next tune replaces it.
    m_instance->SetPaused(true, 0.0f);
    m_instance->SetPosition(0.0f);
    m_paused = false;
    QueueCueTimer(this, static_cast<float>(DrawRepeatPause(record->repeatMinimum, record->repeatMaximum)));
}

Cue* PlayCue(const str& name, float value)
{
    if (name.IsEmpty())
        return nullptr;
    return new Cue(name, value);
}

void PlayFreeCue(const str& name, float value)
{
    Cue* cue = PlayCue(name, value);
    if (!cue)
        return;
    // Nothing to play would never end, so nothing would ever delete it.
    if (!cue->m_instance)
    {
        delete cue;
        return;
    }
    cue->m_free = true;
    FreeCues().insert(cue);
}

size_t CountFreeCues()
{
    return FreeCues().size();
}

void DeleteFreeCues()
{
    // Each deletion leaves the set.
    while (!FreeCues().empty())
        delete *FreeCues().begin();
}

} // namespace Skarvelans
