// A game frame of 1 000 tiled (nine-cell) pictures and 1 000 stretched pictures drawn through the window
// manager on the OpenGL back end, offscreen. Each iteration draws one frame and reads one pixel back, so
// the drawing is inside the timing. A second benchmark counts the heap allocations of the tiled pictures'
// own draws, which should be none. A third opens a screen of 300 scaling texts from its script with
// "autoscaleTexts" on, each label too long for its window, so that every text shrinks step by step and is
// laid out again at each step. The last four work on a list of 2 000 rows: adding text rows, sorting
// multi-column rows, one frame drawn with a hovered row, and wheeling from the top to the bottom.

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "platform/DeviceFramework.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{
std::atomic<uint64_t> g_allocations{0};
}

// Every heap allocation of this program is counted. The compiler cannot see that the replaced operator
// new below is the one that pairs with this free, hence the silenced warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kEachKind = 1000;
constexpr int32_t kPictureSide = 32;
constexpr int32_t kCellWidth = 40;
constexpr int32_t kCellHeight = 24;
constexpr int32_t kColumns = kScreenWidth / kCellWidth;
constexpr int kWarmUpFrames = 5;
constexpr char kPicture[] = "bench/frame.png";

// The engine with its window manager on a real OpenGL device of an offscreen window and, for the frame
// benchmarks, one page of 1 000 tiled and 1 000 stretched pictures of a 32 x 32 frame picture served from
// memory.
class WidgetFrame
{
public:
    bool Start()
    {
        if (!StartEngine() || !ServePicture())
            return false;
        auto* page = new TModalWindow;
        page->SetSize(kScreenWidth, kScreenHeight);
        m_manager->PushModal(page);
        for (int32_t i = 0; i < 2 * kEachKind; ++i)
        {
            const int32_t cell = i % (kColumns * (kScreenHeight / kCellHeight));
            TWindow* window = nullptr;
            if (i < kEachKind)
            {
                auto* tiled = new TiledImage;
                tiled->SetImage(kPicture, 4);
                tiled->GetTexture()->LoadNow();
                m_tiled.push_back(tiled);
                window = tiled;
            }
            else
            {
                auto* scaled = new NonUniformScaledImage;
                scaled->SetImage("bench/frame");
                scaled->GetTexture()->LoadNow();
                window = scaled;
            }
            window->SetPosition((cell % kColumns) * kCellWidth, (cell / kColumns) * kCellHeight);
            window->SetSize(kCellWidth - 4, kCellHeight - 4);
            page->AddChild(window, true);
        }
        return true;
    }
    // The engine with its window manager on a real OpenGL device of an offscreen window.
    bool StartEngine()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        EnginePreInit();
        TPlatformData* data = CreatePlatformData("bench", 0, true);
        if (!data)
            return false;
        m_facade = new TPlatform(data);
        LogInit(m_log.Path().c_str());
        TSettings::Set("gfxnull", "0");
        RegisterFrameworkCallbacks(data);
        m_facade->SetDisplayMode(kScreenWidth, kScreenHeight, false, false, 0);
        if (!m_facade->IsDeviceReady())
            return false;
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        m_manager = GetWindowManager();
        return m_manager != nullptr;
    }
    TWindowManager* Manager() const { return m_manager; }
    void Stop()
    {
        m_tiled.clear();
        delete m_facade;
        m_facade = nullptr;
        AddMemoryFile(kPicture, nullptr, 0);
        LogInit(nullptr);
    }

    // One frame and a one-pixel read-back.
    void Draw()
    {
        m_manager->Draw();
        TRenderer::GetDevice()->ReadPixels(TRect(0, 0, 1, 1), m_pixel);
    }
    // The tiled pictures' own draws, in 2D mode, without the rest of the frame.
    void DrawTiledOnly()
    {
        TRenderer* renderer = TRenderer::GetInstance();
        if (!renderer->BeginDraw())
            return;
        renderer->Begin2d();
        for (TiledImage* tiled : m_tiled)
            tiled->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
    }
    const std::vector<TiledImage*>& Tiled() const { return m_tiled; }

