#pragma once

namespace Skarvelans
{

// The base of ground combat's one-per-battle objects (the configuration, the battle, the combat window and
// their managers). Each class has a single instance pointer: making an instance sets it, destroying that
// instance clears it, so the end of a battle leaves no dangling pointer behind. A second instance made while
// the first lives takes the pointer over; destroying the older one then leaves the newer in place.
template <class T>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T* GetInstance() { return static_cast<T*>(instance); }
    static bool HasInstance() { return instance != nullptr; }
    // Lets go of the instance that is about to be destroyed later (a window waiting for the window
    // manager's deferred step); its destruction then leaves the pointer alone.
    static void ForgetInstance() { instance = nullptr; }

protected:
    // The base's own address is kept: while the base is being made or destroyed the object is not yet (or
    // no longer) a T, and a cast to T then would be undefined for a class with virtual functions.
    Singleton() { instance = this; }
    ~Singleton()
    {
        if (instance == this)
            instance = nullptr;
    }

private:
    static inline Singleton* instance = nullptr;
};

} // namespace Skarvelans
