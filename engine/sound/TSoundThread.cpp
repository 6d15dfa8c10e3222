#include "engine/sound/TSoundThread.h"

#include "engine/sound/TSoundManager.h"

namespace KW50
{

TSoundThread::~TSoundThread()
{
    // The thread must end while this object is whole: TThread's own destructor comes too late for Run.
    Stop();
}

void TSoundThread::Run(const std::atomic<bool>*)
{
    // A stop request ends the wait between ticks at once.
    while (!WaitForStopRequest(kTickMs))
        m_manager->Update();
}

} // namespace KW50
