/*
 * Chains single sounds into a loop: Start stores the cue, PlayNext asks CConfig for a sound and
 * registers this object as its callback, and OnSoundEvent calls PlayNext again when that sound
 * ends.
 */
#include "game/groundcombat/controller/CSoundLoop.h"

#include "engine/sound/TSoundInstance.h"
#include "game/groundcombat/controller/CConfig.h"

using namespace KW50;

namespace Skarvelans
{

CSoundLoop::~CSoundLoop()
{
    Stop(0.0f);
}

void CSoundLoop::Start(int32_t category, const str& name, int32_t variant, float parameter)
{
    m_category = category;
    m_name = name;
    m_variant = variant;
    PlayNext(parameter);
}

void CSoundLoop::PlayNext(float parameter)
{
    CConfig* config = CConfig::GetInstance();
    m_instance = config ? config->PlaySound(m_variant, m_category, m_name, false, parameter) : nullptr;
    if (m_instance)
        m_instance->SetCallBack(this);
}

void CSoundLoop::Stop(float fade)
{
    if (!m_instance)
        return;
    m_instance->Stop(fade);
    // Once this is empty, an end notice fails the test in OnSoundEvent, so no new variation
    // starts.
    m_instance.reset();
}

bool CSoundLoop::IsPlaying() const
{
    return m_instance && !m_instance->IsDonePlaying();
}

void CSoundLoop::OnSoundEvent(const std::shared_ptr<TSoundInstance>& instance, bool ended)
{
    if (ended && m_instance && instance == m_instance)
        PlayNext(0.0f);
}

} // namespace Skarvelans
