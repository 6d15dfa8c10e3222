#include "game/geoscape/NavigationBar.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The positions that depend on the screen's height class: the x of the ten tabs (in the order of
// NavigationBar::kTabNames) and of the four speed buttons, and the y of each row.
struct BarClassTable
{
    int32_t heightClass;
    // The least screen height of the class.
    int32_t fromHeight;
    std::array<int32_t, NavigationBar::kTabCount> tabX;
    std::array<int32_t, 4> speedX;
    int32_t tabY;
    int32_t speedY;
};

// Tallest first; the last row takes every smaller screen.
constexpr BarClassTable kBarClassTables[] = {
    {1440, 1440, {152, 224, 295, 366, 438, 509, 580, 652, 723, 794}, {34, 103, 198, 322}, 8, 23},
    {1200, 1200, {130, 191, 252, 314, 375, 436, 497, 558, 619, 680}, {25, 77, 148, 242}, 7, 17},
    {1080, 1050, {117, 172, 227, 282, 337, 392, 447, 502, 557, 612}, {21, 64, 123, 201}, 7, 14},
    {900, 900, {98, 144, 190, 235, 281, 327, 373, 419, 465, 511}, {13, 40, 77, 126}, 6, 9},
    {768, 768, {84, 123, 162, 201, 240, 279, 318, 358, 397, 436}, {14, 41, 79, 129}, 4, 9},
    {640, 0, {67, 99, 130, 161, 193, 224, 255, 286, 318, 349}, {9, 28, 55, 89}, 3, 7},
};

// The picture stems of the tabs, in the same order.
constexpr std::array<const char*, NavigationBar::kTabCount> kTabPictureStems = {
    "geoscape", "base",    "research", "workshop", "barracks",
    "stores",   "soldier", "vehicle",  "aircraft", "vaskpedia"};

constexpr char kPictureFolderFormat[] = "uitextures/manbar/manbar_%d/";
constexpr char kManBarTopGlobal[] = "manBarTop";
constexpr char kBarTextFont[] = "fonts/skarvelans.mvec";
const TColor kBarWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Text layout flags.
constexpr int32_t kBarCentredAcross = 1;
constexpr int32_t kBarRightTop = 2;
constexpr int32_t kBarLeftMiddle = 4;
constexpr int32_t kBarCentredBothWays = 5;
constexpr int32_t kBarRightMiddle = 6;

// The speed block: the links' box and their distances from the block.
constexpr int32_t kLinkWidth = 280;
constexpr int32_t kBuildLinkOffset = 300;
constexpr int32_t kInterceptLinkGap = 20;
constexpr int32_t kFinalMissionGap = 10;

// The clock block's inner screen in parts of the clock picture, and the bar's font size in parts of its
// height.
constexpr float kInnerOffset = 0.14f;
constexpr float kInnerWidth = 0.73f;
constexpr float kInnerHeight = 0.86f;
constexpr int32_t kFontSizeDivisor = 3;
// The funds sit this part of the money picture's height down.
constexpr int32_t kFundsOffsetDivisor = 15;
// The Earth view starts this part of the tab strip's height below the bar's top, and leaves this part of
// the screen's height free at the bottom.
constexpr float kEarthViewTopPart = 0.8f;
constexpr int32_t kBottomMarginPerMille = 129;
constexpr int32_t kBottomMarginBase = 1080;
// The map location box: its place in the left bar, its border, and the widest text it must hold.
constexpr float kMapLocationDrop = 0.44f;
constexpr int32_t kMapLocationIndent = 10;
constexpr int32_t kMapLocationBorderX = 2;
constexpr int32_t kMapLocationBorderY = 1;
constexpr char kMapLocationSample[] = "X: 9999, Y: 9999 ";
// The information texts keep clear of the header's bottom by this much.
constexpr int32_t kHeaderClearance = 5;

const BarClassTable& TableForHeight(int32_t height)
{
    for (const BarClassTable& table : kBarClassTables)
        if (height >= table.fromHeight)
            return table;
    return kBarClassTables[std::size(kBarClassTables) - 1];
}

// The bar's running values while it lays itself out.
class BarLayout
{
public:
    BarLayout(TWindow& bar, int32_t width, int32_t height, int32_t top, const TopBarTabNames& tabNames)
        : m_bar(bar), m_table(TableForHeight(height)), m_width(width), m_height(height), m_top(top),
          m_folder(str::Format(kPictureFolderFormat, m_table.heightClass)), m_tabNames(tabNames)
    {
    }

