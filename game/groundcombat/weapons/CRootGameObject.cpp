/*
 * Writes the battlefield objects of a battle to a save and builds them again from it. Save stores
 * a count and lets each child write its own record; Load reads the type id itself, looks up a
 * maker in the table from SavedTypes and lets the new object read the rest of its record. Records
 * carry no length, so the first one that cannot be read ends the whole load.
 */
#include "game/groundcombat/weapons/CRootGameObject.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/weapons/CBullet.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CExplosive.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CGrenade.h"

#include <limits>

namespace Skarvelans
{

namespace
{

// Every record begins with its uint32 type id.
constexpr size_t kSmallestObjectRecord = 4;

} // namespace

const CRootGameObject::TSavedTypes& CRootGameObject::SavedTypes()
{
    // By type id. The classes of fire and smoke (1), bullets (3), rockets (4), grenades (5), gas grenades
    // (6), flares (7) and charges in flight (8) each give their loading maker here.
    static const TSavedTypes types = []
    {
        // The empty braces set every entry to null, so an id that gets no maker below is refused
        // by Load instead of calling a stray pointer.
        TSavedTypes makers{};
        makers[kTypeFireSmoke] = [](CCombatWindow& window) -> IGameObject*
        { return new CFireSmoke(&window); };
        makers[kTypeBullet] = [](CCombatWindow& window) -> IGameObject* { return new CBullet(&window); };
        makers[kTypeRocketBullet] = [](CCombatWindow& window) -> IGameObject*
        { return new CRocketBullet(&window); };
        makers[kTypeGrenade] = [](CCombatWindow& window) -> IGameObject* { return new CGrenade(&window); };
        makers[kTypeGasGrenade] = [](CCombatWindow& window) -> IGameObject* { return new CGasGrenade(&window); };
        makers[kTypeFlare] = [](CCombatWindow& window) -> IGameObject* { return new CFlare(&window); };
        makers[kTypeExplosive] = [](CCombatWindow& window) -> IGameObject* { return new CExplosive(&window); };
        return makers;
    }();
    return types;
}

void CRootGameObject::Save(SaveFile& file) const
{
    // Both the count and the loop use this one list, so the number written matches the records
    // that follow.
    const TObjectList saved = GetChildren();
    file.WriteUInt32(static_cast<uint32_t>(saved.size()));
    for (const std::shared_ptr<IGameObject>& child : saved)
        child->Save(file);
}

bool CRootGameObject::Load(SaveFile& file)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
    {
        KW50::LogWrite("Battlefield objects: there is no combat window to load the saved objects into.");
        return false;
    }
    return Load(file, *window, SavedTypes());
}

bool CRootGameObject::Load(SaveFile& file, CCombatWindow& window, const TSavedTypes& types)
{
    int32_t count = 0;
    // The smallest record size lets an absurd count be refused before the loop: 10 objects need at
    // least 40 bytes.
    if (!file.ReadCount(count, std::numeric_limits<int32_t>::max(), kSmallestObjectRecord))
    {
        KW50::LogWrite("Battlefield objects: the saved count does not fit the save; the save is damaged.");
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t typeId = 0;
        if (!file.ReadUInt32(typeId))
        {
            KW50::LogWrite("Battlefield objects: the save ends inside the objects; the save is damaged.");
            return false;
        }
        // Objects that are not restored leave their bare id.
        if (typeId == static_cast<uint32_t>(kTypeAny))
            continue;
        // The range test comes first because the id is raw data from the save and would otherwise
        // index past the table.
        const TCreateSaved create = typeId < types.size() ? types[typeId] : nullptr;
        if (!create)
        {
            // The record's length is unknown, so nothing after it can be read.
            KW50::LogWrite(KW50::str::Format(
                "Battlefield objects: the saved type id %u names no object; the save is damaged.", typeId));
            return false;
        }
        IGameObject* object = create(window);
        if (!object || !object->Load(file))
        {
            KW50::LogWrite(KW50::str::Format(
                "Battlefield objects: a saved object of type id %u does not load; the save is damaged.",
                typeId));
            // An object that reached the tree is owned there through a shared pointer and has to
            // be released by its parent; deleting it directly would free it twice. Only one
            // without a parent is deleted here.
            if (object && object->parent)
                object->parent->Detach(object);
            else
                delete object;
            return false;
        }
    }
    return true;
}

} // namespace Skarvelans
