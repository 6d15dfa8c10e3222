#include "engine/ui/TWindowScript.h"

#include "engine/foundation/EngineTrace.h"

namespace KW50
{

TWindowScript::TWindowScript() : TAnimTask(nullptr)
{
    Unschedule();
    TraceEngineStep("window script created");
}

TWindowScript::~TWindowScript()
{
    TraceEngineStep("window script deleted");
}

void TWindowScript::CloseStep()
{
    TraceEngineStep("window script close step");
}

bool TWindowScript::Animate()
{
    return true;
}

} // namespace KW50
