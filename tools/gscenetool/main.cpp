// gscenetool: writes a "gscene" file from a text description (see GSceneWriter.h for the items).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GSceneWriter.h"

// Reads the whole description into memory, lets buildGSceneFromText fill a writer from it and
// writes the output only when that succeeded, so a wrong description leaves an existing output
// file untouched; exit code 2 means wrong usage, 1 a failed read, build or write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gscenetool <description.txt> <output.gscene>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gscenetool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    cGSceneWriter writer;
    std::string error;
    if (!buildGSceneFromText(text.str(), writer, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!writer.writeFile(argv[2])) {
        std::fprintf(stderr, "gscenetool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