    void Run()
    {
        LayOutSpeedBlock();
        LayOutClockBlock();
        if (NonUniformScaledImage* slope = Picture(m_bar, "leftslope", "topbar_leftside_slope"))
        {
            slope->SetPosition(m_left, m_top);
            m_left += slope->GetWidth();
        }
        LayOutMoneyBlock();
        if (NonUniformScaledImage* slope = Picture(m_bar, "rightslope", "topbar_rightside_slope"))
        {
            slope->SetPosition(m_right - slope->GetWidth(), m_top);
            m_right = slope->GetRect().left;
        }
        LayOutTabBlock();
        LayOutLeftBar();
        if (NonUniformScaledImage* bar = Picture(m_bar, "rightbar", "narrow_bar"))
        {
            bar->SetSize(m_right - m_stripRight, bar->GetHeight());
            bar->SetPosition(m_stripRight, m_top);
        }
        LayOutInformationTexts();
    }

private:
    std::shared_ptr<TTexture> Texture(const str& picture) const
    {
        std::shared_ptr<TTexture> texture = GetModTexture(m_folder + picture);
        return WaitForTextureSize(texture).x > 0 ? texture : nullptr;
    }

    // The picture window of the name below the parent, sized to its picture and showing it; null when
    // the window or the picture is missing.
    NonUniformScaledImage* Picture(TWindow& parent, const char* name, const char* picture) const
    {
        NonUniformScaledImage* window =
            CastToNonUniformScaledImage(parent.FindChild(name, TWindow::kUnlimitedDepth));
        std::shared_ptr<TTexture> texture = window ? Texture(picture) : nullptr;
        if (!texture)
            return nullptr;
        window->SetSize(texture->GetWidth(), texture->GetHeight());
        window->SetTexture(texture);
        return window;
    }

    static ScalingText* Text(const TWindow& parent, const char* name)
    {
        return CastToScalingText(parent.FindChild(name, TWindow::kUnlimitedDepth));
    }

    // Lays the text out again in its box with the flags; its own font, size and colour unless given.
    static void ReLay(ScalingText& text, int32_t flags, int32_t size = 0, const TColor* colour = nullptr,
                      bool ownFont = true)
    {
        const TTextGraphic* graphic = text.GetGraphic();
        const str font = graphic && ownFont ? graphic->GetFontName() : str(kBarTextFont);
        const int32_t fontSize = size > 0 ? size : (graphic ? graphic->GetSize() : text.GetFontSize());
        const TColor shown = colour ? *colour : (graphic ? graphic->GetColor() : kBarWhite);
        text.SetFontSize(fontSize);
        text.Setup(text.GetText(), text.GetWidth(), text.GetHeight(), flags, font, fontSize, shown);
    }

    // Sizes the button and its three state images to the inactive picture and places it.
    void DressButton(TButton& button, const str& inactiveName, const str& activeName, int32_t x,
                     int32_t y) const
    {
        std::shared_ptr<TTexture> inactive = Texture(inactiveName);
        std::shared_ptr<TTexture> active = Texture(activeName);
        if (inactive)
            button.SetSize(inactive->GetWidth(), inactive->GetHeight());
        button.SetPosition(x, y);
        const std::shared_ptr<TTexture>* pictures[] = {&inactive, &active, &active};
        for (int32_t i = 0; i < 3; ++i)
        {
            TWindow* window = button.FindChild(str::Format("image%d", i), TWindow::kUnlimitedDepth);
            if (!window || !window->IsKindOf(TImage::GetCreateFn()))
                continue;
            auto* image = static_cast<TImage*>(window);
            image->SetImage(*pictures[i], 1.0f);
            if (inactive)
                image->SetSize(inactive->GetWidth(), inactive->GetHeight());
        }
    }

    static TButton* Button(const TWindow& parent, const char* name)
    {
        TWindow* window = parent.FindChild(name, TWindow::kUnlimitedDepth);
        return window && window->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(window) : nullptr;
    }

    void LayOutSpeedBlock() const
    {
        NonUniformScaledImage* block = Picture(m_bar, "speedsBg", "speedbuttons_background");
        if (!block)
            return;
        block->SetPosition((m_width - block->GetWidth()) / 2, block->GetRect().top);
        for (int32_t n = 1; n <= 4; ++n)
        {
            if (TButton* button = Button(*block, str::Format("speed%d", n).CStr()))
                DressButton(*button, str::Format("speedbuttons_button%d_inactive", n),
                            str::Format("speedbuttons_button%d_active", n), m_table.speedX[n - 1],
                            m_table.speedY);
        }
        const TRect box = block->GetRect();
        const int32_t height = box.bottom - box.top;
        const struct
        {
            const char* name;
            int32_t x;
            int32_t y;
            int32_t flags;
        } links[] = {
            {"buildBaseLink", box.left - kBuildLinkOffset, box.top, kBarRightMiddle},
            {"interceptLink", box.right + kInterceptLinkGap, box.top, kBarLeftMiddle},
            {"finalMissionLink", (m_width - kLinkWidth) / 2, box.bottom + kFinalMissionGap,
             kBarCentredAcross},
        };
        for (const auto& link : links)
        {
            if (ScalingText* text = Text(m_bar, link.name))
            {
                text->SetPosition(link.x, link.y);
                text->SetSize(kLinkWidth, height);
                ReLay(*text, link.flags);
            }
        }
    }

