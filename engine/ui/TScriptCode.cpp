/*
 * Turns Lua source files into dumped chunk bytes held by assets. GetScriptCode is the way in: it
 * hands back a loaded asset the manager already holds, or compiles one, and only a successful one
 * is registered. The compile itself runs in a throwaway Lua state, so nothing of it remains but
 * the bytes or an error text. The factory installed by RegisterScriptCodeFactory takes the same
 * path.
 */
#include "engine/ui/TScriptCode.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/ui/LuaMemoryCap.h"
#include "engine/ui/ScriptLibraries.h"

#include <lua.hpp>

namespace KW50
{

namespace
{

const char kScriptExtension[] = "lua";
const char kCodeFileOptionsMark = '?';

// lua_dump calls this once per fragment, so the bytes are appended; returning 0 tells it to go on.
int AppendChunkBytes(lua_State*, const void* data, size_t size, void* target)
{
    auto* bytes = static_cast<std::vector<char>*>(target);
    const char* begin = static_cast<const char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
    return 0;
}

std::shared_ptr<TAsset> MakeScriptCode(const str& name)
{
    return GetScriptCode(name);
}

// Compiles the file into dumped chunk bytes; false with the reason in error.
bool CompileScriptFile(const str& name, std::vector<char>& bytes, str& error)
{
    // With "a.lua?x" the mark is at 5, so "a.lua" is read, while the chunk keeps the full name.
    const int32_t options = name.FindChar(kCodeFileOptionsMark);
    const str fileName = options >= 0 ? name.Substr(0, options) : name;
    std::vector<char> source;
    if (!FileExists(fileName) || !ReadScriptFile(fileName, source))
    {
        error = str::Format("cannot read %s", fileName.CStr());
        return false;
    }
    // Compiling runs nothing, so the state needs no library.
    TLuaMemoryCap cap;
    lua_State* state = NewCappedLuaState(cap);
    if (!state)
    {
        error = "no Lua state could be made";
        return false;
    }
    bool compiled = LoadScriptText(state, source.data(), source.size(), name.CStr()) == 0;
    if (compiled)
        compiled = lua_dump(state, &AppendChunkBytes, &bytes) == 0;
    if (!compiled)
    {
        // A failed load leaves its message on top of the stack; a failed dump leaves the function
        // there, which reads as null and gets the fixed text. The message is copied before
        // lua_close frees it.
        const char* message = lua_tostring(state, -1);
        error = message ? str(message) : str("the chunk could not be written");
    }
    lua_close(state);
    return compiled;
}

} // namespace

TAsset::TClassId TScriptCode::ClassId()
{
    return reinterpret_cast<TClassId>(&TScriptCode::ClassId);
}

TScriptCode::TScriptCode(const str& name) : TAsset(name) {}

const char* TScriptCode::GetClassName() const
{
    return "TScriptCode";
}

bool TScriptCode::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

bool TScriptCode::IsA(TClassId id) const
{
    return TScriptCode::IsKindOf(id);
}

bool TScriptCode::DoLoad()
{
    std::vector<char> bytes;
    str error;
    if (!CompileScriptFile(GetName(), bytes, error))
    {
        m_error = error;
        return false;
    }
    // Swapped in only on success, so a failed reload keeps the earlier bytes.
    m_bytes.swap(bytes);
    m_error = str();
    return true;
}

bool TScriptCode::Compile()
{
    const bool compiled = DoLoad();
    SetState(compiled ? kLoaded : kFailed);
    return compiled;
}

std::shared_ptr<TScriptCode> GetScriptCode(const str& name, const str&, int, str* error)
{
    TAssetManager* manager = GetAssetManager();
    if (manager)
    {
        // An asset that is found but not loaded is passed over and compiled afresh.
        std::shared_ptr<TScriptCode> live = AssetCast<TScriptCode>(manager->FindAsset(name));
        if (live && live->GetState() == TAsset::kLoaded)
            return live;
    }
    auto code = std::make_shared<TScriptCode>(name);
    if (!code->Compile())
    {
        if (error)
            *error = code->GetError();
        return nullptr;
    }
    if (manager)
        manager->RegisterAsset(name, code, false);
    return code;
}

void RegisterScriptCodeFactory(TAssetManager* manager)
{
    if (manager)
        manager->SetFactory(kScriptExtension, &MakeScriptCode);
}

} // namespace KW50
