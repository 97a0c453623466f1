// Shared by the OpenGL device files: the engine's primitive types as OpenGL draw modes.
#pragma once

#include <GL/gl.h>

#include "platform/PlatformGraphics.h"

namespace platform::gfx {

// The OpenGL mode of a primitive type, and the vertices (or indices) that count primitives take.
inline GLenum primitiveMode(PrimitiveType type, uint32_t count, GLsizei* vertices) {
    switch (type) {
        case kPointList: *vertices = GLsizei(count); return GL_POINTS;
        case kLineList: *vertices = GLsizei(count * 2); return GL_LINES;
        case kLineStrip: *vertices = GLsizei(count + 1); return GL_LINE_STRIP;
        case kTriangleStrip: *vertices = GLsizei(count + 2); return GL_TRIANGLE_STRIP;
        case kTriangleFan: *vertices = GLsizei(count + 2); return GL_TRIANGLE_FAN;
        default: *vertices = GLsizei(count * 3); return GL_TRIANGLES;
    }
}

}  // namespace platform::gfx
