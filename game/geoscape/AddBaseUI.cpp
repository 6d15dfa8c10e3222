/*
 * Builds the message around a bare pointer it never deletes.
 */
#include "game/geoscape/AddBaseUI.h"

namespace Skarvelans
{

AddBaseUI::AddBaseUI(Base* newBase) : TMessage(kType), base(newBase) {}

AddBaseUI::~AddBaseUI() = default;

} // namespace Skarvelans
