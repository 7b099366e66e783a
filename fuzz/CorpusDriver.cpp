// Without libFuzzer: feeds every file of the folders (or files) named on the
// command line to the harness once, so the corpus runs as a regression test
// with any compiler.
#include "FuzzInput.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList inputs;
    for (const QString& arg : app.arguments().mid(1)) {
        const QFileInfo info(arg);
        if (info.isDir()) {
            for (const QFileInfo& file : QDir(arg).entryInfoList(QDir::Files, QDir::Name))
                inputs << file.filePath();
        } else {
            inputs << arg;
        }
    }
    if (inputs.isEmpty()) {
        fprintf(stderr, "uso: %s CARPETA_O_ARCHIVO...\n", argv[0]);
        return 2;
    }
    for (const QString& path : inputs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "no se pudo leer %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        fprintf(stderr, "%s\n", qPrintable(QFileInfo(path).fileName()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
    fprintf(stderr, "%lld entradas sin fallas\n", static_cast<long long>(inputs.size()));
    return 0;
}
