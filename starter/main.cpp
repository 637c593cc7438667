/*
 * Hands the command line to starterMain and exits with its result.
 */
#include "Starter.h"

int main(int argc, char* argv[])
{
    return starterMain(argc, argv);
}
