// The velmor executable: runs the engine's entry with the game's main function.
#include "core/Entry.h"
#include "game/GameMain.h"

int main(int argc, char** argv) { return runEntry(argc, argv, &gameMain); }
