// The velmor executable: runs the engine's entry with the game's main function.
#include "core/Entry.h"
#include "core/cLog.h"

namespace {

// The game's main function. The game itself is not built yet: it logs its build time and ends.
int gameMain(const WinMainArgs& /*args*/) {
    VLOG(0, "Build time: %s\n", __DATE__ " " __TIME__);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return runEntry(argc, argv, &gameMain); }
