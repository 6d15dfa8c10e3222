#pragma once

#include "engine/foundation/TMwList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

// The array-backed TMwList: appends, inserts and erases at any position, random access through BeginAt.
// It cannot push or remove at the front, nor sort.
template <class T>
class TMwVectorList final : public TMwList<T>
{
public:
    using typename TMwList<T>::TIterator;
    using typename TMwList<T>::TIteratorPtr;
    using typename TMwList<T>::TLess;
    using TRandomAccess = typename std::vector<T>::iterator;
    using TConstRandomAccess = typename std::vector<T>::const_iterator;

    T* Front() override { return m_items.empty() ? nullptr : &m_items.front(); }
    T* Back() override { return m_items.empty() ? nullptr : &m_items.back(); }
    TIteratorPtr Begin() override { return std::make_unique<TForward>(this, 0); }
    TIteratorPtr End() override { return std::make_unique<TForward>(this, m_items.size()); }
    // A reverse iterator stands after its element.
    TIteratorPtr RBegin() override { return std::make_unique<TReverse>(this, m_items.size()); }
    TIteratorPtr REnd() override { return std::make_unique<TReverse>(this, 0); }

    bool Insert(const TIterator& at, const T& value) override
    {
        size_t position = 0;
        if (!PositionOf(at, position))
            return false;
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), value);
        return true;
    }
    bool IsEmpty() const override { return m_items.empty(); }
    bool PushBack(const T& value) override
    {
        m_items.push_back(value);
        return true;
    }
    bool PushFront(const T&) override { return false; }
    // Also true for an empty list: there is nothing left to remove.
    bool RemoveBack() override
    {
        if (!m_items.empty())
            m_items.pop_back();
        return true;
    }
    bool RemoveFront() override { return false; }
    bool Erase(const TIterator& at) override
    {
        size_t position = 0;
        if (!PositionOf(at, position) || position >= m_items.size())
            return false;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
        return true;
    }
    bool Clear() override
    {
        m_items.clear();
        return true;
    }
    bool Sort(TLess) override { return false; }
    bool AppendAll(TMwList<T>& other) override
    {
        // Appending a list to itself copies the elements it had at the start.
        const int32_t count = other.Size();
        TIteratorPtr it = other.Begin();
        for (int32_t i = 0; i < count; ++i, it->Next())
            if (!PushBack(T(it->Get())))
                return false;
        return true;
    }
    int32_t Size() const override { return static_cast<int32_t>(m_items.size()); }

    // Random access from the first element: BeginAt() + index.
    TRandomAccess BeginAt() { return m_items.begin(); }
    TConstRandomAccess BeginAt() const { return m_items.begin(); }

private:
    class TPosition : public TIterator
    {
    public:
        TPosition(TMwVectorList* list, size_t position) : m_list(list), m_position(position) {}
        bool Equals(const TIterator& other) const override
        {
            const auto* same = dynamic_cast<const TPosition*>(&other);
            return same && same->m_list == m_list && same->m_position == m_position &&
                   same->IsReverse() == IsReverse();
        }
        virtual bool IsReverse() const = 0;

        TMwVectorList* m_list;
        size_t m_position;
    };

    class TForward final : public TPosition
    {
    public:
        using TPosition::TPosition;
        std::unique_ptr<TIterator> Clone() const override
        {
            return std::make_unique<TForward>(this->m_list, this->m_position);
        }
        T& Get() override { return this->m_list->m_items[this->m_position]; }
        const T& Get() const override { return this->m_list->m_items[this->m_position]; }
        void Next() override { ++this->m_position; }
        void Prev() override { --this->m_position; }
        bool IsReverse() const override { return false; }
    };

    class TReverse final : public TPosition
    {
    public:
        using TPosition::TPosition;
        std::unique_ptr<TIterator> Clone() const override
        {
            return std::make_unique<TReverse>(this->m_list, this->m_position);
        }
        T& Get() override { return this->m_list->m_items[this->m_position - 1]; }
        const T& Get() const override { return this->m_list->m_items[this->m_position - 1]; }
        void Next() override { --this->m_position; }
        void Prev() override { ++this->m_position; }
        bool IsReverse() const override { return true; }
    };

    // The index an iterator of this list refers to: a forward iterator's own position, a reverse
    // iterator's element. False for an iterator of another list or outside the list.
    bool PositionOf(const TIterator& at, size_t& position) const
    {
        const auto* own = dynamic_cast<const TPosition*>(&at);
        if (!own || own->m_list != this)
            return false;
        position = own->m_position;
        if (own->IsReverse())
        {
            if (position == 0)
                return false;
            --position;
        }
        return position <= m_items.size();
    }

    std::vector<T> m_items;
};

} // namespace KW50
