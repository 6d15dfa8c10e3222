#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace KW50
{
class TText;
}

namespace Skarvelans
{

// A left text and a right text on one line with a leader of dots between them, as in a table of
// statistics where a name is followed by dots and its value.
class DottedLabel : public KW50::TWindow
{
public:
    // The dots of a span given from outside keep this far from both of its ends.
    static constexpr int32_t kSpanInset = 5;

    DottedLabel();
    ~DottedLabel() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the description and builds the three texts.
    void Init(KW50::TWindowStyle& style) override;

    // Each sets its text when it differs from the one shown, fits the font and places the dots again.
    void SetLeftText(const KW50::str& text);
    void SetRightText(const KW50::str& text);
    // Places the dots from the end of the left text (or "dotsl") to the start of the right one (or
    // "dotsr"); none when those overlap.
    void UpdateDots();
    // Fills the span between the columns, kSpanInset inside each end; the dots keep their visibility.
    void SetDotsSpan(int32_t start, int32_t end);
    // Gives the three texts the font size and, with "autoscaleTexts", shrinks all three until the left and
    // right texts fit the label side by side.
    void FitFontSize();

    KW50::TText* GetLeftText() const { return m_leftText; }
    KW50::TText* GetRightText() const { return m_rightText; }
    KW50::TText* GetDotsText() const { return m_dotsText; }

private:
    // Fills the dots text, from where it is now, with as many dots as its width holds.
    void FillDots();

    KW50::TText* m_leftText = nullptr;
    KW50::TText* m_rightText = nullptr;
    KW50::TText* m_dotsText = nullptr;
    int32_t m_leftWidth = 0;
    int32_t m_rightWidth = 0;
    int32_t m_dotsStart = 0;
    int32_t m_dotsEnd = 0;
    bool m_hideDots = false;
    int32_t m_fontSize = 0;
};

// Holds dotted labels and, with "justifyDots", makes all their leaders start and end at the same columns.
class DottedLabelsContainer : public KW50::TWindow
{
public:
    DottedLabelsContainer();
    ~DottedLabelsContainer() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the paddings and "justifyDots" once the labels exist, then aligns them.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // With "justifyDots": every label's dots from the widest left text's end plus the left padding to the
    // narrowest right text's start minus the right padding.
    void ApplyMargins();

private:
    bool m_justifyDots = false;
    int32_t m_leftPadding = 0;
    int32_t m_rightPadding = 0;
};

} // namespace Skarvelans
