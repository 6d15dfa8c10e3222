#include "platform/PlatformFiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KW50_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW50_FIBER_ASAN 1
#endif
#endif

#if defined(KW50_FIBER_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace KW50
{

struct TFiber
{
    ucontext_t context;
    // The whole mapping: the guard page, then the stack. Null for a thread fiber.
    void* mapping = nullptr;
    size_t mappingBytes = 0;
    // The usable stack, as the address sanitizer is told about it. A thread fiber learns its own the first
    // time it switches away.
    const void* stackBottom = nullptr;
    size_t stackBytes = 0;
    TFiberEntry entry = nullptr;
    void* argument = nullptr;
    // The fiber that switched to this one last; a finishing fiber returns there.
    TFiber* resumer = nullptr;
    // The thread fiber of the thread the fiber belongs to.
    TFiber* home = nullptr;
    bool finished = false;
};

namespace
{

thread_local TFiber t_threadFiber;
// Null while the thread fiber runs.
thread_local TFiber* t_current = nullptr;
// The fiber that made the latest switch on this thread; the fiber switched to reads it.
thread_local TFiber* t_switchedFrom = nullptr;

size_t PageBytes()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : static_cast<size_t>(4096);
}

// The address sanitizer keeps shadow state per stack; it must hear of every switch, or it reports
// false errors on the other stack.
void BeginSwitch(void** fakeStackSave, const TFiber* target)
{
#if defined(KW50_FIBER_ASAN)
    __sanitizer_start_switch_fiber(fakeStackSave, target->stackBottom, target->stackBytes);
#else
    (void)fakeStackSave;
    (void)target;
#endif
}

void EndSwitch(void* fakeStackSave)
{
#if defined(KW50_FIBER_ASAN)
    const void* fromBottom = nullptr;
    size_t fromBytes = 0;
    __sanitizer_finish_switch_fiber(fakeStackSave, &fromBottom, &fromBytes);
    TFiber* from = t_switchedFrom;
    if (from && !from->mapping && !from->stackBottom)
    {
        from->stackBottom = fromBottom;
        from->stackBytes = fromBytes;
    }
#else
    (void)fakeStackSave;
#endif
}

void FiberMain()
{
    EndSwitch(nullptr);
    TFiber* self = t_current;
    self->entry(self->argument);
    self->finished = true;
    TFiber* back = self->resumer;
    t_switchedFrom = self;
    t_current = back == &t_threadFiber ? nullptr : back;
    // A null save slot tells the sanitizer that this stack is left for good.
    BeginSwitch(nullptr, back);
    setcontext(&back->context);
}

} // namespace

TFiber* GetThreadFiber()
{
    if (!t_threadFiber.home)
        t_threadFiber.home = &t_threadFiber;
    return &t_threadFiber;
}

TFiber* GetCurrentFiber()
{
    return t_current ? t_current : GetThreadFiber();
}

TFiber* CreateFiber(size_t stackBytes, TFiberEntry entry, void* argument)
{
    if (!entry)
        return nullptr;
    const size_t page = PageBytes();
    size_t usable = stackBytes < kFiberMinStackBytes ? kFiberMinStackBytes : stackBytes;
    usable = (usable + page - 1) / page * page;
    const size_t total = usable + page;
    void* mapping =
        mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    // Stacks grow downwards: the guard page is the lowest one.
    if (mprotect(mapping, page, PROT_NONE) != 0)
    {
        munmap(mapping, total);
        return nullptr;
    }
    TFiber* fiber = new (std::nothrow) TFiber;
    if (!fiber || getcontext(&fiber->context) != 0)
    {
        delete fiber;
        munmap(mapping, total);
        return nullptr;
    }
    fiber->mapping = mapping;
    fiber->mappingBytes = total;
    fiber->stackBottom = static_cast<char*>(mapping) + page;
    fiber->stackBytes = usable;
    fiber->entry = entry;
    fiber->argument = argument;
    fiber->home = GetThreadFiber();
    fiber->context.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
    fiber->context.uc_stack.ss_size = usable;
    fiber->context.uc_link = nullptr;
    makecontext(&fiber->context, &FiberMain, 0);
    return fiber;
}

bool SwitchToFiber(TFiber* target)
{
    TFiber* from = GetCurrentFiber();
    if (!target || target == from || target->finished || target->home != GetThreadFiber())
        return false;
    target->resumer = from;
    t_switchedFrom = from;
    t_current = target == &t_threadFiber ? nullptr : target;
    void* fakeStackSave = nullptr;
    BeginSwitch(&fakeStackSave, target);
    swapcontext(&from->context, &target->context);
    EndSwitch(fakeStackSave);
    return true;
}

bool IsFiberFinished(const TFiber* fiber)
{
    return fiber && fiber->finished;
}

size_t GetFiberStackBytes(const TFiber* fiber)
{
    return fiber && fiber->mapping ? fiber->stackBytes : 0;
}

bool DeleteFiber(TFiber* fiber)
{
    if (!fiber || !fiber->mapping || fiber == GetCurrentFiber())
        return false;
    munmap(fiber->mapping, fiber->mappingBytes);
    delete fiber;
    return true;
}

} // namespace KW50
