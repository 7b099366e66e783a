// vnm-bench-dataset N FILE|URI: the demo database plus N generated employees
// of company 1, for the benchmarks. The demo users' password comes from
// VNM_DEMO_PASSWORD, as for vnm-demo-db.
#include "BenchDataset.h"
#include "DemoDatabase.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool ok = false;
    const int employees = args.value(1).toInt(&ok);
    if (args.size() != 3 || !ok || employees < 0) {
        err << "uso: vnm-bench-dataset N ARCHIVO_SQLITE|URI_POSTGRESQL\n";
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TDbConnection> db = TDbConnection::Open(args[2]);
        CreateBenchDatabase(*db, DemoPassword(), employees);
        const TBenchCounts counts = BenchCounts(employees);
        QTextStream(stdout) << employees << " empleados (" << counts.publicYearEnd << " fin de año público, "
                            << counts.privateYearEnd << " fin de año privado, " << counts.definitive
                            << " definitivos) en " << timer.elapsed() << " ms\n";
    } catch (const Exception& e) {
        err << "vnm-bench-dataset: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
