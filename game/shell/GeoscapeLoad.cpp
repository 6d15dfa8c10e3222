#include "game/shell/GeoscapeLoad.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/NavigationBar.h"

#include <algorithm>
#include <chrono>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The geoscape screen's builder that "scripts/mainloop.lua" leaves for later.
constexpr char kBuildGeoscapeScreen[] = "BuildGeoscapeScreen()";
// The device work of the pictures the loader has decoded (their upload) is done a little in each frame, so
// that the main menu keeps moving meanwhile.
constexpr std::chrono::milliseconds kFinishingPerFrame(12);
} // namespace

void GeoscapeLoad::Start(int32_t screenHeight)
{
    m_queued.clear();
    // The loader serves in order: the bar's pictures and the masks first, which a screen built early waits
    // for, then the map, which it does not.
    QueueTopBarPictures(screenHeight, m_queued);
    EarthView::QueueAssets(m_queued);
    m_waiting = true;
}

void GeoscapeLoad::Serve()
{
    if (!m_waiting)
        return;
    FinishSome();
    if (IsEverythingIn())
        BuildNow();
}

void GeoscapeLoad::FinishSome()
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::shared_ptr<TAsset>& asset : m_queued)
    {
        if (asset->GetState() != TAsset::kLoaded || asset->IsFinished())
            continue;
        asset->FinishOnMainThread();
        if (std::chrono::steady_clock::now() - start >= kFinishingPerFrame)
            return;
    }
}

bool GeoscapeLoad::BuildNow()
{
    if (m_waiting)
    {
        TWindowManager* manager = GetWindowManager();
        if (!manager || !manager->GetScript())
            return false;
        m_waiting = false;
        // Into the screen, beneath the main menu, as if it had been built before the menu.
        manager->RunLuaString(manager->GetScreenWindow(), str(kBuildGeoscapeScreen));
        // The screen's windows hold what they show; the rest may go.
        m_queued.clear();
        if (!FindNavigationBar())
            LogWrite("The geoscape's screen script made no navigation bar.");
    }
    return FindNavigationBar() != nullptr;
}

bool GeoscapeLoad::IsReady() const
{
    EarthView* view = m_waiting ? nullptr : FindEarthView();
    return view && (view->IsMapLoaded() || view->IsMapMissing());
}

void GeoscapeLoad::End()
{
    m_queued.clear();
    m_waiting = false;
}

bool GeoscapeLoad::IsEverythingIn() const
{
    return std::all_of(m_queued.begin(), m_queued.end(),
                       [](const std::shared_ptr<TAsset>& asset)
                       { return asset->GetState() == TAsset::kFailed || asset->IsFinished(); });
}

} // namespace Skarvelans
