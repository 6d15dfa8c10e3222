#include "engine/ui/TAssetLoader.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/TTextureAtlas.h"
#include "engine/ui/AssetLoaderSupport.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/LuaStackGuard.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TScript.h"

#include <cstring>
#include <map>
#include <vector>

namespace KW50
{

namespace
{

constexpr const char* kDescriptionSuffix = ".xml";
constexpr const char kOptionMark = '?';

bool BeginsWith(const str& text, const str& prefix)
{
    return std::strncmp(text.CStr(), prefix.CStr(), static_cast<size_t>(prefix.ByteLength())) == 0;
}

bool EndsWith(const str& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    const size_t textLength = static_cast<size_t>(text.ByteLength());
    return textLength >= length && std::strcmp(text.CStr() + textLength - length, suffix) == 0;
}

// The entry is the file itself, or the file with option words appended.
bool IsEntryOf(const str& entry, const str& file)
{
    if (!BeginsWith(entry, file))
        return false;
    const char next = entry.CStr()[file.ByteLength()];
    return next == '\0' || next == kOptionMark;
}

} // namespace

struct TAssetLoader::TRecord
{
    // Prefix -> option words, in engine string order.
    std::map<str, str> flags;
    // Names waiting to be loaded as ordinary assets.
    std::set<str> files;
    // Names waiting to go into the atlas that is being described.
    std::set<str> atlasFiles;
    std::vector<std::shared_ptr<TTextureAtlas>> atlases;
    std::vector<std::shared_ptr<TAsset>> assets;
    // 0 outside atlas groups.
    int atlasDepth = 0;
    str pendingAtlasName;
};

TAssetLoader::TAssetLoader() : m_record(std::make_unique<TRecord>()) {}

TAssetLoader::~TAssetLoader() = default;

bool TAssetLoader::Run(const str& scriptFile, const str& tableName)
{
    // The manifest gets a state of its own: nothing of it survives the run but what it told the loader.
    TScript script;
    lua_State* state = script.GetMainLuaState();
    if (!state)
        return false;
    const TLuaBindingScope scope;
    BindLuaMember(state, "_AddFiles", this, &TAssetLoader::_AddFiles, scope);
    BindLuaMember(state, "SetFlags", this, &TAssetLoader::SetFlags, scope);
    BindLuaMember(state, "Start", this, &TAssetLoader::Start, scope);
    BindLuaMember(state, "GetNextFile", this, &TAssetLoader::GetNextFile, scope);
    BindLuaMember(state, "_StartAtlas", this, &TAssetLoader::_StartAtlas, scope);
    BindLuaMember(state, "_EndAtlas", this, &TAssetLoader::_EndAtlas, scope);

    {
        LuaStackGuard guard(state);
        lua_pushcfunction(state, &LuaAlert);
        const int handler = lua_gettop(state);
        if (luaL_loadbuffer(state, kAssetLoaderSupportChunk, std::strlen(kAssetLoaderSupportChunk),
                            kAssetLoaderSupportChunkName) == 0)
            lua_pcall(state, 0, 0, handler);
        else
            LogLuaError(state, -1);
    }

    bool ok = script.RunScriptFile(scriptFile);
    if (ok && tableName.IsNotEmpty())
    {
        LuaStackGuard guard(state);
        lua_getglobal(state, "_ALERT");
        const int handler = lua_gettop(state);
        lua_getglobal(state, "Load");
        lua_getglobal(state, tableName.CStr());
        // An error inside "Load" has gone to the handler; what was added before it stays.
        if (lua_istable(state, -1))
            lua_pcall(state, 1, 0, handler);
        else
            ok = false;
    }
    return ok;
}

void TAssetLoader::Start()
{
    // A Lua error can leave groups open; all of them are one atlas, built from what they collected.
    if (m_record->atlasDepth != 0)
    {
        m_record->atlasDepth = 1;
        _EndAtlas();
    }
    DropCoveredFiles(m_record->files);
    TAssetManager* manager = GetAssetManager();
    for (const str& name : m_record->files)
    {
        std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(name, false, false) : nullptr;
        if (asset)
            m_record->assets.push_back(std::move(asset));
        else
            LogWrite(str::Format("TAssetLoader Failed to load %s", name.CStr()));
    }
    m_record->files.clear();
}

str TAssetLoader::GetNextFile(const str& mask, const str& previous, bool recursive)
{
    str cursor = previous;
    return FindNextFileName(mask, cursor, recursive) ? cursor : str();
}

int TAssetLoader::_AddFiles(const str& mask, bool exclude, bool recursive)
{
    std::set<str>& target = m_record->atlasDepth != 0 ? m_record->atlasFiles : m_record->files;
    for (str name = GetNextFile(mask, str(), recursive); name.IsNotEmpty();
         name = GetNextFile(mask, name, recursive))
    {
        if (exclude)
        {
            // Also the entry that a flag prefix gave option words.
            for (auto entry = target.lower_bound(name); entry != target.end() && BeginsWith(*entry, name);)
                entry = IsEntryOf(*entry, name) ? target.erase(entry) : std::next(entry);
        }
        else if (target.find(name) == target.end())
            target.insert(ApplyFlags(name));
    }
    return 0;
}

void TAssetLoader::SetFlags(const str& prefix, const str& words)
{
    m_record->flags[prefix] = words;
}

str TAssetLoader::ApplyFlags(const str& name) const
{
    str result = name;
    const auto& flags = m_record->flags;
    // Every key below the name that is a prefix of it, the longest (last in order) first. A key equal to the
    // whole name is not below it.
    for (auto key = std::make_reverse_iterator(flags.lower_bound(name)); key != flags.rend(); ++key)
    {
        if (!BeginsWith(name, key->first))
            continue;
        result += str(result.FindChar(kOptionMark) < 0 ? "?" : ",");
        result += key->second;
    }
    return result;
}

void TAssetLoader::DropCoveredFiles(std::set<str>& files)
{
    std::vector<str> descriptions;
    for (const str& entry : files)
        if (EndsWith(entry, kDescriptionSuffix))
            descriptions.push_back(entry);
    for (const str& description : descriptions)
    {
        if (files.find(description) == files.end())
            continue;
        const str base = description.Substr(0, description.Length() -
                                                   static_cast<int32_t>(std::strlen(kDescriptionSuffix)));
        for (auto entry = files.lower_bound(base); entry != files.end() && BeginsWith(*entry, base);)
            entry = *entry == description ? std::next(entry) : files.erase(entry);
    }
}

void TAssetLoader::_StartAtlas(const str& name)
{
    ++m_record->atlasDepth;
    if (name.IsNotEmpty() && m_record->pendingAtlasName.IsEmpty())
        m_record->pendingAtlasName = name;
}

void TAssetLoader::_EndAtlas()
{
    // A stray end outside any group changes nothing.
    if (m_record->atlasDepth == 0)
        return;
    if (--m_record->atlasDepth != 0)
        return;
    DropCoveredFiles(m_record->atlasFiles);
    if (m_record->atlasFiles.empty())
    {
        m_record->pendingAtlasName = str();
        return;
    }
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(m_record->pendingAtlasName);
    m_record->atlases.push_back(atlas);
    for (const str& name : m_record->atlasFiles)
        atlas->AddImage(name);
    m_record->atlasFiles.clear();
    atlas->Build(false);
    m_record->pendingAtlasName = str();
}

} // namespace KW50
