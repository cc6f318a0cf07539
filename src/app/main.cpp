/*
 * Hands the program's start to pelm::Main with the command line unchanged.
 */
#include "core/Startup.h"

int main(int argc, char* argv[]) {
    return pelm::Main(argc, argv);
}
