/*
 * Turns one worksheet of a spreadsheet XML file into a grid of text cells and lays the mods'
 * copies over it. LoadWithMods reads the base file first, because its header fixes the columns
 * that each mod's header must repeat; after that, every mod row adds, replaces, updates or removes
 * one item, found by its first cell. m_rows and m_origins run in parallel, row by row and cell by
 * cell, and an origin's file number points into m_files, so a change to one has to be made to the
 * other. The typed getters and DescribeCell share the same lookup by column name and row number.
 */
#include "game/campaign/SpreadsheetTable.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/campaign/ModList.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kWorksheet[] = "Worksheet";
constexpr char kTable[] = "Table";
constexpr char kRow[] = "Row";
constexpr char kCell[] = "Cell";
constexpr char kData[] = "Data";
constexpr char kCellIndex[] = "ss:Index";
// The widest worksheet a spreadsheet program writes. A cell index beyond it would only make a file
// (a mod, which is downloaded content) claim memory for columns that cannot exist.
constexpr int32_t kMaxColumnIndex = 16384;

// The text of the cell's "Data" child; empty without one.
str CellText(const TiXmlElement& cell)
{
    // Both a cell without a Data child and a Data child without text end up as an empty string, so
    // the merge can't tell them apart: either one means that the mod left the cell empty.
    const TiXmlElement* data = cell.FirstChildElement(kData);
    const char* text = data ? data->GetText() : nullptr;
    return str(text ? text : "");
}

bool HasEmptyValue(const SpreadsheetTable::Row& row)
{
    // The key in the first cell isn't counted. Skipping it needs a row of at least one cell, which
    // ReadRow's padding gives, since a header without cells is refused.
    return std::any_of(row.begin() + 1, row.end(), [](const str& cell) { return cell.IsEmpty(); });
}

} // namespace

void SpreadsheetTable::LoadWithMods(const str& fileName)
{
    // All four are emptied together, so that a second load doesn't mix old origins or file numbers
    // with new rows.
    m_columns.clear();
    m_rows.clear();
    m_origins.clear();
    m_files.clear();
    MergeMod(fileName, true);

    // The result of the base read isn't needed here: without base columns, each mod's header fails
    // the comparison in ReadHeader and the table stays empty.
    MergeModCopies(GetActiveMods(), fileName, "spreadsheet XML",
                   [this](const str& path) { return MergeMod(path, false); });
}

bool SpreadsheetTable::MergeMod(const str& path, bool base)
{
    TiXmlDocument document;
    if (!LoadXmlDocument(document, path))
        return false;
    // Each step down the tree passes a null on, so a file that lacks a workbook, worksheet, table
    // or row ends at the one test below. Only the first worksheet and its first table are looked
    // at.
    const TiXmlElement* workbook = document.FirstChildElement();
    const TiXmlElement* worksheet = workbook ? workbook->FirstChildElement(kWorksheet) : nullptr;
    const TiXmlElement* table = worksheet ? worksheet->FirstChildElement(kTable) : nullptr;
    const TiXmlElement* header = table ? table->FirstChildElement(kRow) : nullptr;
    if (!header || !header->FirstChildElement(kCell))
        return false;
    if (!ReadHeader(*header, base))
        return false;

    // The file is recorded only once its header is accepted, so a rejected file takes no number.
    // The base file gets 0 and the first accepted mod gets 1.
    m_files.push_back(path);
    CellOrigin origin{static_cast<int32_t>(m_files.size()) - 1, 1};
    for (const TiXmlElement* row = header->NextSiblingElement(kRow); row; row = row->NextSiblingElement(kRow))
    {
        ++origin.line;
        Row cells = ReadRow(*row, path);
        if (base)
        {
            // The origins are sized from the cells before the cells are moved away; after the
            // move, cells.size() could no longer be relied on.
            m_origins.emplace_back(cells.size(), origin);
            m_rows.push_back(std::move(cells));
        }
        else if (!MergeRow(std::move(cells), origin))
            return false;
    }
    return true;
}

