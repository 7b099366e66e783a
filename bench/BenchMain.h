#pragma once
// The common tail of every benchmark program: run what the command line asks
// for, and turn a failure of the code under measure into a message and exit 1.
#include "MemoryPolicy.h"
#include "SysUtils.h"

#include <benchmark/benchmark.h>
#include <cstdio>

inline int RunBenchmarks(int& argc, char** argv, const char* program)
{
    SetMemoryPolicy();
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Exception& e) {
        fprintf(stderr, "%s: %s\n", program, qPrintable(e.Message()));
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
