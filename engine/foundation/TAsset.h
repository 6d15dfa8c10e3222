#pragma once

#include "engine/foundation/str.h"

#include <atomic>
#include <memory>

namespace KW50
{

// The base of every loadable resource: held only through shared references, loaded on the background
// loader (or waited for), and told when the device is lost and reset.
//
// Work is split by thread: DoLoad runs on the loader thread and may only read files and decode into
// memory; DoFinish runs on the main thread and makes the device objects (docs/loader-and-device.md).
class TAsset : public std::enable_shared_from_this<TAsset>
{
public:
    // A class identifier: the address of a class's ClassId function.
    using TClassId = void (*)();

    // Load states.
    static constexpr int kNotLoaded = 0;
    static constexpr int kLoaded = 1;
    static constexpr int kFailed = 2;

    static TClassId ClassId();

    explicit TAsset(const str& name = str());
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    virtual const char* GetClassName() const;
    // True for this class's identifier and those of its bases; every asset accepts TAsset::ClassId.
    virtual bool IsKindOf(TClassId id) const;
    // The same test under a second name.
    virtual bool IsA(TClassId id) const;
    virtual ~TAsset();
    // Gives up device objects: the device was lost. Main thread.
    virtual void Release();
    // Makes the device objects again after a device reset. Main thread.
    virtual void Restore();
    // The loading work, on the loader thread (or on whichever thread calls it directly): file reading and
    // decoding into memory only, never the device. True on success.
    virtual bool DoLoad();

    // Sets the state to not loaded and queues the asset on the background loader; with wait, returns once
    // the loader has set its state (or at once when called on the loader thread, or when the device is
    // not usable). The asset must already be held by a shared reference.
    void Load(bool wait);
    void LoadNow() { Load(true); }

    // A shared reference to this asset; empty when no shared owner exists.
    std::shared_ptr<TAsset> SharedFromThis();
    std::shared_ptr<const TAsset> SharedFromThis() const;

    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }

    // Runs the device step of a loaded asset once per load. Main thread only, with a usable device: the
    // loader's finished-list flush and the end of a wait on the main thread call it, and asset kinds call
    // it before they first touch their device objects. True when the asset is loaded and finished.
    bool FinishOnMainThread();
    bool IsFinished() const { return m_finished.load(); }

    const str& GetName() const { return m_name; }

protected:
    // The main-thread part of a load: makes the device objects from the decoded data. False marks the
    // asset failed.
    virtual bool DoFinish();

private:
    str m_name;
    std::atomic<int> m_state{kNotLoaded};
    std::atomic<bool> m_finished{false};
};

// The typed view of an asset: the same object as a T when it is one, else empty.
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(T::ClassId()))
        return nullptr;
    return std::static_pointer_cast<T>(asset);
}

} // namespace KW50
