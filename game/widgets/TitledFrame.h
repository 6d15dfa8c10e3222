#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

class TiledImage;

// A panel of two bordered pictures: a header strip across the top and the body below it.
class TitledFrame : public KW50::TWindow
{
public:
    TitledFrame();
    ~TitledFrame() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "bordersize", "headersize", "headimage" and "bodyimage": the header and the body are made here.
    void Init(KW50::TWindowStyle& style) override;
    // "fitheadertolabel": the header takes the width of the text child "label" and its border.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Null until Init.
    TiledImage* GetHeader() const { return m_header; }

private:
    TiledImage* m_header = nullptr;
};

} // namespace Skarvelans
