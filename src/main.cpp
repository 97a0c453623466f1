// The velmor executable: starts the engine's entry.
#include "core/FileSystem.h"
#include "core/cLog.h"

int main(int, char**) {
    cLog::init();
    VLOG(0, "velmor started\n");
    return 0;
}
