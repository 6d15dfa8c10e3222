#include "engine/foundation/TMwSemaphore.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"

#include <atomic>
#include <cstdint>
#include <semaphore>
#include <system_error>

namespace KW50
{

namespace
{
constexpr int32_t kMaxSemaphoreCount = 10000000;
}

struct TMwSemaphore::TBox
{
    std::counting_semaphore<kMaxSemaphoreCount> semaphore{0};
    // Releases not yet taken, counted before the semaphore's own count rises and after it falls, so it is
    // never below it: releasing past the maximum would be undefined for the standard semaphore.
    std::atomic<int32_t> pending{0};
};

TMwSemaphore::TMwSemaphore() : m_box(std::make_unique<TBox>()) {}

TMwSemaphore::~TMwSemaphore() = default;

void TMwSemaphore::Release()
{
    if (m_box->pending.fetch_add(1) >= kMaxSemaphoreCount)
    {
        m_box->pending.fetch_sub(1);
        LogWrite("Release error: the semaphore count is at its maximum");
        return;
    }
    m_box->semaphore.release();
}

void TMwSemaphore::Acquire()
{
    try
    {
        m_box->semaphore.acquire();
        m_box->pending.fetch_sub(1);
    }
    catch (const std::system_error& error)
    {
        LogWrite(
            FormatString("Acquire error # %d: %s", error.code().value(), error.code().message().c_str()));
    }
}

} // namespace KW50
