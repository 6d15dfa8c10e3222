#pragma once

#include "engine/foundation/str.h"

#include <cstring>
#include <map>
#include <memory>

namespace Skarvelans
{

// A name-keyed cache of objects read from data files: the first Get of a name loads it, later ones share
// it. Names are compared exactly (letter case included). A name that fails to load is not remembered, so
// the next Get tries again. The container owns what it holds and frees it all when it is destroyed.
template <class T>
class CContainer
{
public:
    CContainer() = default;
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;
    virtual ~CContainer() = default;

    // The object of the name, loading it on first use; null when it cannot be loaded.
    T* Get(const KW50::str& name)
    {
        auto found = m_entries.find(name);
        if (found != m_entries.end())
            return found->second.get();
        std::unique_ptr<T> loaded = Load(name);
        if (!loaded)
            return nullptr;
        T* object = loaded.get();
        m_entries.emplace(name, std::move(loaded));
        return object;
    }
    // True when the name is cached; loads nothing.
    bool Has(const KW50::str& name) const { return m_entries.find(name) != m_entries.end(); }

protected:
    // Reads a new object of the name, or null when it cannot be read.
    virtual std::unique_ptr<T> Load(const KW50::str& name) = 0;

private:
    // Byte order: two names are one entry only when they are the same text.
    struct tNameOrder
    {
        bool operator()(const KW50::str& a, const KW50::str& b) const
        {
            return std::strcmp(a.CStr(), b.CStr()) < 0;
        }
    };

    std::map<KW50::str, std::unique_ptr<T>, tNameOrder> m_entries;
};

} // namespace Skarvelans
