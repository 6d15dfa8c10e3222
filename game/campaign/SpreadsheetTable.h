#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace Skarvelans
{

// The first worksheet of a spreadsheet XML file as a grid of text cells: the first row names the
// columns, every following row is one item keyed by its first cell. Mods merge their copies of the
// worksheet row by row; the loaders then read the cells through typed getters with defaults.
class SpreadsheetTable
{
public:
    using Row = std::vector<KW50::str>;

    // Fills the table from the file (a path starting with "assets/") and merges every active mod's copy,
    // lowest priority first. A base file that cannot be read leaves the table empty.
    void LoadWithMods(const KW50::str& fileName);
    // Reads one file into the table: as the base (defines the columns, appends every row) or as a mod
    // (merges its rows into the existing ones). False when the file cannot be used; rows merged before
    // a failure stay merged.
    bool MergeMod(const KW50::str& path, bool base);

    // The index of the first column of that name (exact), -1 when none.
    int32_t FindColumn(const KW50::str& name) const;
    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }

    // The cell's value; the default when the column is missing or the row lies outside the table.
    KW50::str GetString(int32_t row, const KW50::str& column, const KW50::str& defaultValue) const;
    int32_t GetInt(int32_t row, const KW50::str& column, int32_t defaultValue) const;
    float GetFloat(int32_t row, const KW50::str& column, float defaultValue) const;
    // True for "1" and for "true" and "yes" in any case; every other cell, also an empty one, is false.
    bool GetBool(int32_t row, const KW50::str& column, bool defaultValue) const;

    const Row& GetColumnNames() const { return m_columns; }
    const std::vector<Row>& GetRows() const { return m_rows; }

    // Where the cell's value was read, for messages about bad data: "row N of <file>", with the mod's
    // name when a mod's copy gave it ("row 4 of assets/mods/big/manufactures.xml, mod big"). Rows count
    // from the header as row 1; empty for a cell outside the table.
    KW50::str DescribeCell(int32_t row, const KW50::str& column) const;

private:
    // The file (an index into m_files) and the row of the file that a cell's value came from.
    struct CellOrigin
    {
        int32_t file = -1;
        int32_t line = 0;
    };
    using Origins = std::vector<CellOrigin>;

    // The cell, or null when the column is missing or the row lies outside the table.
    const KW50::str* FindCell(int32_t row, const KW50::str& column) const;
    bool ReadHeader(const TiXmlElement& header, bool base);
    Row ReadRow(const TiXmlElement& row, const KW50::str& path) const;
    // Merges one mod row read at the origin; false stops the file.
    bool MergeRow(Row row, CellOrigin origin);

    Row m_columns;
    std::vector<Row> m_rows;
    // Per row of m_rows, the origin of each of its cells; and the files read.
    std::vector<Origins> m_origins;
    std::vector<KW50::str> m_files;
};

} // namespace Skarvelans