bool SpreadsheetTable::ReadHeader(const TiXmlElement& header, bool base)
{
    Row names;
    for (const TiXmlElement* cell = header.FirstChildElement(kCell); cell;
         cell = cell->NextSiblingElement(kCell))
        names.push_back(CellText(*cell));
    if (base)
    {
        // The first cell is the key column, so a base without any column can't be used and the
        // load stops before it reads a row.
        m_columns.insert(m_columns.end(), names.begin(), names.end());
        return !m_columns.empty();
    }
    // The four-iterator form also compares the lengths, so a mod with a missing, extra or
    // reordered column is refused before any of its rows are merged.
    if (!std::equal(names.begin(), names.end(), m_columns.begin(), m_columns.end(), &SameText))
    {
        LogModError("Columns do not match.");
        return false;
    }
    return true;
}

SpreadsheetTable::Row SpreadsheetTable::ReadRow(const TiXmlElement& row, const str& path) const
{
    Row cells;
    // Counts columns from 1, as the cell index attribute does, and stays one ahead of the number
    // of cells stored.
    int32_t position = 1;
    for (const TiXmlElement* cell = row.FirstChildElement(kCell); cell;
         cell = cell->NextSiblingElement(kCell))
    {
        if (const char* indexText = cell->Attribute(kCellIndex))
        {
            // An index at or below the position is ignored, and so is one past the widest sheet.
            const int32_t index = TextToInt(indexText);
            if (index > kMaxColumnIndex)
                LogWrite(str::Format("Spreadsheet %s: cell index %d is out of range and ignored.",
                                     path.CStr(), index));
            else if (index > position)
            {
                // The file may leave out empty cells and give the next one an index. With one cell
                // read, position is 2; an index of 4 adds two empty cells, and the cell itself
                // then lands in column 4.
                cells.resize(cells.size() + static_cast<size_t>(index - position));
                position = index;
            }
        }
        cells.push_back(CellText(*cell));
        ++position;
    }
    // Short rows are padded but long ones aren't cut. This is what lets FindCell index any row
    // with any column of the header.
    if (cells.size() < m_columns.size())
        cells.resize(m_columns.size());
    return cells;
}

bool SpreadsheetTable::MergeRow(Row row, CellOrigin origin)
{
    // This refers into the row itself, so it's valid only until the row is moved from; the branch
    // for new items copies the text first because it logs after the move.
    const str& key = row.front();
    // Finds the first row with that key. Base rows are appended without a check for duplicates, so
    // a mod changes the first of several equal ones.
    auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&key](const Row& r) { return SameText(r.front(), key); });
    if (found == m_rows.end())
    {
        const bool hasEmpty = HasEmptyValue(row);
        const str keyText = key;
        m_origins.emplace_back(row.size(), origin);
        m_rows.push_back(std::move(row));
        if (hasEmpty)
            LogModError(str::Format("Adding new item %s which has empty column(s).", keyText.CStr()));
        else
            LogModInfo(str::Format("Adding new item %s .", keyText.CStr()));
        return true;
    }
    // Both rows are at least as wide as the header, so a difference means that one has extra
    // cells. Stopping here keeps the cell-by-cell update below within both rows.
    if (found->size() != row.size())
    {
        LogModError("Number of columns does not match.");
        return false;
    }

    // The number of empty values picks the action. For a row of a key and three values, 0 empty
    // replaces the item, 3 remove it, and 1 or 2 update just the filled cells. In a table with a
    // key column alone the count is 0, which replaces.
    const size_t empty = static_cast<size_t>(
        std::count_if(row.begin() + 1, row.end(), [](const str& cell) { return cell.IsEmpty(); }));
    Origins& origins = m_origins[static_cast<size_t>(found - m_rows.begin())];
    if (empty == 0)
    {
        LogModInfo(str::Format("Replacing item %s .", key.CStr()));
        origins.assign(row.size(), origin);
        *found = std::move(row);
    }
    else if (empty == row.size() - 1)
    {
        LogModInfo(str::Format("Removing item %s .", key.CStr()));
        // The origins go first, because their position is worked out from the iterator that
        // erasing the row makes invalid.
        m_origins.erase(m_origins.begin() + (found - m_rows.begin()));
        m_rows.erase(found);
    }
    else
    {
        LogModInfo(str::Format("Updating item %s .", key.CStr()));
        // A cell the mod leaves empty keeps the value, and the origin, it had.
        for (size_t i = 0; i < row.size(); ++i)
        {
            if (i > 0 && row[i].IsEmpty())
                row[i] = (*found)[i];
            else
                origins[i] = origin;
        }
        *found = std::move(row);
    }
    return true;
}

