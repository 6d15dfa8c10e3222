#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{

// A position in a TMwList. Iterators are made by the list and owned by the caller.
template <class T>
class TMwListIterator
{
public:
    TMwListIterator() = default;
    TMwListIterator(const TMwListIterator&) = delete;
    TMwListIterator& operator=(const TMwListIterator&) = delete;
    virtual ~TMwListIterator() = default;

    virtual std::unique_ptr<TMwListIterator> Clone() const = 0;
    // The element at the position; the position must hold one.
    virtual T& Get() = 0;
    virtual const T& Get() const = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    // True for iterators of the same list at the same position.
    virtual bool Equals(const TMwListIterator& other) const = 0;
};

// The engine's list interface: the same operations over different stores. A kind that cannot do an
// operation answers false and changes nothing.
template <class T>
class TMwList
{
public:
    using TIterator = TMwListIterator<T>;
    using TIteratorPtr = std::unique_ptr<TIterator>;
    // Orders two elements for Sort.
    using TLess = bool (*)(const T&, const T&);

    TMwList() = default;
    TMwList(const TMwList&) = default;
    TMwList& operator=(const TMwList&) = default;
    virtual ~TMwList() = default;

    // The first and the last element; null when the list is empty.
    virtual T* Front() = 0;
    virtual T* Back() = 0;
    // Forward iterators run from the front; reverse iterators from the back.
    virtual TIteratorPtr Begin() = 0;
    virtual TIteratorPtr End() = 0;
    virtual TIteratorPtr RBegin() = 0;
    virtual TIteratorPtr REnd() = 0;
    // Inserts a copy before the iterator's position.
    virtual bool Insert(const TIterator& at, const T& value) = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool PushBack(const T& value) = 0;
    virtual bool PushFront(const T& value) = 0;
    virtual bool RemoveBack() = 0;
    virtual bool RemoveFront() = 0;
    virtual bool Erase(const TIterator& at) = 0;
    virtual bool Clear() = 0;
    virtual bool Sort(TLess less) = 0;
    // Appends every element of the other list in order; false at the first one refused.
    virtual bool AppendAll(TMwList& other) = 0;
    virtual int32_t Size() const = 0;
};

} // namespace KW50
