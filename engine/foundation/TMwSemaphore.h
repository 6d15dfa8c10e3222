#pragma once

#include <memory>

namespace KW50
{

// A counting semaphore that starts at 0: every Release lets one Acquire through, so no wake-up is lost
// between a release and the next wait.
class TMwSemaphore
{
public:
    TMwSemaphore();
    TMwSemaphore(const TMwSemaphore&) = delete;
    TMwSemaphore& operator=(const TMwSemaphore&) = delete;
    virtual ~TMwSemaphore();

    void Release();
    // Waits without time-out. A failed wait is logged and then treated as acquired.
    void Acquire();

private:
    struct TBox;
    std::unique_ptr<TBox> m_box;
};

} // namespace KW50
