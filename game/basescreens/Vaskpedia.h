#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/model/Corporation.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"

#include <memory>

namespace Skarvelans
{

class CArmourManager;
class CVehicleProps;

// The encyclopedia: the entries the organisation has unlocked, listed by category, one of them shown with
// its picture, its titled description (whose hyperlinks lead to other entries) and a panel of figures from
// the rules tables. Entries unlocked since it was last open wait in a process-wide pending list and are
// presented one after the other as the player closes each. Geoscape time is locked while it exists, and it
// keeps the ground-combat armour and vehicle catalogues that its panels read, unless a battle has them.
// Binds the Lua global "CloseVaskpedia".
class Vaskpedia : public TiledImage,
                  public ScalingText::HyperlinkHandler,
                  public ListControl::SelectionListener
{
public:
    static constexpr char kModalName[] = "vaskpedia";
    static constexpr char kWindowName[] = "vaskpediaWnd";
    static constexpr char kFinalBriefing[] = "FinalMissionBriefing";
    static constexpr char kPendingSeparator = ';';

    Vaskpedia();
    ~Vaskpedia() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the style ("knsize", "catsize", "desctitlesize", "desctitlebold", "desctitlefont"), listens to
    // "knowledges", notes how it was opened and shows the next pending entry.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Queues an entry to present. The quiet flag stays set only while every entry queued since the list
    // was last empty was queued quietly.
    static void AddUnlockedEntry(const KW50::str& name, bool quiet);
    static const KW50::str& GetPendingList();
    static bool IsPendingQuiet();
    // Forgets the pending entries.
    static void ClearPending();

    // The picture, the titled description and the data panel of the entry (an empty page for null), and
    // the list rebuilt around it.
    void ShowKnowledge(const Corporation::Knowledge* entry);
    // Categories in order of first appearance; only the selected entry's category lists its entries.
    // Null selects the first unlocked entry.
    void FillKnowledgeList(const Corporation::Knowledge* selected);
    // The first unlocked entry of the category (of all entries for an empty one); nothing when none.
    void ShowCategory(const KW50::str& category);
    // Takes the first pending entry and shows it; with none pending, the first unlocked entry.
    void ShowNextPending();
    void OnSelectionChanged(const KW50::str& key, ListControl* list) override;
    void HandleHyperlink(const KW50::str& target) override;
    // Selects the target's row: the list reports the name even without a row, so the entry shows and its
    // category opens.
    void OnHyperlink(const KW50::str& target);
    // Lua "CloseVaskpedia": the next pending entry, else the layer goes and the chain goes on.
    void CloseVaskpedia();
    // The screen switch's close: through the window when there is one; without it only the layer is
    // popped and the chain ends.
    static void CloseVaskpedia(Vaskpedia* window);

    // Opened for the final mission's briefing alone: closing it ends the chain.
    bool IsFinalBriefing() const { return m_finalBriefing; }
    // The name of the entry on show; empty for an empty page.
    const KW50::str& GetShownName() const { return m_shownName; }

private:
    bool m_filling = false;
    bool m_openedWithPending = false;
    bool m_finalBriefing = false;
    float m_entrySize = 1.0f;
    float m_categorySize = 1.0f;
    float m_titleSize = 20.0f;
    bool m_titleBold = true;
    KW50::str m_titleFont = "fonts/skarvelans.mvec";
    // By name: the unlocked list may grow (and move) while the window is open.
    KW50::str m_shownName;
    // The catalogues this window made; those a battle made stay the battle's.
    std::unique_ptr<CArmourManager> m_ownArmours;
    std::unique_ptr<CVehicleProps> m_ownVehicleProps;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
