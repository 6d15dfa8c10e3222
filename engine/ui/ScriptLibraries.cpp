#include "engine/ui/ScriptLibraries.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TFile.h"
#include "engine/ui/LuaMemoryCap.h"
#include "engine/ui/TLuaThread.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace KW50
{

namespace
{

const char kBinaryRefused[] = "precompiled chunks are not loaded";
const char kPackagePathField[] = "path";
const char kPackageCPathField[] = "cpath";
const char kPackageLoadLibField[] = "loadlib";
const char kPackageLoadersField[] = "loaders";
const char kPackageLoadedField[] = "loaded";
const char kModuleSeparator[] = ".";
const char kFolderSeparator[] = "/";
const char kTemplateSeparator = ';';
const char kTemplateMark = '?';
const char kRootMark = ':';
const char kParentFolder[] = "..";
const char kPathSeparators[] = "/\\";
// Scripts live in the data's own script folder and in each mod's: "scripts/..." and
// "mods/<mod>/scripts/...".
const char kScriptFolder[] = "scripts";
const char kModsFolder[] = "mods";
constexpr size_t kModScriptFolderPart = 2;
// The package library's searchers: preload, Lua files, then the two that load native libraries.
constexpr int kLuaFileSearcher = 2;
constexpr int kFirstNativeSearcher = 3;
constexpr int kLastNativeSearcher = 4;

// The functions of os that scripts keep: time and dates only.
const char* const kOsFunctionsKept[] = {"clock", "date", "time", "difftime"};

const luaL_Reg kLibraries[] = {
    {"", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_OSLIBNAME, luaopen_os},
};

bool IsPrecompiled(const char* bytes, size_t size)
{
    return size > 0 && bytes[0] == LUA_SIGNATURE[0];
}

// Pushes the chunk of a script file, or an error message and answers the code. No Lua error is
// raised here (the caller raises it once the file's buffers are gone).
int LoadNamedScript(lua_State* state, const char* name)
{
    if (!IsScriptFileName(name))
    {
        lua_pushfstring(state, "cannot open %s: not a file of a script folder", name);
        return LUA_ERRFILE;
    }
    if (!FileExists(name))
    {
        lua_pushfstring(state, "cannot open %s", name);
        return LUA_ERRFILE;
    }
    std::vector<char> bytes;
    if (!ReadScriptFile(name, bytes))
    {
        lua_pushfstring(state, "cannot read %s", name);
        return LUA_ERRFILE;
    }
    return LoadScriptText(state, bytes.data(), bytes.size(), name);
}

// The result of loadfile, loadstring and load: the chunk, or nil and the message.
int LoadResults(lua_State* state, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int ScriptDoFile(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const int before = lua_gettop(state);
    if (LoadNamedScript(state, name) != 0)
        return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - before;
}

int ScriptLoadFile(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    return LoadResults(state, LoadNamedScript(state, name));
}

int ScriptLoadString(lua_State* state)
{
    size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* chunkName = luaL_optstring(state, 2, text);
    return LoadResults(state, LoadScriptText(state, text, size, chunkName));
}

struct TPieceReader
{
    bool first;
};

// The reader of load: the pieces come from the function at index 1; the current piece is kept at index 3.
const char* ReadPiece(lua_State* state, void* data, size_t* size)
{
    auto* reader = static_cast<TPieceReader*>(data);
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1))
    {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1))
        luaL_error(state, "reader function must return a string");
    lua_replace(state, 3);
    const char* piece = lua_tolstring(state, 3, size);
    if (reader->first && *size > 0)
    {
        reader->first = false;
        if (IsPrecompiled(piece, *size))
        {
            lua_pushstring(state, kBinaryRefused);
            lua_error(state);
        }
    }
    return piece;
}

int ScriptLoad(lua_State* state)
{
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_settop(state, 3);
    TPieceReader reader{true};
    return LoadResults(state, lua_load(state, &ReadPiece, &reader, chunkName));
}

