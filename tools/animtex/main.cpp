// animtex: writes the sample content's animated texture, or the fuzz seeds of the ".anim" reader.
#include <cstdio>
#include <cstring>
#include <string>

#include "AnimTexWriter.h"

namespace {
// Writes one sample texture or a folder of three small ones through writeAnimTextureFile, printing
// the reason for a failure; the exit status is 0 on success, 1 on a failed write and 2 on wrong
// arguments.
bool write(const AnimTexFile& file, const std::string& path) {
    std::string error;
    if (writeAnimTextureFile(file, path, error)) return true;
    std::fprintf(stderr, "animtex: %s\n", error.c_str());
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "sample") == 0) return write(makeSampleAnimTexture(64, 16), argv[2]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "seeds") == 0) {
        const std::string dir = argv[2];
        AnimTexFile empty;
        // The sample's own two animations are replaced below, leaving one frame with one
        // animation.
        AnimTexFile single = makeSampleAnimTexture(8, 1);
        single.animations = {{"still", false, 0, 0, 0.5f}};
        // The empty file is just the 18-byte header. The chain stops at the first failure; the
        // folder must already exist.
        const bool ok = write(empty, dir + "/empty.anim") && write(single, dir + "/single_frame.anim") &&
                        write(makeSampleAnimTexture(16, 4), dir + "/ring.anim");
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: animtex sample <output.anim> | animtex seeds <folder>\n");
    return 2;
}
