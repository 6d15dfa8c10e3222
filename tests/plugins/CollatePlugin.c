/* A stand-in collation library for the tests: it sorts in reverse byte order, so that a test can tell
   its comparisons from the built-in ones. Built a second time without the export. */
#include <string.h>

#ifndef COLLATE_PLUGIN_WITHOUT_EXPORT
__attribute__((visibility("default"))) int mwCollate(const char* a, const char* b)
{
    return strcmp(b, a);
}
#else
__attribute__((visibility("default"))) int otherFunction(const char* a, const char* b)
{
    return strcmp(a, b);
}
#endif
