#include "VOpError.h"
#include "RecobraTeclado.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace {

// A null pointer becomes an empty string, so each text argument may be left out.
QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

QString KindName(const QString& kind)
{
    if (kind == "R") return QStringLiteral("Recursos del sistema");
    if (kind == "D") return QStringLiteral("Base de datos");
    if (kind == "C") return QStringLiteral("Conversión de datos");
    if (kind == "X") return QStringLiteral("Excepción");
    if (kind == "G") return QStringLiteral("Error general");
    // An unknown code is shown as it came.
    return kind;
}

bool AppendToTestLog(const QJsonObject& call)
{
    const QString path = qEnvironmentVariable("VNM_VOPERROR_LOG");
    if (path.isEmpty())
        return false;
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    // True even when the file could not be opened: setting the variable is enough to keep the box
    // from appearing. Each call adds one line of compact JSON.
    return true;
}

} // namespace

void PGnMostrarError(uintptr_t window, const char16_t* formTitle, const char16_t* kind, int32_t number,
                     const char16_t* exceptionClass, const char16_t* exceptionMessage)
{
    const QString title = Text(formTitle), kindCode = Text(kind), className = Text(exceptionClass),
                  message = Text(exceptionMessage);
    if (AppendToTestLog({{"window", QString::number(window)}, {"title", title}, {"kind", kindCode},
                         {"number", number}, {"class", className}, {"message", message}}))
        return;
    // The kind in the user's words; the class name is the program's, not theirs.
    const QString detail = KindName(kindCode);
    // Without a widget application there is no screen to show it on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s [%s]\n", qPrintable(title), qPrintable(message), qPrintable(detail));
        return;
    }
    QMessageBox box(QMessageBox::Critical, title.isEmpty() ? QStringLiteral("Varnel") : title, message,
                    QMessageBox::Ok, QWidget::find(WId(window)));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(detail);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    // Above the word processor the module may have just started.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    new TRecobraTeclado(box);
    box.exec();
}
