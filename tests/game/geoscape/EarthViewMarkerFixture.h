#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/game/model/MessageTypeRecorder.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <vector>

namespace Skarvelans
{

// The Earth view with the bundled marker scripts, marker pictures and strings, the game's window types and
// the shell's flights: craft are made from small types of the test's own and registered under ids of the
// test. The view's page is shown, so that the model's messages reach the view.
class EarthViewMarkerTest : public EarthViewTest
{
protected:
    void SetUp() override
    {
        EarthViewTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        KW50::ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        RegisterGameWindowTypes(*m_manager);
        m_ufoType.name = "airplane.alien.fighter";
        m_ownType.name = "airplane.human.lancer";
        m_page->SetFlags(m_page->GetFlags() | KW50::TWindow::kFlagShownBits);
        m_savedCities = GetGameShell().game.cities;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.game.flightControl.flights.clear();
        shell.game.alienCorporations.alienBases.clear();
        shell.game.cities = m_savedCities;
        shell.game.timeLocked = false;
        shell.iceptorAircraft = 0;
        shell.dialogOpen = false;
        shell.notifyX = 0;
        shell.notifyY = 0;
        g_shiftHeld = false;
        for (Airplane* airplane : m_airplanes)
            delete airplane;
        AirplaneRegistry().Clear();
        if (m_recorder && m_manager->RemoveMessageListener(m_recorder))
            delete m_recorder;
        EarthViewTest::TearDown();
    }

    // A craft of the test's types at the map point, registered under the id the campaign gave it. Ids of
    // the test's own would collide with the campaign's counter, which earlier tests move on.
    Airplane* MakeCraft(bool alien, const KW50::TVec2& at, const char* homeBase = "")
    {
        auto* craft = new Airplane(alien ? m_ufoType : m_ownType, nullptr, 0.0f, 1.0f);
        craft->homeBase = homeBase;
        craft->callsign = KW50::str::Format("craft%d", craft->id);
        craft->altitude = 1000.0f;
        craft->position = at;
        m_airplanes.push_back(craft);
        return craft;
    }
    // The craft in a flight of its own.
    Airplane* Launch(bool alien, const KW50::TVec2& at, const char* homeBase = "")
    {
        Airplane* craft = MakeCraft(alien, at, homeBase);
        GetGameShell().game.flightControl.AddMissionFlight(at, craft, nullptr);
        craft->position = at;
        return craft;
    }
    void Post(KW50::TMessage* message) { m_manager->PostMessage(message); }
    void Deliver() { m_manager->ProcessMessages(); }
    // Hears the messages after the view (which registered first) has had them.
    MessageTypeRecorder& Recorder()
    {
        if (!m_recorder)
        {
            m_recorder = new MessageTypeRecorder;
            m_manager->AddMessageListener(m_recorder);
        }
        return *m_recorder;
    }
    // The view's direct children whose names begin with the prefix.
    std::vector<KW50::TWindow*> Markers(const char* prefix) const
    {
        std::vector<KW50::TWindow*> found;
        for (KW50::TWindow* child : m_view->GetChildren())
            if (child && KW50::StartsWith(child->GetName(), prefix))
                found.push_back(child);
        return found;
    }
    // The view point at the centre of the marker's button.
    static KW50::TPoint ButtonCentre(const KW50::TWindow& marker)
    {
        const KW50::TWindow* button = marker.FindChild("button", 1);
        const KW50::TRect& rect = button->GetRect();
        return KW50::TPoint(marker.GetRect().left + rect.left + button->GetWidth() / 2,
                            marker.GetRect().top + rect.top + button->GetHeight() / 2);
    }

    AircraftType m_ufoType;
    AircraftType m_ownType;
    std::vector<Airplane*> m_airplanes;
    MessageTypeRecorder* m_recorder = nullptr;
    std::vector<City> m_savedCities;
};

} // namespace Skarvelans