private:
    // A frame picture: a light rim 4 pixels wide round a dark middle.
    bool ServePicture()
    {
        std::vector<uint8_t> bgra;
        for (int32_t y = 0; y < kPictureSide; ++y)
            for (int32_t x = 0; x < kPictureSide; ++x)
            {
                const bool rim = x < 4 || y < 4 || x >= kPictureSide - 4 || y >= kPictureSide - 4;
                bgra.insert(bgra.end(),
                            {uint8_t(rim ? 200 : 60), uint8_t(rim ? 180 : 40), uint8_t(rim ? 160 : 20), 255});
            }
        const std::string path = m_files / "frame";
        std::ofstream(path).close();
        if (!SavePngImage(str(kProgramRoot) + path.c_str(), bgra.data(), kPictureSide, kPictureSide,
                          kPictureSide * 4))
            return false;
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        AddMemoryFile(kPicture, m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
        return true;
    }

    TempFolder m_home;
    TempFolder m_log;
    TempFolder m_files;
    std::string m_bytes;
    TPlatform* m_facade = nullptr;
    TWindowManager* m_manager = nullptr;
    std::vector<TiledImage*> m_tiled;
    std::vector<uint32_t> m_pixel;
};

void BM_WidgetFrame(benchmark::State& state)
{
    WidgetFrame frame;
    if (!frame.Start())
    {
        frame.Stop();
        state.SkipWithError("no OpenGL device for the engine");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame.Draw();
    for (auto _ : state)
        frame.Draw();
    state.counters["widgets"] = 2 * kEachKind;
    frame.Stop();
}

void BM_TiledDrawAllocations(benchmark::State& state)
{
    WidgetFrame frame;
    if (!frame.Start())
    {
        frame.Stop();
        state.SkipWithError("no OpenGL device for the engine");
        return;
    }
    frame.DrawTiledOnly();
    uint64_t allocations = 0;
    uint64_t draws = 0;
    for (auto _ : state)
    {
        TRenderer* renderer = TRenderer::GetInstance();
        if (!renderer->BeginDraw())
            break;
        renderer->Begin2d();
        const uint64_t before = g_allocations.load();
        for (TiledImage* tiled : frame.Tiled())
            tiled->Draw();
        allocations += g_allocations.load() - before;
        draws += frame.Tiled().size();
        renderer->End2d();
        renderer->EndDraw(true);
    }
    state.counters["allocations_per_tiled_draw"] = draws ? static_cast<double>(allocations) / draws : 0.0;
    frame.Stop();
}

constexpr int32_t kScreenLabels = 300;

// The script of a screen of scaling texts in a grid of 60 x 16 cells, each label about four times as wide as
// its cell at the starting size.
std::string LabelScreenScript()
{
    constexpr int32_t kLabelWidth = 60;
    constexpr int32_t kLabelHeight = 16;
    constexpr int32_t kLabelColumns = kScreenWidth / kLabelWidth;
    std::string script = "MakeDialog { name = 'labels', w = " + std::to_string(kScreenWidth) +
                         ", h = " + std::to_string(kScreenHeight) + ",\n";
    for (int32_t i = 0; i < kScreenLabels; ++i)
    {
        script += "ScalingText { x = " + std::to_string((i % kLabelColumns) * kLabelWidth) +
                  ", y = " + std::to_string((i / kLabelColumns) * kLabelHeight) +
                  ", w = " + std::to_string(kLabelWidth) + ", h = " + std::to_string(kLabelHeight) +
                  ", flags = 16, font = { '__DEFAULT', 16 }, label = '#Label " + std::to_string(i) +
                  " of the screen' },\n";
    }
    return script + "}";
}

void BM_OpenLabelScreen(benchmark::State& state)
{
    WidgetFrame frame;
    if (!frame.StartEngine())
    {
        frame.Stop();
        state.SkipWithError("no OpenGL device for the engine");
        return;
    }
    TWindowManager* manager = frame.Manager();
    RegisterGameWindowTypes(*manager);
    GameConfig& config = GetGameShell().config;
    const bool autoscale = config.autoscaleTexts;
    config.autoscaleTexts = true;
    const std::string script = LabelScreenScript();
    for (auto _ : state)
    {
        if (manager->GetScript()->DoLuaString(script.c_str()) != 0)
        {
            state.SkipWithError("the label screen did not open");
            break;
        }
        state.PauseTiming();
        manager->PopModal();
        manager->DestroyPending();
        state.ResumeTiming();
    }
    config.autoscaleTexts = autoscale;
    state.counters["labels"] = kScreenLabels;
    frame.Stop();
}

constexpr int32_t kListRows = 2000;
constexpr int32_t kListHeight = 600;

// A row that sorts by a number.
class NumberRow : public MultiColumnListItem
{
public:
    explicit NumberRow(int32_t number) : m_number(number) { SetSize(300, 18); }
    bool Compare(const MultiColumnListItem* other, int32_t) const override
    {
        return m_number < static_cast<const NumberRow*>(other)->m_number;
    }

private:
    int32_t m_number;
};

// A list of 600 pixels with its scroll bar and knob, opened from a description on the engine of the frame.
ListControl* OpenList(WidgetFrame& frame)
{
    if (!frame.StartEngine())
        return nullptr;
    TWindowManager* manager = frame.Manager();
    RegisterGameWindowTypes(*manager);
    const std::string script =
        "MakeDialog { name = 'list', w = 1024, h = 768, ListControl { name = 'rows', x = 10, y = 10, w = "
        "320, h = " +
        std::to_string(kListHeight) +
        ", font = { '__DEFAULT', 12, { 1, 1, 1, 1 } }, thcolor = { 1, 0, 0, 1 }, TiledImage { name = "
        "'scrollbar', x = "
        "308, y = 0, w = 12, h = " +
        std::to_string(kListHeight) +
        ", NonUniformScaledImage { name = 'scrollbarBtn', x = 2, y = 1, w = 8, h = 8 } } } }";
    if (manager->GetScript()->DoLuaString(script.c_str()) != 0)
        return nullptr;
    return CastToListControl(manager->GetTopModal()->FindChild("rows", TWindow::kUnlimitedDepth));
}

// The list, or null with the engine stopped and the benchmark skipped.
ListControl* OpenListOrSkip(WidgetFrame& frame, benchmark::State& state)
{
    ListControl* list = OpenList(frame);
    if (!list)
    {
        frame.Stop();
        state.SkipWithError("no list");
    }
    return list;
}

void AddTextRows(ListControl& list)
{
    for (int32_t i = 0; i < kListRows; ++i)
        list.AddItem(-1, str::Format("Row %d", i), str::Format("row%d", i), false, false, true, nullptr,
                     false, -1);
}

void BM_ListAddRows(benchmark::State& state)
{
    WidgetFrame frame;
    ListControl* list = OpenListOrSkip(frame, state);
    if (!list)
        return;
    for (auto _ : state)
    {
        AddTextRows(*list);
        state.PauseTiming();
        list->Clear();
        frame.Manager()->DestroyPending();
        state.ResumeTiming();
    }
    state.counters["rows"] = kListRows;
    frame.Stop();
}

void BM_ListSortRows(benchmark::State& state)
{
    WidgetFrame frame;
    ListControl* list = OpenListOrSkip(frame, state);
    if (!list)
        return;
    for (int32_t i = 0; i < kListRows; ++i)
        list->AddChild(new NumberRow((i * 7919) % kListRows), true);
    bool ascending = true;
    for (auto _ : state)
    {
        list->SortItems(0, ascending);
        ascending = !ascending;
    }
    state.counters["rows"] = kListRows;
    frame.Stop();
}

void BM_ListFrameWithHoveredRow(benchmark::State& state)
{
    WidgetFrame frame;
    ListControl* list = OpenListOrSkip(frame, state);
    if (!list)
        return;
    AddTextRows(*list);
    list->SelectItem("row3");
    GameShell& shell = GetGameShell();
    shell.mousePositionX = 100;
    shell.mousePositionY = 60;
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame.Draw();
    for (auto _ : state)
        frame.Draw();
    shell.mousePositionX = 0;
    shell.mousePositionY = 0;
    state.counters["rows"] = kListRows;
    frame.Stop();
}

void BM_ListWheelTopToBottom(benchmark::State& state)
{
    WidgetFrame frame;
    ListControl* list = OpenListOrSkip(frame, state);
    if (!list)
        return;
    AddTextRows(*list);
    int64_t steps = 0;
    for (auto _ : state)
    {
        while (list->GetOffset() > kListHeight - list->GetExtent())
        {
            list->OnMouseEvent(TPoint(100, 100), kButtonWheelBackward);
            ++steps;
        }
        state.PauseTiming();
        list->ScrollBy(-kListHeight);
        state.ResumeTiming();
    }
    state.counters["wheel_steps"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    frame.Stop();
}

} // namespace

BENCHMARK(BM_ListAddRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSortRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFrameWithHoveredRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWheelTopToBottom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLabelScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledDrawAllocations)->Unit(benchmark::kMillisecond);
