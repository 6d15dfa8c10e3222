#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{

// The base of every loadable resource.
class TAsset : public std::enable_shared_from_this<TAsset>
{
public:
    // Load states.
    static constexpr int kNotLoaded = 0;
    static constexpr int kLoaded = 1;
    static constexpr int kFailed = 2;

    explicit TAsset(const str& name = str());
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;
    virtual ~TAsset();

    const str& GetName() const { return m_name; }
    int GetState() const { return m_state; }

protected:
    void SetState(int state) { m_state = state; }

private:
    str m_name;
    int m_state = kNotLoaded;
};

} // namespace KW50