// coroutine.yield: on a screen coroutine's own thread it is the screen's wait (the coroutine runs on a
// fiber, not under lua_resume); in a coroutine that a script made it is Lua's yield.
int ScriptYield(lua_State* state)
{
    TLuaThread* running = TLuaThread::GetRunning();
    if (running && running->GetThreadState() == state)
        return TLuaThread::Yield(state, lua_gettop(state));
    return lua_yield(state, lua_gettop(state));
}

enum TModuleSearch
{
    kModuleFound,
    kModuleNotFound,
    kModuleFailed,
};

// Tries the templates of the path with the module's file name; pushes the chunk, the list of names tried
// or the error message.
TModuleSearch FindModule(lua_State* state, const char* fileName, const char* path)
{
    std::string tried;
    const char* cursor = path;
    while (*cursor)
    {
        const char* end = std::strchr(cursor, kTemplateSeparator);
        if (!end)
            end = cursor + std::strlen(cursor);
        std::string candidate;
        for (const char* c = cursor; c != end; ++c)
        {
            if (*c == kTemplateMark)
                candidate += fileName;
            else
                candidate += *c;
        }
        cursor = *end ? end + 1 : end;
        if (candidate.empty())
            continue;
        if (IsScriptFileName(candidate.c_str()) && FileExists(candidate.c_str()))
        {
            if (LoadNamedScript(state, candidate.c_str()) == 0)
                return kModuleFound;
            lua_pushfstring(state, "error loading module '%s' from file '%s':\n\t%s", fileName,
                            candidate.c_str(), lua_tostring(state, -1));
            lua_remove(state, -2);
            return kModuleFailed;
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushlstring(state, tried.data(), tried.size());
    return kModuleNotFound;
}

// The package library's searcher of Lua files, limited to the game's script files.
int SearchScriptModule(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const char* fileName = luaL_gsub(state, name, kModuleSeparator, kFolderSeparator);
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    const char* path = nullptr;
    if (lua_istable(state, -1))
    {
        lua_getfield(state, -1, kPackagePathField);
        path = lua_tostring(state, -1);
    }
    if (FindModule(state, fileName, path ? path : "") == kModuleFailed)
        return lua_error(state);
    return 1;
}

void RestrictOs(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    const int full = lua_gettop(state);
    lua_newtable(state);
    for (const char* name : kOsFunctionsKept)
    {
        lua_getfield(state, full, name);
        lua_setfield(state, -2, name);
    }
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(state, -1))
    {
        lua_pushvalue(state, -2);
        lua_setfield(state, -2, LUA_OSLIBNAME);
    }
    lua_settop(state, full - 1);
}

void SetField(lua_State* state, const char* table, const char* name, lua_CFunction function)
{
    lua_getfield(state, LUA_GLOBALSINDEX, table);
    if (function)
        lua_pushcfunction(state, function);
    else
        lua_pushnil(state);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

void RestrictPackage(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    lua_pushnil(state);
    lua_setfield(state, -2, kPackageLoadLibField);
    lua_pushstring(state, "");
    lua_setfield(state, -2, kPackageCPathField);
    lua_getfield(state, -1, kPackageLoadersField);
    if (lua_istable(state, -1))
    {
        for (int searcher = kLastNativeSearcher; searcher >= kFirstNativeSearcher; --searcher)
        {
            lua_pushnil(state);
            lua_rawseti(state, -2, searcher);
        }
        lua_pushcfunction(state, &SearchScriptModule);
        lua_rawseti(state, -2, kLuaFileSearcher);
    }
    lua_pop(state, 2);
}

// Lua's pattern matcher recurses once for each repetition, optional item and capture of a pattern, on the C
// stack (a screen's coroutine has 1 MiB of it): a pattern with more of them than this is refused as too
// complex, as later Lua versions refuse it.
constexpr int kMaxPatternRecursion = 200;

// Pattern characters on which the matcher recurses.
bool Recurses(char c)
{
    return c == '?' || c == '*' || c == '+' || c == '-' || c == '(' || c == ')';
}

// Calls the library's own function, kept as the first up-value, once the pattern (argument 2) is found
// simple enough; string.find with its plain flag matches no pattern.
int GuardedPatternFunction(lua_State* state)
{
    const bool plain =
        lua_toboolean(state, lua_upvalueindex(2)) && lua_gettop(state) >= 4 && lua_toboolean(state, 4);
    size_t length = 0;
    const char* pattern = lua_type(state, 2) == LUA_TSTRING || lua_type(state, 2) == LUA_TNUMBER
                              ? lua_tolstring(state, 2, &length)
                              : nullptr;
    if (pattern && !plain)
    {
        int recursions = 0;
        for (size_t i = 0; i < length; ++i)
        {
            if (Recurses(pattern[i]) && ++recursions > kMaxPatternRecursion)
                return luaL_error(state, "pattern too complex (more than %d repetitions, options and captures)",
                                  kMaxPatternRecursion);
        }
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// string.rep refused at once when its result could not be held, instead of after building most of it.
int GuardedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    if (count > 0 && static_cast<lua_Number>(length) * count > static_cast<lua_Number>(kScriptMemoryLimit))
        return luaL_error(state,
                          "string.rep would make %f bytes, more than the %d MiB of memory a script may hold",
                          static_cast<double>(length) * count, static_cast<int>(kScriptMemoryLimit >> 20));
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Puts the guard in place of the string library's function of that name, the original its up-value.
void GuardStringFunction(lua_State* state, const char* name, lua_CFunction guard, bool findFlag)
{
    lua_getglobal(state, LUA_STRLIBNAME);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_getfield(state, -1, name);
    lua_pushboolean(state, findFlag);
    lua_pushcclosure(state, guard, 2);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

} // namespace

void OpenScriptLibraries(lua_State* state)
{
    for (const luaL_Reg& library : kLibraries)
    {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    RestrictOs(state);
    SetField(state, LUA_STRLIBNAME, "dump", nullptr);
    GuardStringFunction(state, "find", &GuardedPatternFunction, true);
    for (const char* name : {"match", "gmatch", "gsub"})
        GuardStringFunction(state, name, &GuardedPatternFunction, false);
    GuardStringFunction(state, "rep", &GuardedRep, false);
    SetField(state, "_G", "dofile", &ScriptDoFile);
    SetField(state, "_G", "loadfile", &ScriptLoadFile);
    SetField(state, "_G", "loadstring", &ScriptLoadString);
    SetField(state, "_G", "load", &ScriptLoad);
    SetField(state, LUA_COLIBNAME, "yield", &ScriptYield);
    RestrictPackage(state);
}

int LoadScriptText(lua_State* state, const char* text, size_t size, const char* chunkName)
{
    if (IsPrecompiled(text, size))
    {
        lua_pushstring(state, kBinaryRefused);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, text, size, chunkName);
}

bool IsScriptFileName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || std::strchr(name, kRootMark))
        return false;
    std::vector<std::string> parts;
    const char* part = name;
    while (true)
    {
        const size_t length = std::strcspn(part, kPathSeparators);
        parts.emplace_back(part, length);
        if (parts.back() == kParentFolder)
            return false;
        if (!part[length])
            break;
        part += length + 1;
    }
    // A folder part, in any letter case, with more parts (at least the file) after it.
    const auto isFolder = [&parts](size_t index, const char* folder)
    {
        if (index + 1 >= parts.size() || parts[index].size() != std::strlen(folder))
            return false;
        for (size_t c = 0; c < parts[index].size(); ++c)
            if (ToLowerAscii(static_cast<unsigned char>(parts[index][c])) != folder[c])
                return false;
        return true;
    };
    return isFolder(0, kScriptFolder) ||
           (isFolder(0, kModsFolder) && isFolder(kModScriptFolderPart, kScriptFolder));
}

bool ReadScriptFile(const str& name, std::vector<char>& bytes)
{
    TFile* file = FileOpen(name, kFileModeRead);
    if (!file)
        return false;
    const int32_t size = file->GetSize();
    bool complete = size >= 0;
    bytes.clear();
    if (complete && size > 0)
    {
        bytes.resize(static_cast<size_t>(size));
        complete = FileRead(file, bytes.data(), size) == size;
    }
    FileClose(file);
    return complete;
}

} // namespace KW50
