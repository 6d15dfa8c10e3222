/*
 * Detaches a dying callback from the sound manager, if there is one, and by default funnels both
 * notices into OnSoundEvent, told apart by its flag.
 */
#include "engine/sound/TSoundCallBack.h"

#include "engine/sound/TSoundManager.h"

namespace KW50
{

TSoundCallBack::~TSoundCallBack()
{
    if (TSoundManager* manager = TSoundManager::GetInstance())
        manager->RemoveCallBack(this);
}

void TSoundCallBack::OnNextSound(const std::shared_ptr<TSoundInstance>& instance)
{
    OnSoundEvent(instance, false);
}

void TSoundCallBack::OnSoundEnded(const std::shared_ptr<TSoundInstance>& instance)
{
    OnSoundEvent(instance, true);
}

} // namespace KW50
