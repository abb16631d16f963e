#pragma once
// OpenGL for the window backend: the 3.3 core profile, keeping to what OpenGL ES 3.0 also has
// (vertex arrays, buffers, GLSL 330 / 300 es shaders, no fixed-function calls). Only
// src/platform/window includes it.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
