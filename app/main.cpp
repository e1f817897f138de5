// vorella: the desktop window. Start it from the folder that should hold
// out.mid and the keep files; every song is also kept in the song history
// under the user's data folder. --help and --version print and exit before
// any window. It ends with status 1 when it cannot start;
// VORELLA_QUIT_AFTER_FIRST_FRAME makes it quit with 0 once the window has
// been painted, for timing the start (tools/first-frame.sh).

#include "app/WindowProgram.h"

int main(int argc, char** argv) { return vorella::RunWindowProgram(argc, argv); }
