/*
 * Maps an item and component number of a COLLADA accessor to a position in a flat array and reads
 * the value there. The constructor turns the "param" children into a list of used positions within
 * an item; the getters and HasItem go through IndexOf, which does the range checks. The arrays are
 * held by pointer, so they must outlive the accessor.
 */
#include "engine/scene/TDaeAccessor.h"

#include "engine/scene/DaeParsing.h"

#include <tinyxml.h>

namespace KW50
{

TDaeAccessor::TDaeAccessor(const TiXmlElement& accessor, const std::vector<float>* floats,
                           const std::vector<int32_t>* ints, const std::vector<str>* names)
    : m_floats(floats), m_ints(ints), m_names(names)
{
    m_count = GetDaeIntAttribute(accessor, "count", 0);
    m_stride = GetDaeIntAttribute(accessor, "stride", 0);
    m_offset = GetDaeIntAttribute(accessor, "offset", 0);
    if (m_stride == 0)
        m_stride = 1;
    if (m_count <= 0 || m_stride < 0 || m_offset < 0)
    {
        m_floats = nullptr;
        m_ints = nullptr;
        m_names = nullptr;
        m_count = 0;
        return;
    }
    if (GetArrayLength() == 0)
        return;
    // Unnamed parameters take their room in the item without being read.
    int64_t position = 0;
    // With the params X (float), an unnamed float and Z (float), position runs 0, 1, 2 and m_used
    // becomes {0, 2}: component 1 is then the third value of the item.
    for (const TiXmlElement* param = accessor.FirstChildElement("param"); param;
         param = param->NextSiblingElement("param"))
    {
        const int32_t size = GetParamTypeSize(GetDaeAttribute(*param, "type"));
        if (GetDaeAttribute(*param, "name").IsNotEmpty())
        {
            for (int32_t k = 0; k < size && position + k <= INT32_MAX; ++k)
                m_used.push_back(static_cast<int32_t>(position + k));
        }
        position += size;
    }
}

size_t TDaeAccessor::GetArrayLength() const
{
    if (m_floats)
        return m_floats->size();
    if (m_ints)
        return m_ints->size();
    return m_names ? m_names->size() : 0;
}

int64_t TDaeAccessor::IndexOf(int32_t item, int32_t component, size_t arrayLength) const
{
    if (item < 0 || item >= m_count || component < 0 || component >= GetComponentCount())
        return -1;
    // Computed in 64 bits, since offset, item and stride may each be large. With offset 0, stride
    // 3 and used positions {0, 1, 2}, component 1 of item 2 is at 0 + 2 x 3 + 1 = 7. The
    // constructor lets no negative term through, so the upper bound is the one left to test.
    const int64_t index =
        int64_t{m_offset} + int64_t{item} * m_stride + m_used[static_cast<size_t>(component)];
    return index < static_cast<int64_t>(arrayLength) ? index : -1;
}

bool TDaeAccessor::HasItem(int32_t item) const
{
    if (!IsValid() || item < 0 || item >= m_count)
        return false;
    const size_t length = GetArrayLength();
    // Without used components there is nothing to test and an item below the count is reported as
    // present; callers that need values check GetComponentCount as well.
    for (int32_t c = 0; c < GetComponentCount(); ++c)
    {
        if (IndexOf(item, c, length) < 0)
            return false;
    }
    return true;
}

float TDaeAccessor::GetFloat(int32_t item, int32_t component) const
{
    if (!m_floats)
        return 0.0f;
    const int64_t index = IndexOf(item, component, m_floats->size());
    return index < 0 ? 0.0f : (*m_floats)[static_cast<size_t>(index)];
}

int32_t TDaeAccessor::GetInt(int32_t item, int32_t component) const
{
    if (!m_ints)
        return 0;
    const int64_t index = IndexOf(item, component, m_ints->size());
    return index < 0 ? 0 : (*m_ints)[static_cast<size_t>(index)];
}

str TDaeAccessor::GetName(int32_t item, int32_t component) const
{
    if (!m_names)
        return str();
    const int64_t index = IndexOf(item, component, m_names->size());
    return index < 0 ? str() : (*m_names)[static_cast<size_t>(index)];
}

} // namespace KW50