int32_t SpreadsheetTable::FindColumn(const str& name) const
{
    auto found =
        std::find_if(m_columns.begin(), m_columns.end(), [&name](const str& c) { return SameText(c, name); });
    return found == m_columns.end() ? -1 : static_cast<int32_t>(found - m_columns.begin());
}

const str* SpreadsheetTable::FindCell(int32_t row, const str& column) const
{
    // Row and column are both checked before indexing, so callers may pass a row number from
    // another source and get null back.
    const int32_t index = FindColumn(column);
    if (index < 0 || row < 0 || row >= GetRowCount())
        return nullptr;
    // Rows are padded to the header's width, so every column exists in every row.
    return &m_rows[static_cast<size_t>(row)][static_cast<size_t>(index)];
}

str SpreadsheetTable::DescribeCell(int32_t row, const str& column) const
{
    const int32_t index = FindColumn(column);
    if (index < 0 || row < 0 || row >= GetRowCount())
        return str();
    // Origins are as wide as their rows, so the column index that fits the row fits here as well.
    const CellOrigin& origin = m_origins[static_cast<size_t>(row)][static_cast<size_t>(index)];
    if (origin.file < 0 || static_cast<size_t>(origin.file) >= m_files.size())
        return str();
    const str& path = m_files[static_cast<size_t>(origin.file)];
    str text = str::Format("row %d of %s", origin.line, path.CStr());
    // A mod's copy lies at "assets/mods/<name>/...".
    const str modsFolder("assets/mods/");
    if (path.Substr(0, modsFolder.Length()) == modsFolder)
    {
        // For "assets/mods/big/manufactures.xml" the rest is "big/manufactures.xml", and the text
        // before its slash, "big", is the mod's name.
        const str rest = path.Substr(modsFolder.Length(), -1);
        const int32_t slash = rest.FindChar('/');
        text += str(", mod ") + (slash < 0 ? rest : rest.Substr(0, slash));
    }
    return text;
}

str SpreadsheetTable::GetString(int32_t row, const str& column, const str& defaultValue) const
{
    const str* cell = FindCell(row, column);
    return cell ? *cell : defaultValue;
}

int32_t SpreadsheetTable::GetInt(int32_t row, const str& column, int32_t defaultValue) const
{
    // The default stands in for a missing column or row, not for an empty cell: an empty cell
    // exists, so its text goes through the conversion. GetFloat does the same.
    const str* cell = FindCell(row, column);
    return cell ? TextToInt(cell->CStr()) : defaultValue;
}

float SpreadsheetTable::GetFloat(int32_t row, const str& column, float defaultValue) const
{
    const str* cell = FindCell(row, column);
    return cell ? TextToFloat(cell->CStr()) : defaultValue;
}

bool SpreadsheetTable::GetBool(int32_t row, const str& column, bool defaultValue) const
{
    const str* cell = FindCell(row, column);
    if (!cell)
        return defaultValue;
    // The comparison takes the whole text, so "1" with a space or "01" counts as false.
    return std::strcmp(cell->CStr(), "1") == 0 || EqualsIgnoringCase(cell->CStr(), "true") ||
           EqualsIgnoringCase(cell->CStr(), "yes");
}

} // namespace Skarvelans
