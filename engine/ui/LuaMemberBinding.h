#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/LuaMemberClosure.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/TLuaBindingScope.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Lua globals that call C++ functions: a member function of a live object, a member function of a
// process-wide object found through its accessor, or a plain function. The thunks check no argument
// types and raise no Lua error: a missing argument reads as false, 0 or the empty text, a boolean
// follows Lua's truth rule, a text without a number reads as 0 and a value that is neither a string nor
// a number reads as the empty text. Extra arguments are ignored.

namespace KW50
{

// A Lua number as an int argument: truncated toward zero; NaN reads as 0 and a number beyond the int
// range as the nearest end of it.
int LuaNumberToInt(double number);

// The Lua state that bindings go to: the window manager's script's; null when there is none.
lua_State* GetBindingLuaState();

// Makes the Lua global `name` (replacing any earlier value) a C closure of LuaMemberThunk whose one
// upvalue is a userdata that owns the closure object. False (logged) when there is no state or Lua
// failed.
bool SetLuaMemberGlobal(lua_State* state, const char* name, std::unique_ptr<LuaMemberClosure> closure);

// The C function of every binding: calls the closure object of its upvalue.
int LuaMemberThunk(lua_State* state);

namespace LuaBinding
{

template <class T>
struct Argument
{
    static_assert(sizeof(T) == 0, "no Lua conversion for this argument type");
};
template <>
struct Argument<bool>
{
    static bool Read(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }
};
template <>
struct Argument<int>
{
    static int Read(lua_State* state, int index) { return LuaNumberToInt(lua_tonumber(state, index)); }
};
template <>
struct Argument<double>
{
    static double Read(lua_State* state, int index) { return lua_tonumber(state, index); }
};
template <>
struct Argument<float>
{
    static float Read(lua_State* state, int index) { return static_cast<float>(lua_tonumber(state, index)); }
};
template <>
struct Argument<str>
{
    static str Read(lua_State* state, int index) { return LuaGetString(state, index); }
};

template <class Result>
void PushResult(lua_State* state, const Result& value)
{
    if constexpr (std::is_same_v<Result, bool>)
        lua_pushboolean(state, value ? 1 : 0);
    else if constexpr (std::is_same_v<Result, str>)
        LuaPushStr(state, value);
    else
    {
        static_assert(std::is_arithmetic_v<Result>, "no Lua conversion for this result type");
        lua_pushnumber(state, static_cast<lua_Number>(value));
    }
}

// The result and argument types of a function or member function.
template <class Function>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)>
{
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)>
{
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const>
{
    using Result = R;
    using Arguments = std::tuple<std::decay_t<A>...>;
};

template <class Result, class Call, class... A, size_t... I>
int CallWithArguments(lua_State* state, Call& call, std::tuple<A...>*, std::index_sequence<I...>)
{
    // Argument i of the function is Lua argument i + 1.
    std::tuple<A...> arguments{Argument<A>::Read(state, static_cast<int>(I) + 1)...};
    if constexpr (std::is_void_v<Result>)
    {
        (void)state;
        std::apply(call, std::move(arguments));
        return 0;
    }
    else
    {
        PushResult(state, std::apply(call, std::move(arguments)));
        return 1;
    }
}

// Reads the Lua arguments of the function's signature, calls `call` with them and pushes the result.
template <class Function, class Call>
int CallWithLuaArguments(lua_State* state, Call& call)
{
    using Arguments = typename Signature<Function>::Arguments;
    return CallWithArguments<typename Signature<Function>::Result>(
        state, call, static_cast<Arguments*>(nullptr),
        std::make_index_sequence<std::tuple_size_v<Arguments>>());
}

// A member function of an object that lives as long as its binding scope.
template <class T, class Member>
class ScopedMemberClosure final : public LuaMemberClosure
{
public:
    ScopedMemberClosure(const char* name, T* object, Member member, std::weak_ptr<const void> life)
        : LuaMemberClosure(name), m_object(object), m_member(member), m_life(std::move(life))
    {
    }
    int Call(lua_State* state) override
    {
        if (m_life.expired() || !m_object)
            return SkipCall();
        auto call = [this](auto&&... arguments)
        { return std::invoke(m_member, m_object, std::forward<decltype(arguments)>(arguments)...); };
        return CallWithLuaArguments<Member>(state, call);
    }

private:
    T* m_object;
    Member m_member;
    std::weak_ptr<const void> m_life;
};

// A member function of the process-wide object that the accessor answers (null once it is gone).
template <class T, class Member>
class SingletonMemberClosure final : public LuaMemberClosure
{
public:
    SingletonMemberClosure(const char* name, T* (*getObject)(), Member member)
        : LuaMemberClosure(name), m_getObject(getObject), m_member(member)
    {
    }
    int Call(lua_State* state) override
    {
        T* object = m_getObject();
        if (!object)
            return SkipCall();
        auto call = [this, object](auto&&... arguments)
        { return std::invoke(m_member, object, std::forward<decltype(arguments)>(arguments)...); };
        return CallWithLuaArguments<Member>(state, call);
    }

private:
    T* (*m_getObject)();
    Member m_member;
};

// A plain function.
template <class Function>
class FunctionClosure final : public LuaMemberClosure
{
public:
    FunctionClosure(const char* name, Function function) : LuaMemberClosure(name), m_function(function) {}
    int Call(lua_State* state) override { return CallWithLuaArguments<Function>(state, m_function); }

private:
    Function m_function;
};

} // namespace LuaBinding

// Binds a member function of the object to the Lua global `name` of the state. The binding lives with
// the scope (the object's own): once the scope is gone, calls of the global do nothing.
template <class T, class Member>
bool BindLuaMember(lua_State* state, const char* name, T* object, Member member,
                   const TLuaBindingScope& scope)
{
    static_assert(std::is_member_function_pointer_v<Member>);
    return SetLuaMemberGlobal(
        state, name,
        std::make_unique<LuaBinding::ScopedMemberClosure<T, Member>>(name, object, member, scope.Watch()));
}

// The same in the window manager's Lua state.
template <class T, class Member>
bool BindLuaMember(const char* name, T* object, Member member, const TLuaBindingScope& scope)
{
    return BindLuaMember(GetBindingLuaState(), name, object, member, scope);
}

// Binds a member function of a process-wide object, asked for at every call; a call while the accessor
// answers null does nothing.
template <class T, class Member>
bool BindLuaSingletonMember(lua_State* state, const char* name, T* (*getObject)(), Member member)
{
    static_assert(std::is_member_function_pointer_v<Member>);
    return SetLuaMemberGlobal(
        state, name,
        std::make_unique<LuaBinding::SingletonMemberClosure<T, Member>>(name, getObject, member));
}

// Binds a plain function (or a static member function).
template <class R, class... A>
bool BindLuaFunction(lua_State* state, const char* name, R (*function)(A...))
{
    return SetLuaMemberGlobal(state, name,
                              std::make_unique<LuaBinding::FunctionClosure<R (*)(A...)>>(name, function));
}

} // namespace KW50
