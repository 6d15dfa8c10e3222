#pragma once

// The OpenGL 3.3 core entry points the plain-OpenGL yardsticks of the benchmarks call, fetched from the
// current context, and the one small sprite program they draw with: a vertex of screen position, texture
// position and colour, drawn as the texture times the colour. Nothing of the engine's device is used.

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>

struct PlainGlFunctions
{
    template <typename T>
    static bool Get(T& function, const char* name)
    {
        function = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        return function != nullptr;
    }

    // Every entry point, from the context current on this thread; false when one is missing.
    bool Load()
    {
        return Get(createShader, "glCreateShader") && Get(shaderSource, "glShaderSource") &&
               Get(compileShader, "glCompileShader") && Get(getShaderiv, "glGetShaderiv") &&
               Get(createProgram, "glCreateProgram") && Get(attachShader, "glAttachShader") &&
               Get(bindAttribLocation, "glBindAttribLocation") && Get(linkProgram, "glLinkProgram") &&
               Get(getProgramiv, "glGetProgramiv") && Get(useProgram, "glUseProgram") &&
               Get(deleteShader, "glDeleteShader") && Get(deleteProgram, "glDeleteProgram") &&
               Get(getUniformLocation, "glGetUniformLocation") && Get(uniform1i, "glUniform1i") &&
               Get(uniform2f, "glUniform2f") && Get(genVertexArrays, "glGenVertexArrays") &&
               Get(bindVertexArray, "glBindVertexArray") && Get(deleteVertexArrays, "glDeleteVertexArrays") &&
               Get(genBuffers, "glGenBuffers") && Get(bindBuffer, "glBindBuffer") &&
               Get(bufferData, "glBufferData") && Get(bufferSubData, "glBufferSubData") &&
               Get(deleteBuffers, "glDeleteBuffers") && Get(vertexAttribPointer, "glVertexAttribPointer") &&
               Get(enableVertexAttribArray, "glEnableVertexAttribArray") &&
               Get(genTextures, "glGenTextures") && Get(bindTexture, "glBindTexture") &&
               Get(texImage2D, "glTexImage2D") && Get(texParameteri, "glTexParameteri") &&
               Get(deleteTextures, "glDeleteTextures") && Get(enable, "glEnable") &&
               Get(disable, "glDisable") && Get(blendFunc, "glBlendFunc") && Get(viewport, "glViewport") &&
               Get(scissor, "glScissor") && Get(clearColor, "glClearColor") && Get(clear, "glClear") &&
               Get(drawArrays, "glDrawArrays") && Get(readPixels, "glReadPixels") &&
               Get(pixelStorei, "glPixelStorei");
    }

    GLuint Compile(GLenum kind, const char* source)
    {
        const GLuint shader = createShader(kind);
        shaderSource(shader, 1, &source, nullptr);
        compileShader(shader);
        GLint compiled = GL_FALSE;
        getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        return compiled == GL_TRUE ? shader : 0;
    }

    // The sprite program for a screen of the size, linked and in use, its texture on unit 0; 0 when it does
    // not compile or link.
    GLuint BuildSpriteProgram(int32_t width, int32_t height)
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, R"(#version 330 core
in vec2 aPosition;
in vec2 aTexCoord;
in vec4 aColour;
uniform vec2 uScreen;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    vTexCoord = aTexCoord;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)");
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main()
{
    fragColour = texture(uTexture, vTexCoord) * vColour;
}
)");
        if (!vertex || !fragment)
            return 0;
        const GLuint program = createProgram();
        attachShader(program, vertex);
        attachShader(program, fragment);
        bindAttribLocation(program, 0, "aPosition");
        bindAttribLocation(program, 1, "aTexCoord");
        bindAttribLocation(program, 2, "aColour");
        linkProgram(program);
        deleteShader(vertex);
        deleteShader(fragment);
        GLint linked = GL_FALSE;
        getProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            return 0;
        useProgram(program);
        uniform1i(getUniformLocation(program, "uTexture"), 0);
        uniform2f(getUniformLocation(program, "uScreen"), static_cast<float>(width),
                  static_cast<float>(height));
        return program;
    }

    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC bindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLUSEPROGRAMPROC useProgram = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC uniform1i = nullptr;
    PFNGLUNIFORM2FPROC uniform2f = nullptr;
    PFNGLGENVERTEXARRAYSPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC deleteVertexArrays = nullptr;
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray = nullptr;
    PFNGLGENTEXTURESPROC genTextures = nullptr;
    PFNGLBINDTEXTUREPROC bindTexture = nullptr;
    PFNGLTEXIMAGE2DPROC texImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC texParameteri = nullptr;
    PFNGLDELETETEXTURESPROC deleteTextures = nullptr;
    PFNGLENABLEPROC enable = nullptr;
    PFNGLDISABLEPROC disable = nullptr;
    PFNGLBLENDFUNCPROC blendFunc = nullptr;
    PFNGLVIEWPORTPROC viewport = nullptr;
    PFNGLSCISSORPROC scissor = nullptr;
    PFNGLCLEARCOLORPROC clearColor = nullptr;
    PFNGLCLEARPROC clear = nullptr;
    PFNGLDRAWARRAYSPROC drawArrays = nullptr;
    PFNGLREADPIXELSPROC readPixels = nullptr;
    PFNGLPIXELSTOREIPROC pixelStorei = nullptr;
};

// A hidden window with an OpenGL 3.3 core context of its own, and the entry points fetched from it.
struct PlainGlContext
{
    // Opens the window and context, fetches the entry points and runs the caller's set-up with the context
    // current, then makes the caller's context current again; false with a line on stderr when a step fails.
    template <typename SetUp>
    bool Open(int32_t width, int32_t height, const char* what, SetUp setUp)
    {
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("plain OpenGL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        const bool ready = context && SDL_GL_MakeCurrent(window, context) == 0 && gl.Load() && setUp();
        if (!ready)
            std::fprintf(stderr, "The plain OpenGL %s could not be set up: %s\n", what, SDL_GetError());
        if (previous)
            SDL_GL_MakeCurrent(previousWindow, previous);
        return ready;
    }

    // Runs the caller's release of its objects with the context current, then closes the context and window.
    template <typename Release>
    void Close(Release release)
    {
        if (context && SDL_GL_MakeCurrent(window, context) == 0 && gl.deleteProgram)
            release();
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(window, context); }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    PlainGlFunctions gl;
};
