// Does what every run does first in its working folder, and nothing else:
// under the folder's lock, finishes or undoes the set a killed run was
// writing. The stress test looks at the folder right after it.
//   vorella-recover-folder FOLDER
#include <cstdio>

#include "base/FolderFiles.h"
#include "base/VorellaError.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vorella-recover-folder FOLDER\n", stderr);
        return 2;
    }
    try {
        vorella::FolderLock lock(argv[1]);
        vorella::RecoverInterruptedCommit(argv[1]);
    } catch (const vorella::VorellaError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
