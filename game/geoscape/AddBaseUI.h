#pragma once

#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

class Base;

// Asks the Earth view for the marker of a base of the organisation (a founded or a loaded one).
class AddBaseUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 3;

    explicit AddBaseUI(Base* base);
    ~AddBaseUI() override;

    Base* base;
};

} // namespace Skarvelans
