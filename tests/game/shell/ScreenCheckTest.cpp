// The screen check: the game on its bundled data opens each of its screens and dialogs at the usual window
// sizes, and every text a person would read is checked from its laid-out lines: its string resolved, it
// fits its box (or its widget shrank or wrapped it), no other text of the same window lies on it, no picture
// drawn after it hides it, and it stands out from what is drawn behind it; every shown button's face covers
// its rectangle and its caption lies inside it. The campaign's base has its squad, some stock and, for the
// second look at the vehicle tab, a vehicle. A table of screen x size -> problems is printed, and at
// 1280 x 800 a picture of each screen is written to "screens/" in the build folder for a person to look
// through.
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTextLine.h"
#include "engine/render/TTextRun.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/MainMenu.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/DeadSoldierInfo.h"
#include "game/geoscape/RoleEdit.h"
#include "game/model/Airplane.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Vehicle.h"
#include "game/model/Research.h"
#include "game/model/Manufacture.h"
#include "game/shell/ArePicturesIn.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/shell/NotifyFlightEvents.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace ScreenCheckTestFile
{
namespace
{

using namespace KW50;

// The tests' working folder at start: the top of the build folder, where the assets link lies.
const std::filesystem::path kBuildFolder = std::filesystem::current_path();
constexpr auto kLoadTimeout = std::chrono::seconds(120);
// A screen that has not opened after this many frames (and at least kPatience) is reported as such.
constexpr int kOpenFrames = 20;
constexpr auto kPatience = std::chrono::seconds(20);
// Frames an open screen is given for its pictures to arrive from the loader, and the time at least: on a
// busy machine the loader may need more than those frames.
constexpr int kPictureFrames = 30;
constexpr auto kPicturePatience = std::chrono::seconds(5);
// Frames drawn on a screen before its texts are read: widgets that lay out over a frame settle.
constexpr int kSettleFrames = 1;
// Text must stand out from its background at least this much (the contrast ratio of the two colours'
// relative luminances).
constexpr double kMinContrast = 3.0;
// Pixels by which a text may reach past its box (anti-aliased edges, rounding of the layout).
constexpr int32_t kSlack = 2;
constexpr int32_t kPictureWidth = 1280;
constexpr int32_t kPictureHeight = 800;
// Kinds of item the check's base holds some of.
constexpr int32_t kStockedItems = 8;

// --- reading the laid-out texts ---

struct ShownText
{
    const TText* window = nullptr;
    std::string name;
    std::string text;
    // Screen rectangles: the box the lines cover, and the part of the screen the window's containers leave.
    TRect drawn;
    TRect visible;
    const TModalWindow* modal = nullptr;
    // Inside a list, whose rows scroll out of its view.
    bool inList = false;
    std::vector<TColor> colours;
    std::vector<TColor> outlines;
};

bool CarriesShownBits(const TWindow& window)
{
    return (window.GetFlags() & TWindow::kFlagShownBits) == TWindow::kFlagShownBits;
}

bool IsEmpty(const TRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

bool Contains(const TRect& outer, const TRect& inner, int32_t slack)
{
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack &&
           inner.right <= outer.right + slack && inner.bottom <= outer.bottom + slack;
}

TRect Overlap(const TRect& a, const TRect& b)
{
    return TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The modal windows shown, bottom up, each with the screen rectangles of its shown direct children: what it
// covers of the layers beneath it.
struct Layer
{
    const TModalWindow* modal = nullptr;
    std::vector<TRect> covers;
};

// The texts drawn under the window, the window itself included, front to back as the tree holds them, and
// the modal layers they lie in.
void CollectTexts(const TWindow& window, const TModalWindow* modal, bool inList, std::vector<ShownText>& out,
                  std::vector<Layer>& layers)
{
    if (!CarriesShownBits(window))
        return;
    if (window.GetFlags() & TWindow::kFlagModal)
    {
        modal = static_cast<const TModalWindow*>(&window);
        Layer layer{modal, {}};
        for (const TWindow* child : window.GetChildren())
            if (child && CarriesShownBits(*child) && !(child->GetFlags() & TWindow::kFlagModal))
                layer.covers.push_back(child->GetScreenRectCopy());
        layers.push_back(layer);
    }
    inList = inList || window.IsKindOf(ListControl::GetCreateFn());
    if (window.IsKindOf(TText::GetCreateFn()))
    {
        const auto& text = static_cast<const TText&>(window);
        const TTextGraphic* graphic = text.GetGraphic();
        if (graphic && !Trimmed(graphic->GetText().CStr()).empty())
        {
            ShownText shown;
            shown.window = &text;
            shown.name = window.GetName().CStr();
            shown.text = graphic->GetText().CStr();
            TRect box;
            graphic->MeasureText(box, text.GetDrawScale());
            const TRect screen = window.GetScreenRectCopy();
            shown.drawn = TRect(screen.left + box.left, screen.top + box.top, screen.left + box.right,
                                screen.top + box.bottom);
            window.GetVisibleRect(shown.visible);
            shown.modal = modal;
            shown.inList = inList;
            for (const auto& line : graphic->GetLines())
                for (const TTextRun& run : line->runs)
                {
                    // A run that holds no character (where a markup tag opens or closes) draws nothing.
                    if (run.last != TTextRun::kOpen && run.last < run.first)
                        continue;
                    shown.colours.push_back(run.colour);
                    shown.outlines.push_back(run.outlineSize > 0.0f ? run.outlineColour : TColor(0, 0, 0, 0));
                }
            // Lines that reach below the window are not drawn: the text must fit its own window's height.
            shown.visible.bottom = std::min(shown.visible.bottom, screen.bottom);
            if (!shown.colours.empty())
                out.push_back(shown);
        }
    }
    for (const TWindow* child : window.GetChildren())
        if (child)
            CollectTexts(*child, modal, inList, out, layers);
}

// The texts a person can see: those that no window of a layer above their own lies on.
std::vector<ShownText> Uncovered(const std::vector<ShownText>& texts, const std::vector<Layer>& layers)
{
    std::vector<ShownText> seen;
    for (const ShownText& t : texts)
    {
        bool covered = false;
        bool above = false;
        for (const Layer& layer : layers)
        {
            if (above)
                for (const TRect& cover : layer.covers)
                    covered = covered || !IsEmpty(Overlap(cover, t.drawn));
            above = above || layer.modal == t.modal;
        }
        if (!covered)
            seen.push_back(t);
    }
    return seen;
}

// Every text window under the window draws at the opacity. The windows are found anew each time: a screen
// may have made new ones, or let old ones go, since the last frame.
void SetTextOpacity(TWindow& window, float opacity)
{
    if (window.IsKindOf(TText::GetCreateFn()))
        static_cast<TText&>(window).SetDrawFactor(opacity);
    for (TWindow* child : window.GetChildren())
        if (child)
            SetTextOpacity(*child, opacity);
}

bool IsAncestor(const TWindow* ancestor, const TWindow* window)
{
    for (const TWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

// The layout problems of one screen's texts: strings that did not resolve, texts cut by their box or their
// containers or the screen's edge, and texts of one window lying on each other.
std::vector<std::string> LayoutProblems(const std::vector<ShownText>& texts, const TRect& screen)
{
    static const std::regex kUnreplaced("%[0-9]");
    std::vector<std::string> problems;
    for (const ShownText& t : texts)
    {
        const std::string what = t.name + " \"" + t.text.substr(0, 40) + "\"";
        if (t.text.find("#####") != std::string::npos)
            problems.push_back(what + ": missing string");
        if (std::regex_search(t.text, kUnreplaced))
            problems.push_back(what + ": unreplaced argument");
        // A row scrolled out of its list's view, or a text its containers leave no room at all (a map
        // marker off the part of the map shown): nothing of it is drawn.
        if (IsEmpty(Overlap(t.drawn, t.visible)))
            continue;
        if (!t.inList && !Contains(t.visible, t.drawn, kSlack))
            problems.push_back(what + ": cut (text " + std::to_string(t.drawn.right - t.drawn.left) + "x" +
                               std::to_string(t.drawn.bottom - t.drawn.top) + ", room " +
                               std::to_string(t.visible.right - t.visible.left) + "x" +
                               std::to_string(t.visible.bottom - t.visible.top) + ")");
        else if (!Contains(screen, t.drawn, kSlack))
            problems.push_back(what + ": off the screen");
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            const ShownText& a = texts[i];
            const ShownText& b = texts[j];
            if (a.modal != b.modal || IsAncestor(a.window, b.window) || IsAncestor(b.window, a.window))
                continue;
            const TRect common = Overlap(Overlap(a.drawn, a.visible), Overlap(b.drawn, b.visible));
            if (common.right - common.left > kSlack && common.bottom - common.top > kSlack)
                problems.push_back(a.name + " \"" + a.text.substr(0, 24) + "\" overlaps " + b.name + " \"" +
                                   b.text.substr(0, 24) + "\"");
        }
    return problems;
}

// --- reading the buttons ---

// The screen rectangle a picture window draws its picture over, from the window's own picture and
// placement; nothing for a window without a picture, or with the see-through one that press areas over a
// picture drawn elsewhere carry.
std::optional<TRect> PictureRect(const TWindow& window)
{
    const auto drawn = [](const std::shared_ptr<TTexture>& texture) {
        return texture && texture->GetName().Find(str("uitextures/transparent")) < 0;
    };
    const TRect screen = window.GetScreenRectCopy();
    if (window.IsKindOf(TImage::GetCreateFn()))
    {
        // An engine image draws its picture at the picture's own size and scale, whatever its window's.
        const auto& image = static_cast<const TImage&>(window);
        const std::shared_ptr<TTexture>& texture = image.GetImageTexture();
        if (!drawn(texture))
            return std::nullopt;
        auto width = static_cast<int32_t>(std::lround(texture->GetWidth() * image.GetScale()));
        auto height = static_cast<int32_t>(std::lround(texture->GetHeight() * image.GetScale()));
        if (image.IsRotated())
            std::swap(width, height);
        return TRect(screen.left, screen.top, screen.left + width, screen.top + height);
    }
    // The game's scaled and tiled pictures stretch over their whole window.
    if (window.IsKindOf(NonUniformScaledImage::GetCreateFn()))
        return drawn(static_cast<const NonUniformScaledImage&>(window).GetTexture()) ? std::optional(screen)
                                                                                    : std::nullopt;
    if (window.IsKindOf(TiledImage::GetCreateFn()))
        return drawn(static_cast<const TiledImage&>(window).GetTexture()) ? std::optional(screen) : std::nullopt;
    return std::nullopt;
}

// The texts under the window, the window itself included, with the screen rectangles of their lines.
void CollectCaptions(const TWindow& window, std::vector<std::pair<std::string, TRect>>& out)
{
    if (!CarriesShownBits(window))
        return;
    if (window.IsKindOf(TText::GetCreateFn()))
    {
        const auto& text = static_cast<const TText&>(window);
        const TTextGraphic* graphic = text.GetGraphic();
        if (graphic && !Trimmed(graphic->GetText().CStr()).empty())
        {
            TRect box;
            graphic->MeasureText(box, text.GetDrawScale());
            const TRect screen = window.GetScreenRectCopy();
            out.emplace_back(graphic->GetText().CStr(), TRect(screen.left + box.left, screen.top + box.top,
                                                              screen.left + box.right, screen.top + box.bottom));
        }
    }
    for (const TWindow* child : window.GetChildren())
        if (child)
            CollectCaptions(*child, out);
}

std::string SizeOf(const TRect& r)
{
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The problems of the shown buttons under the window: a face (the picture of the state shown, the
// button's "image" child) that leaves part of the button bare, a caption with no face under it, and a
// caption that reaches out of its button. A button with neither face nor caption is a press area over
// pictures drawn by other windows. Buttons of a layer that a layer above covers, and list rows scrolled
// out of view, are not seen and not checked.
void ButtonProblems(const TWindow& window, const std::vector<Layer>& layers, const TModalWindow* modal,
                    std::vector<std::string>& problems)
{
    if (!CarriesShownBits(window))
        return;
    if (window.GetFlags() & TWindow::kFlagModal)
        modal = static_cast<const TModalWindow*>(&window);
    if (window.IsKindOf(TButton::GetCreateFn()))
    {
        TRect rect = window.GetScreenRectCopy();
        TRect visible;
        window.GetVisibleRect(visible);
        bool covered = false;
        bool above = false;
        for (const Layer& layer : layers)
        {
            if (above)
                for (const TRect& cover : layer.covers)
                    covered = covered || !IsEmpty(Overlap(cover, rect));
            above = above || layer.modal == modal;
        }
        if (!covered && !IsEmpty(Overlap(rect, visible)) && !IsEmpty(rect))
        {
            std::optional<TRect> face;
            for (const TWindow* child : window.GetChildren())
            {
                if (!child || !CarriesShownBits(*child) || !StartsWith(child->GetName(), "image"))
                    continue;
                if (const std::optional<TRect> picture = PictureRect(*child))
                    face = face ? TRect(std::min(face->left, picture->left), std::min(face->top, picture->top),
                                        std::max(face->right, picture->right),
                                        std::max(face->bottom, picture->bottom))
                                : *picture;
            }
            std::vector<std::pair<std::string, TRect>> captions;
            for (const TWindow* child : window.GetChildren())
                if (child)
                    CollectCaptions(*child, captions);
            const std::string what = std::string(window.GetName().CStr()) + " (button " + SizeOf(rect) + ")";
            if (face && !Contains(*face, rect, kSlack))
                problems.push_back(what + ": face " + SizeOf(*face) + " leaves the button bare");
            if (!face && !captions.empty())
                problems.push_back(what + ": caption \"" + captions.front().first.substr(0, 24) + "\" has no face");
            for (const auto& [caption, drawn] : captions)
                if (!Contains(rect, drawn, kSlack))
                    problems.push_back(what + ": caption \"" + caption.substr(0, 24) + "\" (" + SizeOf(drawn) +
                                       ") reaches out of it");
        }
    }
    for (const TWindow* child : window.GetChildren())
        if (child)
            ButtonProblems(*child, layers, modal, problems);
}

// --- texts that a picture drawn after them hides ---

// The shown windows under the window in the order they are drawn: a window before its children, the
// children from the back of the list to its front. Modal windows draw in layers of their own.
void DrawOrder(const TWindow& window, std::vector<const TWindow*>& out)
{
    if (!CarriesShownBits(window))
        return;
    out.push_back(&window);
    const auto& children = window.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && !((*it)->GetFlags() & TWindow::kFlagModal))
            DrawOrder(**it, out);
}

// The part of the screen a window's picture covers where it is drawn, when it is drawn at all and not
// faded out (a tint of little opacity marks a place that only shows through).
std::optional<TRect> CoveringPicture(const TWindow& window)
{
    constexpr float kFaint = 0.5f;
    if (window.IsKindOf(NonUniformScaledImage::GetCreateFn()) &&
        static_cast<const NonUniformScaledImage&>(window).GetTint().a < kFaint)
        return std::nullopt;
    if (window.IsKindOf(TiledImage::GetCreateFn()) && static_cast<const TiledImage&>(window).GetTint().a < kFaint)
        return std::nullopt;
    const std::optional<TRect> picture = PictureRect(window);
    if (!picture)
        return std::nullopt;
    TRect visible;
    window.GetVisibleRect(visible);
    const TRect shown = Overlap(*picture, visible);
    return IsEmpty(shown) ? std::nullopt : std::optional(shown);
}

// The window of the layer (a modal window, or the screen) that holds the window: the screen or dialog
// the window is part of.
const TWindow* Outermost(const TWindow& window, const TModalWindow* modal)
{
    const TWindow* root = modal ? static_cast<const TWindow*>(modal) : GetWindowManager()->GetScreenWindow();
    const TWindow* outermost = &window;
    while (outermost->GetParent() && outermost->GetParent() != root)
        outermost = outermost->GetParent();
    return outermost;
}

// Texts of a layer that a picture of the same layer, drawn after them, lies on: the person sees the
// picture, not the text.
std::vector<std::string> HiddenTexts(const std::vector<ShownText>& texts, const std::vector<Layer>& layers)
{
    std::vector<std::string> problems;
    std::map<const TModalWindow*, std::vector<const TWindow*>> orders;
    DrawOrder(*GetWindowManager()->GetScreenWindow(), orders[nullptr]);
    for (const Layer& layer : layers)
    {
        std::vector<const TWindow*>& order = orders[layer.modal];
        order.clear();
        DrawOrder(*layer.modal, order);
    }
    for (const ShownText& t : texts)
    {
        const auto found = orders.find(t.modal);
        if (found == orders.end())
            continue;
        const std::vector<const TWindow*>& order = found->second;
        const auto at = std::find(order.begin(), order.end(), t.window);
        if (at == order.end())
            continue;
        const TRect seen = Overlap(t.drawn, t.visible);
        if (IsEmpty(seen))
            continue;
        for (auto later = at + 1; later != order.end(); ++later)
        {
            if (IsAncestor(t.window, *later))
                continue;
            const std::optional<TRect> picture = CoveringPicture(**later);
            if (!picture)
                continue;
            // A screen laid over another (the battle's kit over its display) hides the texts beneath on
            // purpose: its picture covers the whole window the text belongs to.
            if (Contains(*picture, Outermost(*t.window, t.modal)->GetScreenRectCopy(), kSlack))
                break;
            const TRect common = Overlap(*picture, seen);
            if (common.right - common.left > kSlack && common.bottom - common.top > kSlack)
            {
                problems.push_back(t.name + " \"" + t.text.substr(0, 24) + "\" lies under the picture of " +
                                   std::string((*later)->GetName().CStr()));
                break;
            }
        }
    }
    return problems;
}

double Channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(double r, double g, double b)
{
    return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Frame
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

bool ReadFrame(Frame& frame)
{
    const TRect screen = GetWindowManager()->GetRootRect();
    frame.width = screen.right - screen.left;
    frame.height = screen.bottom - screen.top;
    return TRenderer::GetDevice()->ReadPixels(TRect(0, 0, frame.width, frame.height), frame.pixels);
}

// The mean colour (0 to 1) of the frame's pixels in the rectangle; nothing for a rectangle off the frame.
std::optional<TColor> MeanColour(const Frame& frame, const TRect& rect)
{
    double sum[3] = {};
    int64_t count = 0;
    for (int32_t y = std::max(0, rect.top); y < std::min(frame.height, rect.bottom); ++y)
        for (int32_t x = std::max(0, rect.left); x < std::min(frame.width, rect.right); ++x)
        {
            const uint32_t p = frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                                            static_cast<size_t>(x)];
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    const double scale = 255.0 * static_cast<double>(count);
    return TColor(static_cast<float>(sum[0] / scale), static_cast<float>(sum[1] / scale),
                  static_cast<float>(sum[2] / scale), 1.0f);
}

// Texts that do not stand out from what is drawn behind them (the frame drawn with the texts left out); an
// outline of another colour counts as the text's own background.
std::vector<std::string> ContrastProblems(const std::vector<ShownText>& texts, const Frame& background)
{
    std::vector<std::string> problems;
    for (const ShownText& t : texts)
    {
        const std::optional<TColor> behind = MeanColour(background, Overlap(t.drawn, t.visible));
        if (!behind)
            continue;
        const double back = Luminance(behind->r, behind->g, behind->b);
        double worst = 1e9;
        for (size_t i = 0; i < t.colours.size(); ++i)
        {
            const TColor& c = t.colours[i];
            if (c.a <= 0.0f)
                continue;
            // A see-through colour is drawn blended with the background.
            const auto blend = [&](float text, float under) { return c.a * text + (1.0f - c.a) * under; };
            const double front = Luminance(blend(c.r, behind->r), blend(c.g, behind->g), blend(c.b, behind->b));
            double ratio = Contrast(front, back);
            const TColor& o = t.outlines[i];
            if (o.a > 0.0f)
                ratio = std::max(ratio, Contrast(front, Luminance(o.r, o.g, o.b)));
            worst = std::min(worst, ratio);
        }
        if (worst < kMinContrast)
        {
            std::ostringstream line;
            line.precision(2);
            line << t.name << " \"" << t.text.substr(0, 30) << "\": contrast " << std::fixed << worst << ":1";
            problems.push_back(line.str());
        }
    }
    return problems;
}

bool WritePicture(const Frame& frame, const std::string& path)
{
    std::vector<uint32_t> pixels = frame.pixels;
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    // The file layer writes only over a file that exists.
    std::ofstream(path).close();
    return SavePngImage(str(kProgramRoot) + path.c_str(), reinterpret_cast<const uint8_t*>(pixels.data()),
                        frame.width, frame.height, frame.width * static_cast<int>(sizeof(uint32_t)));
}

// The first shown window under the window whose own picture is not in (its name, picture and load state).
std::string PictureNotIn(const TWindow& window)
{
    if (ArePicturesIn(window))
        return std::string();
    for (const TWindow* child : window.GetChildren())
        if (child)
            if (std::string found = PictureNotIn(*child); !found.empty())
                return found;
    std::shared_ptr<TTexture> texture;
    if (window.IsKindOf(TImage::GetCreateFn()))
        texture = static_cast<const TImage&>(window).GetImageTexture();
    else if (window.IsKindOf(NonUniformScaledImage::GetCreateFn()))
        texture = static_cast<const NonUniformScaledImage&>(window).GetTexture();
    else if (window.IsKindOf(TiledImage::GetCreateFn()))
        texture = static_cast<const TiledImage&>(window).GetTexture();
    return std::string(window.GetName().CStr()) + " showing " +
           (texture ? std::string(texture->GetName().CStr()) + " in state " + std::to_string(texture->GetState())
                    : std::string("nothing"));
}

// --- the screens ---

TModalWindow* Top()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetTopModal() : nullptr;
}

MainMenu* FindMainMenu()
{
    TModalWindow* top = Top();
    TWindow* menu = top ? top->FindChild("mainmenuimpl", TWindow::kUnlimitedDepth) : nullptr;
    return menu && menu->IsKindOf(MainMenu::GetCreateFn()) ? static_cast<MainMenu*>(menu) : nullptr;
}

TPoint WindowPointOf(const TPoint& screenPoint)
{
    const TRect screen = GetWindowManager()->GetRootRect();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const double scale = std::max(static_cast<double>(screen.right - screen.left) / windowWidth,
                                  static_cast<double>(screen.bottom - screen.top) / windowHeight);
    const double x = (windowWidth - (screen.right - screen.left) / scale) / 2 + screenPoint.x / scale;
    const double y = (windowHeight - (screen.bottom - screen.top) / scale) / 2 + screenPoint.y / scale;
    return TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

bool ClickIn(const char* name)
{
    TModalWindow* top = Top();
    TWindow* button = top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    if (!button)
        return false;
    const TRect rect = button->GetScreenRectCopy();
    PushSdlClick(SDL_GL_GetCurrentWindow(),
                 WindowPointOf(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)));
    return true;
}

// One screen: what opens it, whether it stands open, and what closes it (after which it must be gone). A
// screen that stays is left open for the next ones, which open over it or from it.
struct Screen
{
    std::string name;
    std::function<bool()> open;
    std::function<bool()> isOpen;
    std::function<bool()> close;
    bool stays = false;
};

// A dialog opened over what is on the screen: open while a modal window of its own is on top.
Screen Dialog(const std::string& name, const std::function<bool()>& open)
{
    auto opened = std::make_shared<int32_t>(-1);
    auto below = std::make_shared<int32_t>(-1);
    return Screen{name,
                  [open, opened, below] {
                      *below = Top() ? Top()->GetSerial() : -1;
                      *opened = -1;
                      return open();
                  },
                  [opened, below] {
                      if (!Top() || Top()->GetSerial() == *below)
                          return false;
                      if (*opened < 0)
                          *opened = Top()->GetSerial();
                      return Top()->GetSerial() == *opened;
                  },
                  [] {
                      if (Top())
                          GetWindowManager()->DoPopModal(Top()->GetSerialText());
                      return true;
                  }};
}

Screen ScriptDialog(const std::string& script, std::vector<DialogField> fields = {})
{
    return Dialog(script, [script, fields] { return DisplayDialogScript(str(("scripts/" + script + ".lua").c_str()), fields); });
}

Screen ModalScript(const std::string& script)
{
    return Dialog(script, [script] { return DoModalScript(str(("scripts/" + script + ".lua").c_str())); });
}

// A dialog of the main menu, in the menu's dialog host once the clipboard has slid up. The menu takes no
// new dialog while its clipboard still slides back from the last one: the dialog is asked for again once
// the clipboard rests.
Screen MenuDialog(const std::string& name, void (MainMenu::*open)())
{
    auto asked = std::make_shared<bool>(false);
    return Screen{name,
                  [open, asked] {
                      MainMenu* menu = FindMainMenu();
                      if (menu)
                          (menu->*open)();
                      *asked = true;
                      return menu != nullptr;
                  },
                  [open, asked] {
                      MainMenu* menu = FindMainMenu();
                      if (!menu)
                          return false;
                      if (*asked && !menu->IsDialogOpen())
                      {
                          if (!menu->IsScrolling())
                              (menu->*open)();
                          return false;
                      }
                      *asked = false;
                      TWindow* host = menu->FindChild("dialoghost", TWindow::kUnlimitedDepth);
                      return menu->IsDialogOpen() && host && !host->GetChildren().empty() && !menu->IsScrolling();
                  },
                  [] {
                      MainMenu* menu = FindMainMenu();
                      if (menu)
                          menu->CloseDialog();
                      return true;
                  }};
}

Base* g_base = nullptr;

Screen ManagementTab(const std::string& tab)
{
    return Screen{"management " + tab,
                  [tab] {
                      NavigationBar* bar = FindNavigationBar();
                      if (bar)
                          bar->OpenFirstBaseTab(str(tab.c_str()));
                      return bar != nullptr;
                  },
                  [] { return FindOpenManagementBar() != nullptr; },
                  [] { return ClickIn("geoscape"); }};
}

// The vehicle tab again once the base has a vehicle of the first type: the tab shows an empty base and a
// base with vehicles differently.
Screen VehicleTabWithAVehicle()
{
    Screen screen = ManagementTab("vehicle");
    screen.name += " with a vehicle";
    const std::function<bool()> open = screen.open;
    screen.open = [open] {
        std::vector<VehicleType>& types = GetGameShell().game.vehicleTypes;
        if (types.empty())
            return false;
        if (g_base->vehicles.empty())
            g_base->vehicles.push_back(new Vehicle(types.front(), g_base, 0.0f, 1.0f));
        return open();
    };
    return screen;
}

// A tab of the management screen left open for the screens that open from it.
Screen ManagementTabStaying(const std::string& tab)
{
    Screen screen = ManagementTab(tab);
    screen.close = [] { return true; };
    screen.stays = true;
    return screen;
}

// A window of the top modal window that is shown with all its ancestors.
bool IsShownInTop(const char* name)
{
    TModalWindow* top = Top();
    const TWindow* window = top ? top->FindChild(name, TWindow::kUnlimitedDepth) : nullptr;
    return window && window->IsShown();
}

// A tab of the personnel screen, opened by a click on its tab button. Every tab panel carries the three
// tab buttons at the same places, so the first found is where the player clicks.
Screen PersonnelTab(const std::string& name, const char* button, const char* panel, bool stays)
{
    return Screen{name, [button] { return ClickIn(button); }, [panel] { return IsShownInTop(panel); },
                  [stays] { return stays || ClickIn("geoscape"); }, stays};
}

// The fallen of an earlier battle, so that the memorial wall shows rows.
void RememberTheFallen()
{
    std::vector<DeadSoldierInfo>& fallen = GetGameShell().game.corporation.fallenSoldiers;
    if (!fallen.empty())
        return;
    DeadSoldierInfo first;
    first.name = "Ilse Varkonen";
    first.kills = 3;
    first.missions = 5;
    first.missionText = FormatDeadSoldierMission("TerrorMission", "Lisbon", true, "Base.Tabs");
    first.date = "12.03.2031";
    first.baseName = "Base.Tabs";
    DeadSoldierInfo second = first;
    second.name = "Tomas Edvardsen-Okonkwo";
    second.kills = 0;
    second.missions = 1;
    second.fate = DeadSoldierInfo::kMissingInAction;
    fallen = {first, second};
}

RoleEdit* FindRoleEdit()
{
    TModalWindow* top = Top();
    TWindow* edit = top ? top->FindChild("roleedit", TWindow::kUnlimitedDepth) : nullptr;
    return edit && edit->IsKindOf(RoleEdit::GetCreateFn()) ? static_cast<RoleEdit*>(edit) : nullptr;
}

bool IsTopNamed(const char* name)
{
    return Top() && Top()->GetName() == str(name);
}

// The personnel tab's three tabs with the recruit pool over the recruits, and the equipment tab's role
// editor with its picture chooser (as the editor's "add a role" row opens it).
std::vector<Screen> PersonnelAndRoleScreens()
{
    return {
        ManagementTabStaying("personnel"),
        PersonnelTab("personnel hire", "hirebtn", "hire_tab", true),
        ScriptDialog("soldierpool", {NumberField("count", 3)}),
        PersonnelTab("personnel memorial", "memorialwallbtn", "memorial_tab", false),
        ManagementTab("store"),
        ManagementTabStaying("equip"),
        Screen{"role editor", [] { return ClickIn("changeloadoutbutton"); },
               [] { return IsTopNamed(RoleEdit::kDialogName) && FindRoleEdit(); }, [] { return true; }, true},
        Screen{"role picture chooser",
               [] {
                   RoleEdit* edit = FindRoleEdit();
                   if (edit)
                       edit->StartNewRole();
                   return edit != nullptr;
               },
               [] { return IsTopNamed("changeroleimagedlg"); },
               [] {
                   // The chooser, then the role editor, then the management screen.
                   GetWindowManager()->DoPopModal("changeroleimagedlg");
                   GetWindowManager()->DoPopModal(RoleEdit::kDialogName);
                   return ClickIn("geoscape");
               }},
    };
}

TWindow* FindAirCombat()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? root->FindChild("aircombat", TWindow::kUnlimitedDepth) : nullptr;
}

// An air combat of a craft of the base's first type against a light scout, queued as a player's "engage"
// queues it; the geoscape then opens the screen. The two craft are made for it and go once the closed
// screen has been deleted, as it may read them until then.
Screen AirCombatScreen()
{
    struct State
    {
        std::vector<std::unique_ptr<Airplane>> craft;
        float speed = 0.0f;
        bool closing = false;
    };
    auto state = std::make_shared<State>();
    return Screen{"air combat",
                  [state] {
                      Game& game = GetGameShell().game;
                      if (g_base->airplanes.empty())
                          return false;
                      Airplane* fighter = game.CreateAirplane(g_base->airplanes.front()->typeName, g_base, 0.0f, 1.0f);
                      Airplane* ufo = game.CreateAirplane("airplane.alien.lightscout", nullptr, 0.0f, 1.0f);
                      state->craft.emplace_back(fighter);
                      state->craft.emplace_back(ufo);
                      if (!fighter || !ufo)
                          return false;
                      state->speed = game.speedFactor;
                      // The hint of a first air combat is taken as read: the screen as a player sees it later.
                      game.shownHints |= 0x2;
                      ufo->isAlien = true;
                      ufo->position = TVec2(2000.0f, 1000.0f);
                      fighter->position = ufo->position;
                      FlightControl& flights = game.flightControl;
                      flights.AddMissionFlight(fighter->position, fighter, nullptr);
                      flights.AddMissionFlight(ufo->position, ufo, nullptr);
                      QueueAirCombat(*fighter, *ufo, -1);
                      return true;
                  },
                  [state] {
                      if (!state->closing)
                          return IsAirCombatVisible();
                      if (FindAirCombat())
                          return true;
                      Game& game = GetGameShell().game;
                      pendingCombat() = PendingCombat();
                      for (std::unique_ptr<Airplane>& craft : state->craft)
                          if (craft)
                              game.flightControl.RemoveFlightOf(craft.get());
                      state->craft.clear();
                      state->closing = false;
                      return false;
                  },
                  [state] {
                      TWindow* window = FindAirCombat();
                      if (window && window->IsKindOf(AirCombat::GetCreateFn()))
                          static_cast<AirCombat*>(window)->CloseScreen();
                      GetGameShell().game.speedFactor = state->speed;
                      state->closing = true;
                      return true;
                  }};
}

std::vector<Screen> MenuScreens()
{
    return {
        Screen{"mainmenu", [] { return true; }, [] { return FindMainMenu() && !FindMainMenu()->IsScrolling(); },
               [] { return true; }, true},
        MenuDialog("new game", &MainMenu::OnNewGame),
        MenuDialog("load game", &MainMenu::OnLoadGame),
        MenuDialog("options", &MainMenu::OnOptions),
    };
}

// Leaves the main menu for a new campaign on the geoscape, its first base laid out and its clock stopped.
bool StartCampaign()
{
    GeoscapeLoad& load = GetGameShell().geoscapeLoad;
    if (!load.BuildNow())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kLoadTimeout;
    while (!load.IsReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!load.IsReady())
        return false;
    GetWindowManager()->DoPopModal("mainmenu");
    Game& game = GetGameShell().game;
    game.endReason = Game::kCampaignGoesOn;
    game.StartNewCampaign(false, Game::kDifficultyNormal, false);
    game.corporation.bases.push_back(g_base);
    g_base->SetupStartingBase();
    // The base as a new campaign founds it, its squad and some stock in the stores, so that the personnel,
    // equipment and stores screens show rows.
    g_base->CreateStartingSquad();
    RememberTheFallen();
    int32_t stocked = 0;
    for (const Item* item : game.items)
        if (item && (item->type == Item::kNormal || item->type == Item::kUncapped) && stocked < kStockedItems)
        {
            g_base->AddItems(item, 4);
            ++stocked;
        }
    GetGameShell().vaskpediaUnlocks.clear();
    for (Research* research : game.corporation.availableResearches)
        research->isNew = false;
    for (Manufacture* manufacture : game.corporation.availableManufactures)
        manufacture->isNew = false;
    // A topic under research and a project in the workshop, so that their screens show rows with their
    // step and stop buttons. The base is placed by hand, so the first topic and project of the tables stand
    // in for the ones that placing a base unlocks.
    if (game.corporation.availableResearches.empty() && !game.researches.empty())
        game.corporation.availableResearches.push_back(game.researches.front());
    if (game.corporation.availableManufactures.empty() && !game.manufactures.empty())
        game.corporation.availableManufactures.push_back(game.manufactures.front());
    if (!game.corporation.availableResearches.empty())
        game.corporation.availableResearches.front()->AddScientist(g_base->name);
    if (!game.corporation.availableManufactures.empty())
        g_base->StartProject(game.corporation.availableManufactures.front());
    NavigationBar* bar = FindNavigationBar();
    if (!bar)
        return false;
    bar->SetShown(true, false);
    bar->SetControlsEnabled(true);
    return true;
}

std::vector<Screen> GeoscapeScreens()
{
    const str ufo = Shown(FormatLocalizedText("dialogs.detected", "Corvette-7"));
    const str size = Shown("Medium");
    const str altitude = Shown("16100M");
    const str speed = Shown("3400KM/H");
    const str escorts = Shown("2x Small");
    const str crash = Shown("Crash site 4");
    const str airstrike = Shown(FormatLocalizedText("CRASHSITE.AIRSTRIKE"));
    const std::vector<DialogField> interceptor = {
        {"nameText", Shown("Petrel-1")},       {"typeLabelText", "ICEPTDIALOG.TYPE"},
        {"typeText", Shown("Petrel")},         {"statusText", Shown("Patrolling")},
        {"healthText", Shown("100%")},         {"baseText", Shown("Base North")},
        {"speedText", Shown("1200KM/H")},      {"altitudeText", Shown("9000M")},
        {"fuelText", Shown("87%")},            BooleanField("disableControls", false)};
    return {
        Screen{"geoscape", [] { return StartCampaign(); }, [] { return FindNavigationBar() != nullptr; },
               [] { return true; }, true},
        ScriptDialog("messagebox", {{"messageText", Shown("The first month's funding has arrived.")}}),
        ScriptDialog("messageboxlist",
                     {{"title", Shown(FormatLocalizedText("NewBuildings"))},
                      {"message", Shown("New buildings can be built:")},
                      {"list", Shown("Laboratory\nWorkshop\nRadar")},
                      NumberField("lineCount", 3),
                      {"baseName", "Base.Tabs"},
                      BooleanField("showGoToBaseBtn", true)}),
        ScriptDialog("messagebox_gotobase", {{"message", Shown("The stores of Base North are full.")},
                                             {"baseName", "Base.Tabs"},
                                             {"tabName", "store"},
                                             {"goToBaseText", "BUTTON_OK"}}),
        ScriptDialog("buildingcompletedialog", {{"nameText", Shown("Laboratory")}, {"messageCount", "1"}}),
        ScriptDialog("ufodetecteddialog", {{"nameText", ufo},
                                           {"sizeText", size},
                                           {"altText", altitude},
                                           {"headingText", "ufoheading.north"},
                                           {"speedText", speed},
                                           {"escortText", escorts}}),
        ScriptDialog("ufodetecteddialogex", {{"nameText", ufo},
                                             {"sizeText", size},
                                             {"altText", altitude},
                                             {"headingText", "ufoheading.north"},
                                             {"speedText", speed},
                                             {"escortText", escorts},
                                             {"missionText", Shown(FormatLocalizedText("MissionKind.TerrorMission") + " (Lisbon)")},
                                             {"raceText", Shown("Korrath")}}),
        ScriptDialog("crashsiteinfo", {{"nameText", crash},
                                       {"sizeText", size},
                                       {"tilesetText", "Terrain.farm"},
                                       {"airstrikeText", airstrike}}),
        ScriptDialog("crashsiteinfoex", {{"nameText", crash},
                                         {"sizeText", size},
                                         {"tilesetText", "Terrain.farm"},
                                         {"airstrikeText", airstrike},
                                         {"missionText", Shown(FormatLocalizedText("MissionKind.Research"))},
                                         {"raceText", Shown("Korrath")}}),
        ScriptDialog("targetlostdialog",
                     {{"targetlosttext", Shown(FormatLocalizedText("TARGETLOST", "Corvette-7", "Petrel-1"))}}),
        ScriptDialog("terror", {{"nameText", Shown(FormatLocalizedText("dialogs.terror", "Lisbon"))}}),
        ScriptDialog("terrorend",
                     {{"nameText", Shown(FormatLocalizedText("dialogs.terrorfwt", "Lisbon", "7243", "12608"))}}),
        ScriptDialog("lowfueldialog", {{"nameText", Shown(FormatLocalizedText("dialogs.lowfuel", "Petrel-1"))}}),
        ScriptDialog("goalreacheddialog",
                     {{"nameText", Shown(FormatLocalizedText("dialogs.goalreached", "Petrel-1"))}}),
        ScriptDialog("begingcconfirm",
                     {{"messageText", Shown(FormatLocalizedText("GCBeginConfirm", "Carrack-1", "Crash site 4"))}}),
        ScriptDialog("aerialterrordiscovered",
                     {{"messageText", Shown(FormatLocalizedText("AerialTerrorPopup", "Lisbon"))}}),
        ScriptDialog("alienbasediscovered",
                     {{"regionText", Shown(FormatLocalizedText("AlienBaseDiscovered", "North Africa"))}}),
        ScriptDialog("interceptordialog", interceptor),
        ScriptDialog("interceptordialogt", interceptor),
        ScriptDialog("interceptdialog", {{"targetName", Shown("Corvette-7")}}),
        ScriptDialog("confirmbox", {{"messageText", Shown("Dismantle the Radar of Base North?")}}),
        ModalScript("pausemenu"),
        ModalScript("vaskpedia"),
        ManagementTab("base"),
        ManagementTab("research"),
        ManagementTab("workshop"),
        ManagementTab("vehicle"),
        VehicleTabWithAVehicle(),
        ManagementTab("aircraft"),
        AirCombatScreen(),
    };
}

CCombatWindow* Combat()
{
    return CCombatWindow::GetInstance();
}

// A point of the map that reads as farmland in both of the Earth view's terrain masks, which a landing site
// draws between at random; nothing when there is none.
std::optional<TVec2> Farmland()
{
    EarthView* view = FindEarthView();
    if (!view)
        return std::nullopt;
    constexpr int32_t kStep = 8;
    constexpr int kReadings = 8;
    for (int32_t y = 0; y < GetMapHeight(); y += kStep)
        for (int32_t x = 0; x < GetMapWidth(); x += kStep)
        {
            bool farm = true;
            for (int i = 0; i < kReadings && farm; ++i)
                farm = view->GetMaskValueAt(TPoint(x, y)) == kTilesetFarm;
            if (farm)
                return TVec2(static_cast<float>(x), static_cast<float>(y));
        }
    return std::nullopt;
}

// A landed light scout with its crew, fought by the first base's first craft and the starting squad aboard
// it: the battle starts as a confirmed landing site's does. The scout lands on farmland: of the landing
// sites' terrains only the farm has level maps of its own so far; a site on another terrain falls back to
// the farm's maps and says so in the log.
bool StartBattle()
{
    Game& game = GetGameShell().game;
    if (g_base->soldiers.empty())
        g_base->CreateStartingSquad();
    if (g_base->airplanes.empty())
        return false;
    const std::optional<TVec2> site = Farmland();
    if (!site)
        return false;
    Airplane* ufo = game.CreateAirplane("airplane.alien.lightscout", nullptr, 0.0f, 1.0f);
    if (!ufo)
        return false;
    ufo->position = *site;
    ufo->GenerateCrew("Research");
    BeginGroundCombat(ufo, g_base->airplanes.front(), "Crash site");
    return true;
}

bool IsTooltip(const TModalWindow* modal)
{
    return modal && modal->GetName() == str("explanatoryTooltipDlg");
}

std::vector<Screen> BattleScreens()
{
    return {
        // The battle's first frame, with the first of its introductions over it.
        Screen{"battle start", [] { return StartBattle(); },
               [] { return Combat() && !Combat()->IsLoading() && Combat()->firstFrameDone && IsTooltip(Top()); },
               [] { return true; }, true},
        // The display alone, every introduction read and closed.
        Screen{"battle",
               [] { return true; },
               [] {
                   if (IsTooltip(Top()))
                   {
                       GetWindowManager()->DoPopModal(Top()->GetSerialText());
                       return false;
                   }
                   return Combat() && GetGameShell().explanatoryTooltips.empty() && Top() == Combat()->FindModalAncestor();
               },
               [] { return true; }, true},
        // The soldier's kit, opened over the battle as its key does, and left by its own button.
        Screen{"battle inventory",
               [] {
                   Combat()->OpenEquipView();
                   return true;
               },
               [] {
                   const TWindow* view =
                       Combat() ? Combat()->FindChild("sequipview", TWindow::kUnlimitedDepth) : nullptr;
                   return view && view != Combat() && CarriesShownBits(*view);
               },
               [] { return ClickIn("backtobattle"); }},
        ModalScript("pausemenu_gc"),
        ScriptDialog("soldierLeavingDialog"),
        Screen{"debriefing",
               [] {
                   Combat()->AbortMission();
                   return true;
               },
               [] { return Top() && Top()->GetName() == str("debrief"); }, [] { return ClickIn("debriefclose"); }},
    };
}

// --- the run ---

struct Report
{
    std::string screen;
    std::vector<std::string> problems;
};

class ScreenWalk
{
public:
    // The screens are listed once the game has started: their texts come from its string table.
    ScreenWalk(int32_t width, int32_t height, std::function<std::vector<Screen>()> list)
        : m_width(width), m_height(height), m_list(std::move(list))
    {
    }

    void AfterFrame(int frame)
    {
        m_frame = frame;
        if (m_list)
        {
            m_screens = m_list();
            m_list = nullptr;
        }
        if (m_index >= m_screens.size())
        {
            // A battle left by its debriefing winds down over the next updates; the walk ends once it has,
            // so that the next start in this process finds no battle of this one.
            if (GetGameShell().IsBattleRunning())
            {
                if (frame - m_endAt < kOpenFrames || std::chrono::steady_clock::now() - m_endTime < kPatience)
                    return;
                m_reports.push_back(Report{"end", {"the battle left by the debriefing did not wind down"}});
            }
            m_done = true;
            std::raise(SIGTERM);
            return;
        }
        Screen& screen = m_screens[m_index];
        switch (m_phase)
        {
        case Phase::kOpen:
            if (frame < m_nextAt)
                return;
            m_openedAt = frame;
            m_openStart = std::chrono::steady_clock::now();
            if (!screen.open())
                return Next({"could not be opened"});
            m_phase = Phase::kWaitOpen;
            return;
        case Phase::kWaitOpen:
            if (screen.isOpen() && Top())
            {
                if (m_shownAt < 0)
                {
                    m_shownAt = frame;
                    m_shownTime = std::chrono::steady_clock::now();
                }
                // The pictures a screen shows arrive within a few frames; one that has not by then never
                // will, and a person sees the screen without it.
                const std::string missing = PictureNotIn(*Top());
                if (missing.empty() || (frame - m_shownAt > kPictureFrames &&
                                        std::chrono::steady_clock::now() - m_shownTime > kPicturePatience))
                {
                    if (!missing.empty())
                        m_missing = "picture of " + missing + " never came in";
                    m_phase = Phase::kSettle;
                    m_readyAt = frame;
                }
            }
            else if (frame - m_openedAt > kOpenFrames && std::chrono::steady_clock::now() - m_openStart > kPatience)
                Next({"did not open (top window " + std::string(Top() ? Top()->GetName().CStr() : "none") + ")"});
            return;
        case Phase::kSettle:
            if (frame < m_readyAt + kSettleFrames)
                return;
            Read();
            if (!m_missing.empty())
                m_problems.push_back(m_missing);
            m_phase = Phase::kBackground;
            return;
        case Phase::kBackground:
        {
            Frame background;
            if (ReadFrame(background))
                for (const std::string& p : ContrastProblems(m_texts, background))
                    m_problems.push_back(p);
            SetTextOpacity(*GetWindowManager()->GetScreenWindow(), 1.0f);
            // Only the size whose pictures are kept needs a frame drawn with the texts back.
            if (m_width == kPictureWidth && m_height == kPictureHeight)
            {
                m_phase = Phase::kPicture;
                return;
            }
            return Close(frame);
        }
        case Phase::kPicture:
        {
            Frame picture;
            if (ReadFrame(picture))
            {
                std::string file = screen.name;
                std::replace(file.begin(), file.end(), ' ', '_');
                const std::filesystem::path folder = kBuildFolder / "screens";
                std::filesystem::create_directories(folder);
                if (!WritePicture(picture, (folder / (file + ".png")).string()))
                    m_problems.push_back("picture not written");
            }
            return Close(frame);
        }
        case Phase::kWaitClose:
            if (screen.stays || !screen.isOpen())
                Next({});
            else if (frame - m_closeAt > kOpenFrames)
                Next({"did not close"});
            return;
        }
    }

    bool Done() const { return m_done; }
    const std::vector<Report>& Reports() const { return m_reports; }

private:
    enum class Phase
    {
        kOpen,
        kWaitOpen,
        kSettle,
        kBackground,
        kPicture,
        kWaitClose,
    };

    void Close(int frame)
    {
        if (!m_screens[m_index].close())
            return Next({"could not be closed"});
        m_phase = Phase::kWaitClose;
        m_closeAt = frame;
    }

    void Read()
    {
        m_texts.clear();
        m_problems.clear();
        std::vector<ShownText> all;
        std::vector<Layer> layers;
        CollectTexts(*GetWindowManager()->GetScreenWindow(), nullptr, false, all, layers);
        m_texts = Uncovered(all, layers);
        m_problems = LayoutProblems(m_texts, GetWindowManager()->GetRootRect());
        for (const std::string& problem : HiddenTexts(m_texts, layers))
            m_problems.push_back(problem);
        ButtonProblems(*GetWindowManager()->GetScreenWindow(), layers, nullptr, m_problems);
        // The next frame is drawn without the texts: what lies behind them.
        SetTextOpacity(*GetWindowManager()->GetScreenWindow(), 0.0f);
    }

    void Next(const std::vector<std::string>& more)
    {
        if (std::getenv("SKARVELANS_TRACE"))
        {
            std::cerr << "screen check: " << m_screens[m_index].name << " done at frame " << m_frame << ", "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                m_walkStart)
                             .count()
                      << " ms\n";
            for (const std::string& problem : more)
                std::cerr << "    " << problem << "\n";
        }
        Report report{m_screens[m_index].name, m_problems};
        report.problems.insert(report.problems.end(), more.begin(), more.end());
        m_reports.push_back(report);
        m_problems.clear();
        m_texts.clear();
        ++m_index;
        m_endAt = m_frame;
        m_endTime = std::chrono::steady_clock::now();
        m_phase = Phase::kOpen;
        m_nextAt = 0;
        m_shownAt = -1;
        m_missing.clear();
    }

    int32_t m_width;
    int32_t m_height;
    std::function<std::vector<Screen>()> m_list;
    std::vector<Screen> m_screens;
    size_t m_index = 0;
    Phase m_phase = Phase::kOpen;
    int m_openedAt = 0;
    int m_readyAt = 0;
    int m_closeAt = 0;
    int m_nextAt = 0;
    int m_shownAt = -1;
    std::chrono::steady_clock::time_point m_shownTime;
    int m_endAt = 0;
    int m_frame = 0;
    std::string m_missing;
    std::chrono::steady_clock::time_point m_openStart;
    std::chrono::steady_clock::time_point m_endTime;
    const std::chrono::steady_clock::time_point m_walkStart = std::chrono::steady_clock::now();
    std::vector<ShownText> m_texts;
    std::vector<std::string> m_problems;
    std::vector<Report> m_reports;
    bool m_done = false;
};

ScreenWalk* g_walk = nullptr;
int g_frames = 0;
int32_t g_width = kFallbackStartWidth;
int32_t g_height = kFallbackStartHeight;

void FrameAndWalk()
{
    // The offscreen window never gets the focus a player's window has, and without it the loop draws the
    // few frames a second of a window in the background.
    if (TPlatform* platform = TPlatform::Get())
        if (TPlatformData* data = platform->GetData(); data && !data->IsActive())
            data->SetActive(true);
    OnEngineFrame();
    ++g_frames;
    g_walk->AfterFrame(g_frames);
}

// Runs the game on the bundled data in a window of the size, walking the screens one after another.
int RunWalk(ScreenWalk& walk, int32_t width, int32_t height, const std::string& home)
{
    g_walk = &walk;
    g_frames = 0;
    g_width = width;
    g_height = height;
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
    SetLauncher([](const TDisplayModeList&) -> std::optional<StartMode> {
        return StartMode{g_width, g_height, true};
    });
    TGameCallbacks callbacks;
    callbacks.init = &mwInit;
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &FrameAndWalk;
    callbacks.update = &OnEngineUpdate;
    callbacks.shutdown = &OnEngineShutdown;
    const std::string commandLine = "skarvelans --multiple -wd=\"" + kBuildFolder.string() + "\"";
    const int exitCode = EngineMain(commandLine.c_str(), 0, callbacks, false);
    g_walk = nullptr;
    return exitCode;
}

// Keeps what a campaign start changes in the process-wide record, and puts it back.
class CampaignKeeper
{
public:
    CampaignKeeper()
        : m_clock{Campaign().clock.year, Campaign().clock.month, Campaign().clock.day, Campaign().clock.hour,
                  Campaign().clock.dayOfYear},
          m_minutes(Campaign().clock.minutes), m_ready(Campaign().ready), m_difficulty(Campaign().difficulty),
          m_hints(Campaign().shownHints)
    {
    }
    ~CampaignKeeper()
    {
        Game& game = Campaign();
        game.corporation.bases.clear();
        game.clock.year = m_clock[0];
        game.clock.month = m_clock[1];
        game.clock.day = m_clock[2];
        game.clock.hour = m_clock[3];
        game.clock.dayOfYear = m_clock[4];
        game.clock.minutes = m_minutes;
        game.ready = m_ready;
        game.difficulty = m_difficulty;
        game.shownHints = m_hints;
        game.endReason = Game::kCampaignGoesOn;
        game.timeLocked = false;
        game.speedFactor = 0.0f;
    }
    CampaignKeeper(const CampaignKeeper&) = delete;
    CampaignKeeper& operator=(const CampaignKeeper&) = delete;

private:
    static Game& Campaign() { return GetGameShell().game; }

    int32_t m_clock[5];
    float m_minutes;
    bool m_ready;
    int32_t m_difficulty;
    int32_t m_hints;
};

struct WindowSize
{
    int32_t width;
    int32_t height;
};

class ScreenCheckTest : public testing::TestWithParam<WindowSize>
{
};

// Every screen and dialog at the size shows its texts resolved, whole, apart and readable.
TEST_P(ScreenCheckTest, EveryScreenReadsWell)
{
    const WindowSize size = GetParam();
    const CampaignKeeper keeper;
    TempFolder home;
    Base base(TPoint(2000, 1000), "Base.Tabs", "NA");
    g_base = &base;
    size_t count = 0;
    ScreenWalk walk(size.width, size.height, [&count] {
        std::vector<Screen> screens = MenuScreens();
        for (std::vector<Screen> more : {GeoscapeScreens(), PersonnelAndRoleScreens(), BattleScreens()})
            for (Screen& screen : more)
                screens.push_back(std::move(screen));
        count = screens.size();
        return screens;
    });
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = RunWalk(walk, size.width, size.height, home.Path());
    g_base = nullptr;
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(walk.Done());
    EXPECT_EQ(walk.Reports().size(), count);
    const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::ostringstream table;
    table << "screen x " << sizeText << " -> problems ("
          << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
          << " s)\n";
    for (const Report& report : walk.Reports())
    {
        table << "  " << report.screen << " | " << sizeText << " | "
              << (report.problems.empty() ? "ok" : std::to_string(report.problems.size()) + " problems") << "\n";
        for (const std::string& problem : report.problems)
            table << "      " << problem << "\n";
    }
    std::cout << table.str();
    for (const Report& report : walk.Reports())
        EXPECT_TRUE(report.problems.empty()) << report.screen << " at " << sizeText;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenCheckTest,
                         testing::Values(WindowSize{1024, 768}, WindowSize{kPictureWidth, kPictureHeight},
                                         WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// --- the log of a normal start and play ---

double ClockMinutes()
{
    const GameClock& clock = GetGameShell().game.clock;
    return clock.day * 1440.0 + clock.hour * 60.0 + clock.minutes;
}

// The game's clock runs an hour, a few minutes a frame, with everything that runs with it.
Screen AnHourOfPlay()
{
    auto start = std::make_shared<double>(0.0);
    return Screen{"an hour of play",
                  [start] {
                      *start = ClockMinutes();
                      return true;
                  },
                  [start] {
                      constexpr float kMinutesPerFrame = 3.0f;
                      GetGameShell().game.clock.Advance(kMinutesPerFrame);
                      return ClockMinutes() - *start >= 60.0;
                  },
                  [] { return true; }, true};
}

std::string ReadLog(const std::string& home)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().filename() == "logfile.txt")
        {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
    return std::string();
}

// The lines of the log that report something wrong: an error, a warning, a failure, something missing or
// refused, something that has neither of two things or of which nothing can be made, a string that did
// not resolve, or a line of bare numbers that tells nobody anything.
std::vector<std::string> ProblemLines(const std::string& log)
{
    static const std::regex kProblem(
        "error|warning|fail|missing|not found|cannot|can't|could not|unable|invalid|no such|#####|has no|"
        "not loaded|skipped|neither|\\bno\\b[^.]* can be",
        std::regex::icase);
    // Nothing but numbers after the line's time (as the log writes it, "Wed Dec 16 10:00:02 2026"): a
    // number that ends a sentence is news.
    static const std::regex kBareNumbers("^([A-Za-z]{3} [A-Za-z]{3} +[0-9]+ )?[0-9]{1,2}:[0-9]{2}:[0-9]{2}"
                                         "( [0-9]{4})?: *-?[0-9]+(, *-?[0-9]+)* *$");
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, kProblem) || std::regex_match(line, kBareNumbers))
            lines.push_back(line);
    return lines;
}

// A start, a new campaign, an hour of its time and a battle write no line of trouble to the log.
TEST(CleanLogTest, AStartANewCampaignAnHourOfPlayAndABattleLogNoTrouble)
{
    const CampaignKeeper keeper;
    TempFolder home;
    Base base(TPoint(2000, 1000), "Base.Tabs", "NA");
    g_base = &base;
    size_t count = 0;
    ScreenWalk walk(kFallbackStartWidth, kFallbackStartHeight, [&count] {
        std::vector<Screen> screens = MenuScreens();
        screens.resize(1);
        screens.push_back(GeoscapeScreens().front());
        // Each tab of the bar, as a player looks through them on the first day.
        for (const char* tab : {"base", "research", "workshop", "personnel", "store", "equip", "vehicle", "aircraft"})
            screens.push_back(ManagementTab(tab));
        screens.push_back(AnHourOfPlay());
        for (Screen& screen : BattleScreens())
            screens.push_back(std::move(screen));
        count = screens.size();
        return screens;
    });
    const int exitCode = RunWalk(walk, kFallbackStartWidth, kFallbackStartHeight, home.Path());
    g_base = nullptr;
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(walk.Reports().size(), count);
    for (const Report& report : walk.Reports())
        for (const std::string& problem : report.problems)
            EXPECT_EQ(problem.find("open"), std::string::npos) << report.screen << ": " << problem;
    const std::string log = ReadLog(home.Path());
    EXPECT_FALSE(log.empty());
    std::string lines;
    for (const std::string& line : ProblemLines(log))
        lines += "  " + line + "\n";
    EXPECT_TRUE(lines.empty()) << "log lines of trouble:\n" << lines;
}

// The filter of the log test finds the kinds of line it is meant to find and lets plain news through.
TEST(CleanLogTest, TroubleLinesAreToldFromNews)
{
    const std::string log = "10:00:01: Building uiTextures atlas...\n"
                            "10:00:02: 323, 391\n"
                            "10:00:03:  ##### : Missing string for label 'Cancel'\n"
                            "10:00:04: ERROR: ListControl 'list' has no \"scrollbar\" TiledImage\n"
                            "10:00:05: Texture tiles/Farm/atlas01.png not found\n"
                            "10:00:06: The interface atlas holds 323 pictures.\n"
                            "10:00:07: DisplayDialog(scripts/mainmenu.lua) failed\n"
                            "10:00:07: Tile object  has neither a definition file nor an image.\n"
                            "10:00:07: Battle item: no ground picture can be made of \"\".\n"
                            "10:00:07: Nobody can be seen from the dropship.\n"
                            "Wed Dec 16 10:00:08 2026: Pixel Shader Version: 450\n"
                            "Wed Dec 16 10:00:09 2026: -12\n";
    EXPECT_EQ(ProblemLines(log),
              (std::vector<std::string>{"10:00:02: 323, 391", "10:00:03:  ##### : Missing string for label 'Cancel'",
                                        "10:00:04: ERROR: ListControl 'list' has no \"scrollbar\" TiledImage",
                                        "10:00:05: Texture tiles/Farm/atlas01.png not found",
                                        "10:00:07: DisplayDialog(scripts/mainmenu.lua) failed",
                                        "10:00:07: Tile object  has neither a definition file nor an image.",
                                        "10:00:07: Battle item: no ground picture can be made of \"\".",
                                        "Wed Dec 16 10:00:09 2026: -12"}));
}

} // namespace
} // namespace ScreenCheckTestFile
} // namespace Skarvelans
