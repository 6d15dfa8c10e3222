#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/render/TRenderer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KW50
{

// How long a test waits for another thread before it calls the wait failed.
inline constexpr std::chrono::seconds kTestPatience{10};

// An asset kind for tests: counts what the loader, the device callbacks and the main thread do to it.
class TTestAsset : public TAsset
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TTestAsset::ClassId); }

    explicit TTestAsset(const str& name = str(), std::function<bool()> onLoad = {})
        : TAsset(name), m_onLoad(std::move(onLoad))
    {
    }
    ~TTestAsset() override
    {
        if (destroyedOn)
            *destroyedOn = std::this_thread::get_id();
    }

    const char* GetClassName() const override { return "TTestAsset"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    void Release() override { ++releases; }
    void Restore() override { ++restores; }
    bool DoLoad() override
    {
        ++loads;
        return m_onLoad ? m_onLoad() : loadResult;
    }

    bool loadResult = true;
    bool finishResult = true;
    std::atomic<int> loads{0};
    std::atomic<int> finishes{0};
    std::atomic<int> releases{0};
    std::atomic<int> restores{0};
    std::thread::id finishedOn;
    std::thread::id* destroyedOn = nullptr;

protected:
    bool DoFinish() override
    {
        ++finishes;
        finishedOn = std::this_thread::get_id();
        return finishResult;
    }

private:
    std::function<bool()> m_onLoad;
};

// A one-shot gate that loads wait at.
class TTestGate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // True when the gate opened in time.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kTestPatience, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The names of loaded assets in the order the loader loaded them.
class TLoadOrder
{
public:
    void Add(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(name);
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

// A renderer for the scope with the given "gfxnull" answer: "0" makes waits for loads really wait.
class TScopedRenderer
{
public:
    explicit TScopedRenderer(const char* gfxnull = "0")
    {
        TRenderer::GetInstance()->SetOption("gfxnull", gfxnull);
    }
    ~TScopedRenderer() { TRenderer::Destroy(); }
    TScopedRenderer(const TScopedRenderer&) = delete;
    TScopedRenderer& operator=(const TScopedRenderer&) = delete;
};

// Polls (without flushing anything) until the condition holds; false when it never did.
inline bool Eventually(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + kTestPatience;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace KW50