    void LayOutClockBlock()
    {
        NonUniformScaledImage* clock = Picture(m_bar, "timebg", "topbar_leftside_screen");
        if (!clock)
            return;
        clock->SetPosition(0, m_top);
        m_left = clock->GetWidth();
        const int32_t width = clock->GetWidth();
        const int32_t height = clock->GetHeight();
        TWindow* inner = clock->FindChild("time_inner_bg", 1);
        if (!inner)
            return;
        inner->SetPosition(static_cast<int32_t>(std::floor(kInnerOffset * static_cast<float>(width))),
                           static_cast<int32_t>(std::floor(kInnerOffset * static_cast<float>(height))));
        inner->SetSize(static_cast<int32_t>(std::floor(kInnerWidth * static_cast<float>(width))),
                       static_cast<int32_t>(std::floor(kInnerHeight * static_cast<float>(height))));
        m_fontSize = height / kFontSizeDivisor;
        const std::pair<TWindow*, std::pair<const char*, int32_t>> texts[] = {
            {inner, {"time", kBarLeftMiddle}},
            {clock, {"date", kBarRightMiddle}},
        };
        for (const auto& [parent, text] : texts)
        {
            if (ScalingText* window = Text(*parent, text.first))
            {
                window->SetPosition(0, 0);
                window->SetSize(inner->GetWidth(), inner->GetHeight());
                ReLay(*window, text.second, m_fontSize, &kBarWhite, false);
            }
        }
    }

    void LayOutMoneyBlock()
    {
        NonUniformScaledImage* money = Picture(m_bar, "moneybg", "topbar_rightside_screen");
        if (!money)
            return;
        money->SetPosition(m_width - money->GetWidth(), m_top);
        m_right = money->GetRect().left;
        if (ScalingText* funds = Text(*money, "funds"))
        {
            funds->SetPosition(0, money->GetHeight() / kFundsOffsetDivisor);
            funds->SetSize(money->GetWidth(), money->GetHeight());
            ReLay(*funds, kBarCentredBothWays, m_fontSize, &kBarWhite, false);
        }
    }

    void LayOutTabBlock()
    {
        NonUniformScaledImage* strip = Picture(m_bar, "buttonbg", "topbar_button_background");
        if (!strip)
            return;
        strip->SetPosition((m_width - strip->GetWidth()) / 2, m_top);
        m_stripLeft = strip->GetRect().left;
        m_stripRight = strip->GetScreenRectCopy().right;
        if (TWindow* view = m_bar.FindChild("earthview", TWindow::kUnlimitedDepth))
        {
            const int32_t top =
                m_top +
                static_cast<int32_t>(std::floor(kEarthViewTopPart * static_cast<float>(strip->GetHeight())));
            view->SetPosition(0, top);
            view->SetSize(m_width, m_height - top - m_height * kBottomMarginPerMille / kBottomMarginBase);
            for (const char* name : {"aiDebug", "objectiveText"})
                if (TWindow* child = view->FindChild(name, TWindow::kUnlimitedDepth))
                    child->SetPosition(child->GetRect().left, view->GetHeight() - child->GetHeight());
        }
        for (size_t i = 0; i < m_tabNames.size(); ++i)
        {
            const char* name = m_tabNames[i];
            TButton* button = Button(*strip, name);
            if (!button)
                continue;
            const str stem = str("topbar_button_") + kTabPictureStems[i];
            DressButton(*button, stem + "_inactive", stem + "_active", m_table.tabX[i], m_table.tabY);
            if (TWindow* tooltip = strip->FindChild(str(name) + "_tooltip", TWindow::kUnlimitedDepth))
            {
                tooltip->SetSize(button->GetWidth(), button->GetHeight());
                tooltip->SetPosition(button->GetRect().left, button->GetRect().top);
            }
        }
    }

