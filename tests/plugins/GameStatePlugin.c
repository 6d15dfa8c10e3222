/* A stand-in game-state plug-in for the tests: it consumes the key "plugin-consumes", answers reads of
   "plugin-filter" itself, wants a jump to the menu and remembers the last key it was told of. Built a
   second time without "DestroyHandler"; that build hands out one static object, since nothing frees it. */
#include "engine/web/GameStatePlugin.h"

#include <stdlib.h>
#include <string.h>

#define KEY_CAPACITY 256

static int g_liveObjects = 0;
static char g_lastKey[KEY_CAPACITY];

static int OnSetState(struct TGameStatePlugin* plugin, const char* key, const char* value)
{
    (void)plugin;
    (void)value;
    strncpy(g_lastKey, key, KEY_CAPACITY - 1);
    return strcmp(key, "plugin-consumes") == 0;
}

static const char* FilterGetState(struct TGameStatePlugin* plugin, const char* key, const char* value)
{
    (void)plugin;
    return strcmp(key, "plugin-filter") == 0 ? "from-plugin" : value;
}

static int Yes(struct TGameStatePlugin* plugin)
{
    (void)plugin;
    return 1;
}

/* Operations left null behave as a handler that does nothing. */
static const struct TGameStatePluginOperations kOperations = {
    OnSetState, FilterGetState, NULL, Yes, NULL, NULL,
};

#ifndef GAME_STATE_PLUGIN_WITHOUT_DESTROY
__attribute__((visibility("default"))) struct TGameStatePlugin* CreateHandler(void)
{
    struct TGameStatePlugin* plugin = calloc(1, sizeof(struct TGameStatePlugin));
    if (!plugin)
        return NULL;
    plugin->operations = &kOperations;
    ++g_liveObjects;
    return plugin;
}

__attribute__((visibility("default"))) void DestroyHandler(struct TGameStatePlugin* plugin)
{
    --g_liveObjects;
    free(plugin);
}
#else
static struct TGameStatePlugin g_onlyObject = {&kOperations};

__attribute__((visibility("default"))) struct TGameStatePlugin* CreateHandler(void)
{
    ++g_liveObjects;
    return &g_onlyObject;
}
#endif

/* For the tests: objects made and not yet destroyed, and the last key any object was told of. */
__attribute__((visibility("default"))) int TestPluginLiveObjects(void)
{
    return g_liveObjects;
}

__attribute__((visibility("default"))) const char* TestPluginLastKey(void)
{
    return g_lastKey;
}
