#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowStyle.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/support/RectText.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{

// A rectangle as "left,top,right,bottom", for comparisons that print readably.
// Widgets made from Lua descriptions as the window factory makes them (attached to the parent, then
// both initialisation phases), with data files served from memory through the file layer.
class WidgetTest : public WindowSystemTest
{
protected:
    // The engine goes first: its loader thread may still be reading one of the files.
    void TearDown() override
    {
        WindowSystemTest::TearDown();
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        m_files.clear();
    }

    TWindowScript* Script() const { return m_manager->GetScript(); }

    // Runs Lua text in the window system's state.
    void Lua(const std::string& text) { ASSERT_EQ(Script()->DoLuaString(text.c_str()), 0) << text; }

    // Attaches the window to the parent and initialises it from the description (a Lua table
    // constructor); answers the window.
    template <class Window>
    Window* Build(TWindow* parent, Window* window, const std::string& description)
    {
        if (parent)
            parent->AddChild(window, true);
        Lua("gTestDescription = " + description);
        std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gTestDescription"));
        EXPECT_NE(table, nullptr) << description;
        TWindowStyle style(table.get());
        window->SetFlags(window->GetFlags() | TWindow::kFlagInitPending | TWindow::kFlagPostInitPending);
        window->Init(style);
        window->PostChildrenInit(style);
        return window;
    }

    // Serves the bytes under the virtual name; every block stays alive until the test ends, also when
    // the name is given other bytes, since the loader may still be reading the earlier ones.
    void AddFile(const std::string& name, std::string bytes)
    {
        const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
        AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
    }

    // Serves a picture of the size whose pixels (0xAARRGGBB) the function gives: a PNG, which always
    // carries an alpha channel, or for a name ending in ".jpg" a JPEG, which never does.
    void AddPicture(const std::string& name, int32_t width, int32_t height,
                    const std::function<uint32_t(int32_t, int32_t)>& pixel)
    {
        constexpr float kJpegQuality = 0.95f;
        const bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        // The image writers take the engine's pixel order: blue, green, red, alpha.
        std::vector<uint8_t> bgra;
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                const uint32_t p = pixel(x, y);
                bgra.insert(bgra.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
            }
        }
        // The writer goes through the file layer, which writes only over a file that exists.
        const std::string path = m_pictures / ("picture" + std::to_string(m_files.size()));
        std::ofstream(path).close();
        const str target = str(kProgramRoot) + path.c_str();
        ASSERT_TRUE(jpeg ? SaveJpegImage(target, kJpegQuality, width, height, width * 4, bgra.data())
                         : SavePngImage(target, bgra.data(), width, height, width * 4));
        AddFile(name, ReadWholeFile(path).value_or(""));
    }

    // Draws the windows and reads the screen's top-left width x height pixels back as 0xRRGGBB, row by
    // row from the top.
    std::vector<uint32_t> DrawAndReadScreen(int32_t width, int32_t height)
    {
        m_manager->Draw();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, width, height), pixels));
        for (uint32_t& pixel : pixels)
            pixel &= 0x00FFFFFFu;
        return pixels;
    }

    // The window of the name anywhere in the top modal window; null when there is none.
    TWindow* FindInTopModal(const char* name) const
    {
        TModalWindow* top = m_manager->GetTopModal();
        return top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    }
    // The middle of a window on the screen.
    static TPoint MiddleOf(const TWindow& window)
    {
        const TRect rect = window.GetScreenRectCopy();
        return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    TempFolder m_pictures;
    std::list<std::pair<std::string, std::string>> m_files;
};

} // namespace KW50
