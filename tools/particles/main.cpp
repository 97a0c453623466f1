// particletool: writes the sample particle effects (or, with --trail, the flying items' trail) as an
// ".ee" file.
#include <cstdio>
#include <string>

#include "ParticleWriter.h"

int main(int argc, char** argv) {
    const bool trail = argc > 1 && std::string(argv[1]) == "--trail";
    if (trail) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: particletool [--trail] <output.ee> [texture name]\n");
        return 2;
    }
    const std::string texture = argc == 3 ? argv[2] : "particle";
    if (!writeParticleFileTo(argv[1], trail ? trailParticleEffects(texture) : sampleParticleEffects(texture))) {
        std::fprintf(stderr, "particletool: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
