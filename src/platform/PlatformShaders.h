// Effect programs on OpenGL: GLSL effect sources compiled into programs, their named parameters,
// and the draw calls of the effect path, which run the device layer's own draws with the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformGraphics.h"

namespace platform::gfx {

// One effect: its GLSL source and, once compiled, the program. Any thread may create, set and
// destroy an effect; it is compiled and drawn with on the device thread only.
//
// The source is one text for both stages: the vertex stage is compiled with VERTEX defined and
// the fragment stage with FRAGMENT defined (a leading "#version" line is ignored: the stages are
// GLSL 3.30 core). Vertex inputs use the device's attribute slots, available as ATTR_POSITION,
// ATTR_BLEND_WEIGHT, ATTR_NORMAL, ATTR_DIFFUSE, ATTR_TEX0, ATTR_TEX1 and ATTR_BLEND_INDICES for
// layout(location = ...). Matrices are uploaded as the engine keeps them (row vectors), so a
// vertex shader writes `vec4(pos, 1.0) * g_matrixWorldViewProj`. The vertex stage's result is
// fitted to the current target afterwards (upside-down targets, depth range), so an effect writes
// the clip position exactly as the engine's projections give it. A sampler named g_samplerN reads
// texture stage N; other samplers read stage 0.
struct EffectProgram;

enum class EffectState { kPending, kReady, kFailed };

// A new, pending effect over the source: compileEffectProgram or the first beginEffect on the
// device thread compiles it.
EffectProgram* createEffectProgram(const std::string& source);
// Frees the effect (its program goes on the device thread, at once or at the next effect call
// there). Null is ignored; the active effect is ended first.
void destroyEffectProgram(EffectProgram* effect);

// Compiles a pending effect (device thread only; elsewhere nothing happens and the answer is
// whether it is ready). messages receives the
// compiler's and linker's text of this attempt (warnings too); empty when there was none or the
// effect was compiled before. Returns whether the effect is ready.
bool compileEffectProgram(EffectProgram* effect, std::string* messages);
EffectState effectState(const EffectProgram* effect);

// The index of a named parameter of the effect (names are entered on first lookup, so a pending
// effect answers too); -1 when the effect is ready or failed and its program has no such uniform.
int effectParameter(EffectProgram* effect, const std::string& name);
// Values kept with the effect and sent to its program before each draw. Floats fill float,
// vector and matrix uniforms and arrays of them (as many whole elements as the values give;
// matrices row by row); an int fills an int or bool uniform. An index of -1 is ignored.
void setEffectFloats(EffectProgram* effect, int parameter, const float* values, uint32_t count);
void setEffectInt(EffectProgram* effect, int parameter, int value);

// Makes the effect the one the effect draws use (compiling it when pending): false, and nothing
// changes, when it is not ready.
bool beginEffect(EffectProgram* effect);
// No effect is active any more.
void endEffect();
EffectProgram* activeEffect();

// The draw calls of the effect path: with an active effect, the device's states, buffers and
// textures with the effect's program; without one, the device's own draws.
void drawPrimitiveWithEffect(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
void drawIndexedPrimitiveWithEffect(PrimitiveType type, int32_t baseVertex, uint32_t startIndex,
                                    uint32_t primitiveCount);

// The pixel and vertex shader versions effects can use (major in bits 8-15, minor in bits 0-7):
// 3.0 for both while the device runs, 0 otherwise.
void effectShaderVersions(int32_t* pixel, int32_t* vertex);

}  // namespace platform::gfx
