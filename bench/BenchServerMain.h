#pragma once
// The tail of the benchmarks that drive the application server and the
// module's forms: a Qt application, headless unless a platform is asked for,
// and the in-process server registered before anything connects. `release`
// lets go of what the benchmarks kept while the application still runs.
#include "BenchMain.h"
#include "LocalAppServer.h"

#include <QApplication>
#include <functional>

inline int RunServerBenchmarks(int& argc, char** argv, const char* program, const std::function<void()>& release = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterLocalAppServer();
    const int status = RunBenchmarks(argc, argv, program);
    if (release)
        release();
    return status;
}
