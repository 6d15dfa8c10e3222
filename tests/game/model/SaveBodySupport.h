#pragma once

#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Skarvelans
{

// Every registered soldier, vehicle and craft as the campaign body holds them, each list counted.
inline void WriteRegisteredRecords(SaveFile& file)
{
    WriteRegisteredObjects(file, SoldierRegistry(),
                           [](SaveFile& out, const Soldier& soldier) { soldier.Save(out); });
    WriteRegisteredObjects(file, VehicleRegistry(),
                           [](SaveFile& out, const Vehicle& vehicle) { vehicle.Save(out); });
    WriteRegisteredObjects(file, AirplaneRegistry(),
                           [](SaveFile& out, const Airplane& craft) { SaveAirplane(out, craft); });
}

// The registered records, then the bases.
inline std::vector<uint8_t> WriteBodyRecords(const std::vector<Base*>& bases)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    WriteRegisteredRecords(file);
    for (const Base* base : bases)
        base->Save(file);
    return file.GetMemoryBytes();
}

// Reads the lists; what loaded stays in the registries.
inline bool ReadRegisteredRecords(SaveFile& file)
{
    constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
    int32_t count = 0;
    if (!file.ReadCount(count, kAny, 4))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        auto soldier = std::make_unique<Soldier>();
        if (!soldier->Load(file))
            return false;
        soldier.release();
    }
    if (!file.ReadCount(count, kAny, 4))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        auto vehicle = std::make_unique<Vehicle>();
        if (vehicle->Load(file))
            vehicle.release();
        else if (!file.IsGood())
            return false;
    }
    if (!file.ReadCount(count, kAny, 4))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        Airplane* craft = nullptr;
        if (!LoadAirplane(file, craft))
            return false;
    }
    return true;
}

// Reads the lists and one base. What loaded stays in the registries; the base lists what it holds.
inline bool ReadBodyRecords(SaveFile& file, Base& base)
{
    return ReadRegisteredRecords(file) && base.Load(file);
}

// Frees every registered object once, the craft first (they reach their troops), and empties the
// registries. The bases must list none of them any more.
inline void FreeRegisteredRecords()
{
    for (const auto& entry : AirplaneRegistry().GetEntries())
        delete entry.second;
    for (const auto& entry : SoldierRegistry().GetEntries())
        delete entry.second;
    for (const auto& entry : VehicleRegistry().GetEntries())
        delete entry.second;
    SoldierRegistry().Clear();
    VehicleRegistry().Clear();
    AirplaneRegistry().Clear();
}

} // namespace Skarvelans
