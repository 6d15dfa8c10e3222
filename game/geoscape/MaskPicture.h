#pragma once

#include "engine/foundation/TAsset.h"
#include "game/geoscape/RegionMask.h"

#include <memory>

namespace Skarvelans
{

// A mask picture of the Earth map decoded on the background loader, so that the geoscape's masks are in
// memory by the time its screen is built. While one is held, MaskImage::Load of its name takes the picture
// from it (waiting for it when it is still on its way) instead of reading the file again.
class MaskPicture : public KW50::TAsset
{
public:
    static TClassId ClassId();

    // Puts the picture of the name (as MaskImage::Load names it) on the background loader and registers it
    // under that name with "?mask"; null without an asset manager.
    static std::shared_ptr<MaskPicture> Queue(const KW50::str& name);
    // The live queued picture of the name, or empty.
    static std::shared_ptr<MaskPicture> Find(const KW50::str& name);

    explicit MaskPicture(const KW50::str& name);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    // Loader thread: decodes the picture; false (logged) when no copy can be read.
    bool DoLoad() override;

    // Once loaded, hands the picture over; it is handed over once, the next caller gets an empty one.
    MaskImage TakeImage();

private:
    KW50::str m_pictureName;
    MaskImage m_image;
};

} // namespace Skarvelans
