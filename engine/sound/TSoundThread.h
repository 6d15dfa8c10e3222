#pragma once

#include "engine/foundation/TThread.h"

namespace KW50
{

class TSoundManager;

// The sound manager's worker: every 30 ms one tick of the manager (dropping finished instances, applying
// volumes and fades, refilling the playback rings).
class TSoundThread : public TThread
{
public:
    static constexpr int kTickMs = 30;
    static constexpr const char* kSoundThreadName = "sound";

    explicit TSoundThread(TSoundManager* manager) : TThread(kSoundThreadName), m_manager(manager) {}
    ~TSoundThread() override;

    void Run(const std::atomic<bool>* quit) override;

private:
    TSoundManager* m_manager;
};

} // namespace KW50
