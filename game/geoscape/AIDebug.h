#pragma once

#include "game/widgets/TiledImage.h"

namespace Skarvelans
{

// The geoscape's debugging panel of the alien side: every frame it writes the alien ticker into its child
// "AIDEBUG.ResearchPoints" and the minutes to the next alien wave into "AIDEBUG.NextWave". The
// configuration's "showAIDebug" decides whether the Earth view shows it.
class AIDebug : public TiledImage
{
public:
    AIDebug();
    ~AIDebug() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The tiled picture, then the two values; a missing child is passed over.
    void Draw() override;
};

} // namespace Skarvelans
