/*
 * Flushes every output stream, then ends the process, skipping static destructors.
 */
#include "app/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void ProcessExit::withoutStaticDestructors(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
