#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// Localised texts by label.
class TStringTable
{
public:
    TStringTable();
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;
    virtual ~TStringTable();

    // Reads the main table again; false when it could not be read.
    bool Reload();
    // Adds the rows of one more string file; later files override earlier labels.
    bool Load(const str& name);
};

} // namespace KW50
