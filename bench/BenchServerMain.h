#pragma once
// The tail of the benchmarks that drive the application server and the
// module's forms: a Qt application, headless unless a platform is asked for,
// and the in-process server registered before anything connects.
#include "BenchMain.h"
#include "LocalAppServer.h"

#include <QApplication>

inline int RunServerBenchmarks(int& argc, char** argv, const char* program)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterLocalAppServer();
    return RunBenchmarks(argc, argv, program);
}
