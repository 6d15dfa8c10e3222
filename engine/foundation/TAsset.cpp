/*
 * Carries an asset through its load. Load resets the state and hands a shared reference to the
 * asset manager's queue; once the state is kLoaded, FinishOnMainThread runs DoFinish. The base
 * DoLoad fails and the base DoFinish succeeds, so a loadable kind must override the first and
 * needs the second only for main-thread work.
 */
#include "engine/foundation/TAsset.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"

namespace KW50
{

TAsset::TClassId TAsset::ClassId()
{
    // The function's own address is the identifier, so no table of numbers has to be kept unique.
    return reinterpret_cast<TClassId>(&TAsset::ClassId);
}

TAsset::TAsset(const str& name) : m_name(name) {}

TAsset::~TAsset() = default;

const char* TAsset::GetClassName() const
{
    return "TAsset";
}

bool TAsset::IsKindOf(TClassId id) const
{
    return id == ClassId();
}

bool TAsset::IsA(TClassId id) const
{
    return TAsset::IsKindOf(id);
}

void TAsset::Release() {}

void TAsset::Restore() {}

bool TAsset::DoLoad()
{
    return false;
}

bool TAsset::DoFinish()
{
    return true;
}

void TAsset::Load(bool wait)
{
    m_state.store(kNotLoaded);
    m_finished.store(false);
    std::shared_ptr<TAsset> self = SharedFromThis();
    TAssetManager* manager = GetAssetManager();
    if (!self || !manager)
    {
        // Outside start-up and shutdown there is nobody to load it; it stays not loaded.
        LogWrite(str::Format("TAsset::Load: cannot queue %s (%s)", GetClassName(),
                             self ? "no asset manager" : "not held by a shared reference"));
        return;
    }
    manager->QueueLoad(std::move(self), wait);
}

std::shared_ptr<TAsset> TAsset::SharedFromThis()
{
    return weak_from_this().lock();
}

std::shared_ptr<const TAsset> TAsset::SharedFromThis() const
{
    return weak_from_this().lock();
}

bool TAsset::FinishOnMainThread()
{
    if (m_state.load() != kLoaded)
        return false;
    // The flag is set before DoFinish runs, so a nested call returns here instead of repeating it.
    // After a failure, kFailed makes later calls return false at the state test.
    if (m_finished.exchange(true))
        return true;
    if (DoFinish())
        return true;
    m_state.store(kFailed);
    return false;
}

} // namespace KW50
