#pragma once

/* The interface of a game-state plug-in library, in plain C so that a library built with any compiler
   fits. The library exports

     struct TGameStatePlugin* CreateHandler(void);
     void DestroyHandler(struct TGameStatePlugin* plugin);

   CreateHandler makes the plug-in's object, whose first member points at its table of operations;
   DestroyHandler frees it, and the host never frees it itself. An operation left null behaves as a
   handler that does nothing: not consumed, the value passed on unchanged, every question answered no.
   An int result is a yes/no answer: 0 is no. */

#ifdef __cplusplus
extern "C"
{
#endif

    struct TGameStatePlugin;

    struct TGameStatePluginOperations
    {
        /* Told of every value stored; non-zero consumes it, so that later handlers are not told. */
        int (*OnSetState)(struct TGameStatePlugin* plugin, const char* key, const char* value);
        /* May replace a value that is read; the text returned stays valid until the next call. */
        const char* (*FilterGetState)(struct TGameStatePlugin* plugin, const char* key, const char* value);
        int (*QueryRestartMode)(struct TGameStatePlugin* plugin);
        int (*QueryJumpToMenu)(struct TGameStatePlugin* plugin);
        int (*QueryMuteGame)(struct TGameStatePlugin* plugin);
        int (*QueryReserved)(struct TGameStatePlugin* plugin);
    };

    struct TGameStatePlugin
    {
        const struct TGameStatePluginOperations* operations;
    };

    typedef struct TGameStatePlugin* (*TGameStatePluginCreate)(void);
    typedef void (*TGameStatePluginDestroy)(struct TGameStatePlugin* plugin);

#ifdef __cplusplus
}
#endif
