/*
 * Writes the event markers of the geoscape view to a save file and reads them back. The two free
 * functions at the end look up the current view and hand it the file; without one, saving writes
 * an empty section and loading reads past the records. The code here keeps no list of event
 * markers: each save, load and refresh searches the view's children for them.
 */
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/EventMarker.h"

#include "engine/ui/TWindowManager.h"

#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kMarkerRecordTag = 0;
constexpr int32_t kMarkerSectionEnd = -1;

std::vector<EventMarker*> EventMarkersOf(const TWindow& view)
{
    std::vector<EventMarker*> markers;
    for (TWindow* child : view.GetChildren())
        if (EventMarker* marker = CastToEventMarker(child))
            markers.push_back(marker);
    return markers;
}

// The section's records, made into markers when asked for (in the section's order) and else read and
// dropped; false, with no marker, when the section is cut short or damaged.
bool ReadEventMarkerRecords(SaveFile& file, std::vector<EventMarker*>* markers)
{
    int32_t tag = 0;
    bool complete = false;
    while (file.ReadInt32(tag))
    {
        // Any negative tag ends the section, any other announces a record. Two markers are stored
        // as 0, record, 0, record, -1.
        if (tag < kMarkerRecordTag)
        {
            complete = true;
            break;
        }
        if (markers)
        {
            EventMarker* marker = EventMarker::Load(file);
            if (!marker)
                break;
            markers->push_back(marker);
        }
        else if (EventMarker::Record record; !EventMarker::ReadRecord(file, record))
            break;
    }
    if (!complete && markers)
    {
        // No window has adopted these markers yet, so they must be deleted here.
        for (EventMarker* marker : *markers)
            delete marker;
        markers->clear();
    }
    return complete;
}

} // namespace

void EarthView::SaveEventMarkers(SaveFile& file)
{
    for (EventMarker* marker : EventMarkersOf(*this))
    {
        file.WriteInt32(kMarkerRecordTag);
        marker->Save(file);
    }
    file.WriteInt32(kMarkerSectionEnd);
}

bool EarthView::LoadEventMarkers(SaveFile& file)
{
    TWindowManager* manager = GetWindowManager();
    // Old markers go before anything is read, so a failed load leaves the view with no event
    // markers. The loop walks a copied list, which lets it remove children.
    for (EventMarker* marker : EventMarkersOf(*this))
    {
        RemoveChild(marker);
        if (manager)
            manager->SafeDestroyWindow(marker);
        else
            delete marker;
    }
    std::vector<EventMarker*> markers;
    const bool read = ReadEventMarkerRecords(file, &markers);
    // The newest child comes first in the child list: adding them from the last keeps the saved order.
    for (auto it = markers.rbegin(); it != markers.rend(); ++it)
        AddChild(*it, true);
    RefreshEventPositions();
    return read;
}

void EarthView::RefreshEventPositions()
{
    for (EventMarker* marker : EventMarkersOf(*this))
        marker->UpdatePosition(*this);
}

void SaveEventMarkerSection(SaveFile& file)
{
    if (EarthView* view = FindEarthView())
        view->SaveEventMarkers(file);
    else
        file.WriteInt32(kMarkerSectionEnd);
}

bool LoadEventMarkerSection(SaveFile& file)
{
    if (EarthView* view = FindEarthView())
        return view->LoadEventMarkers(file);
    // Still consumes the section, so whatever follows it is read from the right place.
    return ReadEventMarkerRecords(file, nullptr);
}

} // namespace Skarvelans
