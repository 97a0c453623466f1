// ParticleWriter: writes particle-effect descriptions as ".ee" bytes, and the sample effects the
// game content, the fuzz seeds and the benchmarks are made from.
#pragma once

#include <string>
#include <vector>

#include "scene/cParticleResource.h"

// The file bytes of the effects, in order (the reverse of readParticleFile).
std::vector<u8> writeParticleFile(const std::vector<sParticleEffectDesc>& effects);

// Writes the bytes to path; false when the file cannot be written.
bool writeParticleFileTo(const std::string& path, const std::vector<sParticleEffectDesc>& effects);

// The sample effects: "sparks" (a looping ring emitter with every track, animation "main") and
// "burst" (a box burst of emission time 0 with only an emission track, animation "boom").
std::vector<sParticleEffectDesc> sampleParticleEffects(const std::string& texture);
// The trail of a found item flying to the panel ("object_trail"): the effect "default" with the
// animation "main", a looping emitter of short-lived sparks around the picture, fading out.
std::vector<sParticleEffectDesc> trailParticleEffects(const std::string& texture);
