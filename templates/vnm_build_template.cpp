// vnm-build-template SOURCE OUTPUT: builds a Word template from its text form.
#include "SysUtils.h"
#include "TemplatePackage.h"
#include "TemplateSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: vnm-build-template SOURCE OUTPUT\n";
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << args[1] << ": " << file.errorString() << "\n";
        return 1;
    }
    try {
        WriteTemplatePackage(ParseTemplateSource(QString::fromUtf8(file.readAll())), args[2]);
    } catch (const Exception& e) {
        err << args[1] << ": " << e.Message() << "\n";
        QFile::remove(args[2]);  // no half-built template for the build to take as done
        return 1;
    }
    return 0;
}
