/*
 * Stores a COLLADA document's arrays by id and makes accessors from pointers into those stores.
 * ReadSource clears the last-array pointers, reads the arrays and only then the accessor, which
 * looks its array up among floats, ints and names in that order. Arrays must be read before an
 * accessor that refers to them. Stored vectors are not changed or erased here, and std::map keeps
 * its elements in place when others are added, so the pointers stay good while this object lives.
 */
#include "engine/scene/TDaeSources.h"

#include "engine/scene/DaeParsing.h"

#include <tinyxml.h>

namespace KW50
{

namespace
{

// The count of an array element; -1 when it has none.
constexpr int32_t kNoCount = -1;

template <class T>
const TDaeAccessor* FindIn(const std::map<str, T>& map, const str& id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// Reads the array into the map unless its id is there already; last is set to the kept array.
template <class T, class TParse>
bool ReadArray(const TiXmlElement& element, std::map<str, std::vector<T>>& map, const std::vector<T>*& last,
               TParse parse)
{
    const str id = GetDaeAttribute(element, "id");
    const auto found = map.find(id);
    if (found != map.end())
    {
        // A repeated id still counts as the array just read: its own text is not parsed, and an
        // accessor that names its source gets the values stored first.
        last = &found->second;
        return true;
    }
    std::vector<T> values;
    // Parsing goes into a local vector, so a refused array leaves no half-filled entry; last stays
    // null from the caller's clearing, and a later array with the same id can still be stored.
    if (!parse(element, GetDaeIntAttribute(element, "count", kNoCount), values))
        return false;
    const auto inserted = map.emplace(id, std::move(values)).first;
    last = &inserted->second;
    return true;
}

} // namespace

// Clears all three kinds, so at most one pointer is set at a time: after a float_array and then a
// Name_array in one source, just the name array is left as the last one.
void TDaeSources::ClearLastArrays()
{
    m_lastIntArray = nullptr;
    m_lastFloatArray = nullptr;
    m_lastNameArray = nullptr;
}

bool TDaeSources::ReadFloatArray(const TiXmlElement& array)
{
    ClearLastArrays();
    return ReadArray(array, m_floatArrays, m_lastFloatArray,
                     [](const TiXmlElement& e, int32_t count, std::vector<float>& out)
                     { return ParseFloatList(e, count, 1.0f, out); });
}

bool TDaeSources::ReadIntArray(const TiXmlElement& array)
{
    ClearLastArrays();
    return ReadArray(array, m_intArrays, m_lastIntArray,
                     [](const TiXmlElement& e, int32_t count, std::vector<int32_t>& out)
                     { return ParseIntList(e, count, out); });
}

bool TDaeSources::ReadNameArray(const TiXmlElement& array)
{
    ClearLastArrays();
    return ReadArray(array, m_nameArrays, m_lastNameArray,
                     [](const TiXmlElement& e, int32_t count, std::vector<str>& out)
                     { return ParseNameList(e, count, out); });
}

bool TDaeSources::ReadSource(const TiXmlElement& source)
{
    // A source without arrays of its own must not read those of the source before it.
    ClearLastArrays();
    // The &= operator does not short-circuit, so after a refused array the remaining arrays and
    // the accessor are still tried, while the result stays false.
    bool result = true;
    if (const TiXmlElement* array = source.FirstChildElement("float_array"))
        result &= ReadFloatArray(*array);
    if (const TiXmlElement* array = source.FirstChildElement("int_array"))
        result &= ReadIntArray(*array);
    if (const TiXmlElement* array = source.FirstChildElement("Name_array"))
        result &= ReadNameArray(*array);
    // IDREF lists share the name map, so FindNameAccessor serves both kinds.
    if (const TiXmlElement* array = source.FirstChildElement("IDREF_array"))
        result &= ReadNameArray(*array);
    result &= ReadAccessor(source);
    return result;
}

bool TDaeSources::ReadAccessor(const TiXmlElement& source)
{
    const str id = GetDaeAttribute(source, "id");
    // Checks all three maps, so an id holds an accessor of one kind at most, even if a later
    // source repeats it with another kind of array.
    if (m_floatAccessors.count(id) || m_intAccessors.count(id) || m_nameAccessors.count(id))
        return true;
    const TiXmlElement* technique = source.FirstChildElement("technique_common");
    const TiXmlElement* accessor = technique ? technique->FirstChildElement("accessor") : nullptr;
    if (!accessor)
        return true;

    const str reference = GetDaeReference(GetDaeAttribute(*accessor, "source"));
    const auto floats = m_floatArrays.find(reference);
    if (floats != m_floatArrays.end())
    {
        m_floatAccessors.emplace(id, TDaeAccessor(*accessor, &floats->second, nullptr, nullptr));
        return true;
    }
    const auto ints = m_intArrays.find(reference);
    if (ints != m_intArrays.end())
    {
        m_intAccessors.emplace(id, TDaeAccessor(*accessor, nullptr, &ints->second, nullptr));
        return true;
    }
    const auto names = m_nameArrays.find(reference);
    if (names != m_nameArrays.end())
    {
        m_nameAccessors.emplace(id, TDaeAccessor(*accessor, nullptr, nullptr, &names->second));
        return true;
    }
    // An accessor that names its own source instead of the array reads the array just read from it.
    if (reference == id)
    {
        // At most one of these pointers is set, so the order of the tests decides nothing.
        if (m_lastFloatArray)
            m_floatAccessors.emplace(id, TDaeAccessor(*accessor, m_lastFloatArray, nullptr, nullptr));
        else if (m_lastIntArray)
            m_intAccessors.emplace(id, TDaeAccessor(*accessor, nullptr, m_lastIntArray, nullptr));
        else if (m_lastNameArray)
            m_nameAccessors.emplace(id, TDaeAccessor(*accessor, nullptr, nullptr, m_lastNameArray));
        else
            return false;
        return true;
    }
    return false;
}

const TDaeAccessor* TDaeSources::FindFloatAccessor(const str& id) const
{
    return FindIn(m_floatAccessors, id);
}

const TDaeAccessor* TDaeSources::FindIntAccessor(const str& id) const
{
    return FindIn(m_intAccessors, id);
}

const TDaeAccessor* TDaeSources::FindNameAccessor(const str& id) const
{
    return FindIn(m_nameAccessors, id);
}

} // namespace KW50
