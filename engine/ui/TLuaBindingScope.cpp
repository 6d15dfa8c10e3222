/*
 * Gives each scope, copies included, its own shared token, whose weak references expire when the
 * scope is destroyed.
 */
#include "engine/ui/TLuaBindingScope.h"

namespace KW50
{

TLuaBindingScope::TLuaBindingScope() : m_life(std::make_shared<const char>('\0')) {}

TLuaBindingScope::TLuaBindingScope(const TLuaBindingScope&) : TLuaBindingScope() {}

TLuaBindingScope& TLuaBindingScope::operator=(const TLuaBindingScope&)
{
    return *this;
}

TLuaBindingScope::~TLuaBindingScope() = default;

} // namespace KW50
