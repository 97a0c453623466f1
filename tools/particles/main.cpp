// particletool: writes the sample particle effects as an ".ee" file.
#include <cstdio>

#include "ParticleWriter.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: particletool <output.ee> [texture name]\n");
        return 2;
    }
    const std::string texture = argc == 3 ? argv[2] : "particle";
    if (!writeParticleFileTo(argv[1], sampleParticleEffects(texture))) {
        std::fprintf(stderr, "particletool: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
