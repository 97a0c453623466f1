// movietool: writes the sample game's movies: "intro" (the bay at sunset, 320x240, 6 s, tone) and
// "odd" (quadrants, a 150x90 picture at offset 6,4 inside a 160x96 frame, 22050 Hz mono tone), into
// the given folder.
#include <cstdio>
#include <string>

#include "MovieWriter.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "movietool: the encoder refused %s\n", path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "movietool: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: movietool <folder> | movietool -size <w> <h> <frames> <file>\n");
        return 2;
    }
    const std::string first = argv[1];
    if (first == "-size" && argc >= 6) {
        MovieClipSettings settings;
        settings.width = static_cast<uint32_t>(std::stoul(argv[2]));
        settings.height = static_cast<uint32_t>(std::stoul(argv[3]));
        settings.frames = static_cast<uint32_t>(std::stoul(argv[4]));
        return writeFile(argv[5], writeMovieClip(settings)) ? 0 : 1;
    }
    const MovieClipSettings intro{.width = 320, .height = 240, .frames = 150, .bay = true};
    const MovieClipSettings odd{.width = 150, .height = 90, .offsetX = 6, .offsetY = 4, .frames = 25,
                            .audioRate = 22050, .audioChannels = 1};
    const bool ok = writeFile(first + "/intro.ogv", writeMovieClip(intro)) &&
                    writeFile(first + "/odd.ogv", writeMovieClip(odd));
    return ok ? 0 : 1;
}
