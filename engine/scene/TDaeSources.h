#pragma once

#include "engine/foundation/str.h"
#include "engine/scene/TDaeAccessor.h"

#include <map>
#include <vector>

class TiXmlElement;

namespace KW50
{

// The number and name arrays of a COLLADA document and the accessors over them, by id, for one load. The
// first array or accessor of an id in document order wins: an id that is already present is not read
// again.
class TDaeSources
{
public:
    // The arrays of the kind by id; the first of an id is kept. False when the array cannot be read (no
    // count, a count out of range, or fewer values than its count), in which case no array of the id is
    // kept.
    bool ReadFloatArray(const TiXmlElement& array);
    bool ReadIntArray(const TiXmlElement& array);
    bool ReadNameArray(const TiXmlElement& array);
    // The arrays of a "source" element (its first float, int, name and IDREF array), then its accessor.
    // True when all of them were read.
    bool ReadSource(const TiXmlElement& source);
    // The accessor of a "source" element, stored under the source's id in the map of its array's kind.
    // True when there is nothing to read or it was read; false when it names no array.
    bool ReadAccessor(const TiXmlElement& source);

    // The accessor stored under the source id; null when there is none of that kind.
    const TDaeAccessor* FindFloatAccessor(const str& id) const;
    const TDaeAccessor* FindIntAccessor(const str& id) const;
    const TDaeAccessor* FindNameAccessor(const str& id) const;

private:
    void ClearLastArrays();

    std::map<str, std::vector<int32_t>> m_intArrays;
    std::map<str, std::vector<float>> m_floatArrays;
    std::map<str, std::vector<str>> m_nameArrays;
    std::map<str, TDaeAccessor> m_floatAccessors;
    std::map<str, TDaeAccessor> m_intAccessors;
    std::map<str, TDaeAccessor> m_nameAccessors;
    // The array read most recently: an accessor that names its own source reads it.
    const std::vector<int32_t>* m_lastIntArray = nullptr;
    const std::vector<float>* m_lastFloatArray = nullptr;
    const std::vector<str>* m_lastNameArray = nullptr;
};

} // namespace KW50