    void LayOutLeftBar() const
    {
        NonUniformScaledImage* bar = Picture(m_bar, "leftbar", "narrow_bar");
        if (!bar)
            return;
        bar->SetSize(m_stripLeft - m_left, bar->GetHeight());
        bar->SetPosition(m_left, m_top);
        TWindow* box = m_bar.FindChild("maplocationbg", TWindow::kUnlimitedDepth);
        if (!box)
            return;
        int32_t drop =
            static_cast<int32_t>(std::floor(kMapLocationDrop * static_cast<float>(bar->GetHeight())));
        ScalingText* location = Text(*box, "maplocation");
        if (!location)
        {
            box->SetPosition(bar->GetRect().left + kMapLocationIndent, bar->GetRect().top + drop);
            return;
        }
        // The widest readout is measured on one line in the font it is drawn with, and the box takes its
        // size: measured in the script's font, a larger bar font cut the readout on both sides. The readout
        // then gets back what it showed: the sample is never shown.
        const str shown = location->GetText();
        location->SetText(kMapLocationSample);
        location->SetSize(m_width, bar->GetHeight());
        ReLay(*location, kBarLeftMiddle | TTextGraphic::kFlagNoWrap, m_fontSize);
        const TRect measured = location->GetTextRect();
        const int32_t textHeight = measured.bottom - measured.top + 2 * kMapLocationBorderY;
        // The box reaches the bar's bottom; a readout taller than that room rises into the bar.
        drop = std::max(0, std::min(drop, bar->GetHeight() - textHeight));
        box->SetPosition(bar->GetRect().left + kMapLocationIndent, bar->GetRect().top + drop);
        box->SetSize(measured.right - measured.left + 2 * kMapLocationBorderX,
                     std::max(textHeight, bar->GetHeight() - drop));
        location->SetPosition(kMapLocationBorderX, kMapLocationBorderY);
        location->SetSize(box->GetWidth() - kMapLocationBorderX, box->GetHeight() - kMapLocationBorderY);
        location->SetText(shown);
        ReLay(*location, kBarLeftMiddle | TTextGraphic::kFlagNoWrap, m_fontSize);
    }

    void LayOutInformationTexts() const
    {
        int32_t limit = 0;
        if (ScalingText* header = Text(m_bar, "bgtextheader"))
        {
            ReLay(*header, kBarRightTop);
            limit = header->GetRect().bottom - kHeaderClearance;
        }
        for (const char* name : {"bgtextstats", "bgtextvalue"})
        {
            ScalingText* text = Text(m_bar, name);
            if (!text)
                continue;
            ReLay(*text, kBarRightTop, m_fontSize);
            if (text->GetRect().top < limit)
                text->SetPosition(text->GetRect().left, limit);
        }
    }

    TWindow& m_bar;
    const BarClassTable& m_table;
    int32_t m_width;
    int32_t m_height;
    int32_t m_top;
    str m_folder;
    const TopBarTabNames& m_tabNames;
    // The shared font size of the bar's texts; 0 (each keeps its own) until the clock block sets it.
    int32_t m_fontSize = 0;
    int32_t m_left = 0;
    int32_t m_right = 0;
    int32_t m_stripLeft = 0;
    int32_t m_stripRight = 0;
};

} // namespace

int32_t GetNavigationBarHeightClass(int32_t screenHeight)
{
    return TableForHeight(screenHeight).heightClass;
}

void QueueTopBarPictures(int32_t screenHeight, std::vector<std::shared_ptr<TAsset>>& held)
{
    const str folder = str::Format(kPictureFolderFormat, GetNavigationBarHeightClass(screenHeight));
    str cursor;
    while (FindNextFileName(folder, cursor, false))
    {
        // The bar asks for its pictures by their names without the extension.
        const int32_t dot = cursor.FindChar('.', TStrFlags(kStrBackward));
        if (std::shared_ptr<TTexture> picture = GetModTexture(dot > 0 ? cursor.Substr(0, dot) : cursor))
            held.push_back(picture);
    }
}

void NavigationBar::LayOut()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    const TRect screen = manager->GetRootRect();
    LayOutForScreen(screen.right - screen.left, screen.bottom - screen.top, ReadManBarTop());
}

void NavigationBar::LayOutForScreen(int32_t width, int32_t height, int32_t top)
{
    LayOutTopBar(*this, width, height, top, kTabNames);
}

void LayOutTopBar(TWindow& bar, int32_t width, int32_t height, int32_t top, const TopBarTabNames& tabNames)
{
    BarLayout(bar, width, height, top, tabNames).Run();
}

int32_t ReadManBarTop()
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    return script ? static_cast<int32_t>(std::floor(script->GetGlobalNumber(kManBarTopGlobal))) : 0;
}

} // namespace Skarvelans
