// vorella-cli: makes one song from options, headless, in a working folder.

#include <iostream>

#include "cli/CliRun.h"

int main(int argc, char** argv) { return vorella::cli::Run(argc, argv, std::cout, std::cerr); }
