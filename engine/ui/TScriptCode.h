#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/foundation/str.h"

#include <memory>
#include <vector>

namespace KW50
{

class TAssetManager;

// A compiled Lua chunk, kept as an asset by its file name so that each script file is compiled once
// per run: the bytes of the dumped chunk. The name may carry "?" options, which are not part of the file
// name.
class TScriptCode : public TAsset
{
public:
    static TClassId ClassId();

    explicit TScriptCode(const str& name);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    // Compiles the file (on whichever thread calls it).
    bool DoLoad() override;

    // Compiles the file now and sets the state to loaded or failed. The file must hold Lua source;
    // a precompiled chunk is refused.
    bool Compile();

    const std::vector<char>& GetBytes() const { return m_bytes; }
    // Why the last compilation failed, as Lua or the file layer said it.
    const str& GetError() const { return m_error; }

private:
    std::vector<char> m_bytes;
    str m_error;
};

// The live compiled chunk of the name, or a new one compiled now and registered with the platform's
// asset manager (when there is one). Empty when the file cannot be compiled; with error, the reason is
// stored there. The asset manager's factory for "lua" files calls it.
std::shared_ptr<TScriptCode> GetScriptCode(const str& name, const str& unused = str(), int unusedFlags = 0,
                                           str* error = nullptr);

// Makes the manager make compiled chunks for the names of ".lua" files.
void RegisterScriptCodeFactory(TAssetManager* manager);

} // namespace KW50
