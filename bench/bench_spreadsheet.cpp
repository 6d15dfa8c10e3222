#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SpreadsheetTable.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int kBaseRows = 2000;
constexpr int kColumns = 12;
// Each mod touches this many rows: a quarter replaced, a quarter updated in one column, a quarter
// removed and a quarter new.
constexpr int kModRows = 400;

std::string Cell(const std::string& text)
{
    return text.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

std::string Header()
{
    std::string row = "<Row>" + Cell("name");
    for (int c = 1; c < kColumns; ++c)
        row += Cell("column" + std::to_string(c));
    return row + "</Row>\n";
}

// A row of the item; "" values leave all but one column empty, "-" all of them.
std::string ItemRow(const std::string& key, const std::string& values)
{
    std::string row = "<Row>" + Cell(key);
    for (int c = 1; c < kColumns; ++c)
    {
        if (values == "-" || (values.empty() && c != 3))
            row += Cell("");
        else
            row += Cell(std::to_string(c * 7) + "." + std::to_string(key.size()));
    }
    return row + "</Row>\n";
}

std::string Workbook(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet ss:Name=\"Items\"><Table>\n" +
           Header() + rows + "</Table></Worksheet></Workbook>\n";
}

// A scratch assets folder with the base worksheet and two mods, made the current folder.
class SpreadsheetWorld
{
public:
    SpreadsheetWorld()
    {
        std::string base;
        for (int r = 0; r < kBaseRows; ++r)
            base += ItemRow("item." + std::to_string(r), "x");
        m_root.Write("assets/items.xml", Workbook(base));
        for (int mod = 0; mod < 2; ++mod)
        {
            std::string rows;
            for (int i = 0; i < kModRows; ++i)
            {
                const int target = (i * 5 + mod * 997) % kBaseRows;
                const std::string key = "item." + std::to_string(target);
                switch (i % 4)
                {
                case 0:
                    rows += ItemRow(key, "x");
                    break;
                case 1:
                    rows += ItemRow(key, "");
                    break;
                case 2:
                    rows += ItemRow(key, "-");
                    break;
                default:
                    rows += ItemRow("new." + std::to_string(mod) + "." + std::to_string(i), "x");
                    break;
                }
            }
            m_root.Write("assets/mods/mod" + std::to_string(mod) + "/items.xml", Workbook(rows));
        }
        m_current = std::make_unique<ScopedCurrentFolder>(m_root.Path());
        LogInit(nullptr);
        ClearFileTable();
        InitFileTable();
        GetActiveMods() = {"mods/mod0/", "mods/mod1/"};
    }
    ~SpreadsheetWorld()
    {
        GetActiveMods().clear();
        ClearFileTable();
    }

private:
    TempFolder m_root;
    std::unique_ptr<ScopedCurrentFolder> m_current;
};

// Start-up time is the player's wait: every worksheet table is read like this at start.
void BM_LoadWorksheetWithTwoMods(benchmark::State& state)
{
    SpreadsheetWorld world;
    int32_t rows = 0;
    for (auto _ : state)
    {
        SpreadsheetTable table;
        table.LoadWithMods("assets/items.xml");
        rows = table.GetRowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_LoadWorksheetWithTwoMods)->Unit(benchmark::kMillisecond);
