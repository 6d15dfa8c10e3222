/*
 * Times rich text on a null graphics device in three ways: layout alone, drawing alone, and both
 * in one frame. Each benchmark starts the renderer, builds one text graphic from the same
 * generated markup, loops over it, then releases the graphic before stopping the renderer. The
 * renderer, its settings and the font cache are global, so every start needs its matching stop
 * before the next benchmark runs.
 */
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TFontCache.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "platform/NullGraphicsDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace KW50;

namespace
{

// StartNullRenderer repeats both sizes as the strings "640" and "480", so a change here has to be
// made there as well.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kFontSize = 12;
// A screenful of text: this many visible characters.
constexpr size_t kScreenCharacters = 2000;

// Paragraphs of words with the usual markup: bold and italic words, a coloured and sized font, links,
// an outline and explicit breaks, until the visible text has kScreenCharacters characters.
std::string ScreenOfMarkup()
{
    const char* const words[] = {"interceptor", "launched",  "from",    "the",    "northern", "base",
                                 "toward",      "contact",   "over",    "the",    "sea",      "while",
                                 "research",    "continues", "on",      "alloys", "and",      "the",
                                 "engineers",   "report",    "progress"};
    std::string text;
    size_t visible = 0;
    // The 21 words and the 23-step markup cycle share no factor, so the tags move over different
    // words: i = 3 makes "the" bold, i = 26 makes "base" bold.
    for (size_t i = 0; visible < kScreenCharacters; ++i)
    {
        std::string word = words[i % std::size(words)];
        // Each word counts its separator as one character, and visible is below the limit here, so
        // the new length cannot drop below zero. At 1995 an 11-letter word would be cut to 4,
        // ending at exactly 2000.
        if (visible + word.size() + 1 > kScreenCharacters)
            word.resize(kScreenCharacters - visible - 1);
        switch (i % 23)
        {
        case 3:
            text += "<b>" + word + "</b>";
            break;
        case 7:
            text += "<i>" + word + "</i>";
            break;
        case 11:
            text += "<font size=\"16\" color=\"#ffd040\">" + word + "</font>";
            break;
        case 15:
            text += "<a id=\"w" + std::to_string(i) + "\" color=\"#40a0ff\">" + word + "</a>";
            break;
        case 19:
            text += "<outline color=\"#000000\" size=\"1\">" + word + "</outline>";
            break;
        default:
            text += word;
            break;
        }
        visible += word.size() + 1;
        text += (i % 97 == 96) ? "<br>" : " ";
    }
    return text;
}

// The renderer on the recording null device, drawing into a 640 x 480 back buffer.
void StartNullRenderer()
{
    TSettings::Clear();
    TSettings::Set("gfxnull", "1");
    TSettings::Set("virtualvram", "54525952");
    TRenderer* renderer = TRenderer::GetInstance();
    RendererImpl* device = TRenderer::GetDevice();
    // The static_cast is unchecked and relies on the device being the null one, so the settings
    // are written before the renderer is first fetched.
    static_cast<TNullGraphicsDevice*>(device->GetGraphicsDevice())
        ->SetBackBufferSize(kScreenWidth, kScreenHeight);
    device->SetTargetSize(kScreenWidth, kScreenHeight);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", "640");
    renderer->SetOption("height", "480");
}

void StopNullRenderer()
{
    TMwMiniVecDraw::DeleteInstance();
    TFontCache::DeleteAll();
    TRenderer::Destroy();
    TSettings::Clear();
}

std::unique_ptr<TTextGraphic> MakeScreenText(const std::string& text)
{
    return TTextGraphic::Create(text.c_str(), kScreenWidth, kScreenHeight, 0, str(), kFontSize,
                                TColor(1.0f, 1.0f, 1.0f, 1.0f));
}

void DrawFrame(TTextGraphic& graphic)
{
    TRenderer* renderer = TRenderer::GetInstance();
    // Returning before Begin2d keeps the begin and end calls paired when no frame could be
    // started.
    if (!renderer->BeginDraw())
        return;
    renderer->Begin2d();
    graphic.Draw(TVec2(0.0f, 0.0f), kScreenHeight, 1.0f, 1.0f, nullptr);
    renderer->End2d();
    renderer->EndDraw(true);
}

// Laying out a screenful of markup text from scratch.
void BM_MarkupLayout(benchmark::State& state)
{
    StartNullRenderer();
    // The two texts differ by a final full stop. The graphic starts with the second and the loop
    // with the first, so SetText is never handed the text it was given last.
    const std::string texts[2] = {ScreenOfMarkup(), ScreenOfMarkup() + "."};
    auto graphic = MakeScreenText(texts[1]);
    size_t next = 0;
    for (auto _ : state)
    {
        graphic->SetText(texts[next].c_str());
        next ^= 1;
        benchmark::DoNotOptimize(graphic->GetLineCount());
    }
    state.counters["lines"] = graphic->GetLineCount();
    // Throughput is in visible characters; the bytes of the tags are not counted.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kScreenCharacters));
    // Left to the end of the scope, the graphic would be destroyed after the renderer and font
    // cache are gone.
    graphic.reset();
    StopNullRenderer();
}

// Drawing the laid-out screenful in a frame: glyph shapes replay from the span cache.
void BM_MarkupDraw(benchmark::State& state)
{
    StartNullRenderer();
    auto graphic = MakeScreenText(ScreenOfMarkup());
    // One frame is drawn ahead of the loop, so work done only on the first draw stays out of the
    // timing.
    DrawFrame(*graphic);
    for (auto _ : state)
        DrawFrame(*graphic);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kScreenCharacters));
    graphic.reset();
    StopNullRenderer();
}

// A frame whose text changed: layout and drawing together.
void BM_MarkupLayoutAndDraw(benchmark::State& state)
{
    StartNullRenderer();
    const std::string texts[2] = {ScreenOfMarkup(), ScreenOfMarkup() + "."};
    auto graphic = MakeScreenText(texts[1]);
    DrawFrame(*graphic);
    size_t next = 0;
    for (auto _ : state)
    {
        graphic->SetText(texts[next].c_str());
        next ^= 1;
        // Drawing inside the loop makes each iteration pay for the new text's layout and its frame
        // together.
        DrawFrame(*graphic);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kScreenCharacters));
    graphic.reset();
    StopNullRenderer();
}

} // namespace

BENCHMARK(BM_MarkupLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkupDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkupLayoutAndDraw)->Unit(benchmark::kMicrosecond);
