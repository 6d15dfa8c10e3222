#include "engine/foundation/Version.h"

#include <cstdio>

// Until the engine entry exists, the program only reports which build it is.
int main()
{
    std::printf("Skarvelans %s\n", KW50::GetVersionText().CStr());
    return 0;
}
