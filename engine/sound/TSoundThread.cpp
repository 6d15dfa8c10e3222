#include "engine/sound/TSoundThread.h"

#include "engine/sound/TSoundManager.h"
#include "platform/PlatformTime.h"

namespace KW50
{

TSoundThread::~TSoundThread()
{
    // The thread must end while this object is whole: TThread's own destructor comes too late for Run.
    Stop();
}

void TSoundThread::Run(const std::atomic<bool>* quit)
{
    while (!quit->load())
    {
        PlatformSleep(kTickMs);
        m_manager->Update();
    }
}

} // namespace KW50
