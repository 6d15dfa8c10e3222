#pragma once

#include "game/model/IdRegistry.h"
#include "game/shell/GameShell.h"

#include <cstdint>
#include <map>

namespace Skarvelans
{

// The equipment screens show aircraft and vehicles still to come as display copies, made like any craft or
// vehicle and so taking a running number and a registry entry. While the scope lasts, each copy it
// releases gives its entry back (the one it replaced returns) and carries no id; when the scope ends the
// running number is what it was. A save made while a screen shows copies writes none of them.
template <class T>
class DisplayCopyScope
{
public:
    explicit DisplayCopyScope(IdRegistry<T>& registry)
        : m_registry(registry), m_before(registry.GetEntries()),
          m_nextId(GetGameShell().game.corporation.nextId)
    {
    }
    ~DisplayCopyScope() { GetGameShell().game.corporation.nextId = m_nextId; }
    DisplayCopyScope(const DisplayCopyScope&) = delete;
    DisplayCopyScope& operator=(const DisplayCopyScope&) = delete;

    void Release(T& copy)
    {
        if (m_registry.Find(copy.id) == &copy)
        {
            const auto previous = m_before.find(copy.id);
            if (previous == m_before.end())
                m_registry.Erase(copy.id);
            else
                m_registry.Register(copy.id, previous->second);
        }
        copy.id = kNoCopyId;
    }

private:
    static constexpr int32_t kNoCopyId = -1;

    IdRegistry<T>& m_registry;
    const std::map<int32_t, T*> m_before;
    const int32_t m_nextId;
};

} // namespace Skarvelans
