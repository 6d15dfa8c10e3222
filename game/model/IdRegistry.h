#pragma once

#include <cstdint>
#include <map>

namespace Skarvelans
{

// A map from object id to object, through which save records link soldiers, vehicles and aircraft. An
// object enters it when it is made or loaded and leaves a null entry behind when it is destroyed (outside
// a load). Looking up an id changes nothing. Main thread only.
template <class T>
class IdRegistry
{
public:
    // The object registered under the id; null for an id never registered or whose object is gone.
    T* Find(int32_t id) const
    {
        const auto entry = m_entries.find(id);
        return entry == m_entries.end() ? nullptr : entry->second;
    }
    void Register(int32_t id, T* object) { m_entries[id] = object; }
    // Sets the id's entry to null when it still holds this object.
    void Unregister(int32_t id, const T* object)
    {
        const auto entry = m_entries.find(id);
        if (entry != m_entries.end() && entry->second == object)
            entry->second = nullptr;
    }
    // Drops the id's entry; the object stays.
    void Erase(int32_t id) { m_entries.erase(id); }
    // Drops every entry; the objects stay.
    void Clear() { m_entries.clear(); }
    // Ids in ascending order with their objects, null entries included.
    const std::map<int32_t, T*>& GetEntries() const { return m_entries; }

private:
    std::map<int32_t, T*> m_entries;
};

// The save's list of a registry: the count of the ids that hold an object, then each of those objects in
// ascending id through write(file, object).
template <class T, class File, class Write>
void WriteRegisteredObjects(File& file, const IdRegistry<T>& registry, Write write)
{
    int32_t count = 0;
    for (const auto& entry : registry.GetEntries())
        count += entry.second ? 1 : 0;
    file.WriteInt32(count);
    for (const auto& entry : registry.GetEntries())
    {
        if (entry.second)
            write(file, *entry.second);
    }
}

} // namespace Skarvelans
