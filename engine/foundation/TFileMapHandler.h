#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TMappedFile;

// One package's mapping and the path it was opened with. Copies share the mapping, which is unmapped
// when the last copy lets it go, so a stream reading a package entry keeps its bytes mapped.
class TFileMapHandler
{
public:
    TFileMapHandler();
    TFileMapHandler(const TFileMapHandler&);
    TFileMapHandler& operator=(const TFileMapHandler&);
    virtual ~TFileMapHandler();

    bool Open(const str& path);
    // Lets go of this handler's share of the mapping; other copies keep theirs.
    void Close();

    // The mapped bytes, or null.
    const uint8_t* GetData() const;
    uint64_t GetSize() const;
    const str& GetName() const { return m_name; }

private:
    std::shared_ptr<TMappedFile> m_file;
    str m_name;
};

} // namespace KW50
