#pragma once

#include "engine/foundation/Log.h"
#include "engine/ui/TScript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace KW50
{

// A root script with the log written to a scratch folder, and helpers that run Lua and read the log.
class ScriptTest : public testing::Test
{
protected:
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    void TearDown() override { LogInit(nullptr); }

    lua_State* L() const { return m_script.GetLuaState(); }

    // The value of a Lua expression as tostring gives it, or "<error>".
    std::string Eval(const std::string& expression)
    {
        const int top = lua_gettop(L());
        if (m_script.DoLuaString(("return tostring((" + expression + "))").c_str(), -1, 1) != 0)
            return "<error>";
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), top);
        return text;
    }

    void Run(const std::string& text) { ASSERT_EQ(m_script.DoLuaString(text.c_str()), 0) << text; }

    std::string LogText() const { return ReadWholeFile(m_folder / "logfile.txt").value_or(""); }
    int CountInLog(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_folder;
    TScript m_script;
};

} // namespace KW50
