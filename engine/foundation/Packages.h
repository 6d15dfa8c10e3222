#pragma once

#include "engine/foundation/FileTable.h"

#include <cstdint>

namespace KW50
{

class TFileMapHandler;

// The package file's magic, its first four bytes.
inline constexpr char kPackageMagic[] = "MWPK";

// Opens every package of the folder (files whose names contain ".mwp"), in name order, so that later
// packages replace the entries of earlier ones. Runs under the file-table mutex.
void OpenPackagesInFolder(const str& folder, TFileTable& table);

// Maps the package at the path and adds its entries to the table. A package whose directory does not fit
// in the file is refused as a whole with a log line; one that cannot be read or does not start with the
// magic is ignored. An entry whose name climbs out of the assets folder (".."), is absolute or holds a
// backslash is left out with a log line; the rest of the package is kept.
void OpenPackage(TFileTable& table, const str& path);

// Registers a memory block under the lower-cased name, or removes the name when data is null.
void RegisterMemoryFile(TFileTable& table, const str& name, const void* data, int32_t size);

// A copy of the handler at an index of the package list (sharing its mapping); false when there is none.
bool GetPackage(int32_t index, TFileMapHandler& out);

} // namespace KW50
