/*
 * Turns labels into links that start a program of the suite with a form field's value as argument.
 * One hash keyed by label holds each link's program and key; the two set-up methods fill different
 * parts of the same entry, so their order is free. A left press goes from the event filter to
 * start, which reads the entry and the buddy's text at that moment.
 */
#include "VInfoAyuda.h"

#include "Dialogs.h"
#include "SuitePaths.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>

TVInfoAyuda::TVInfoAyuda(QObject* parent) : QObject(parent) {}

void TVInfoAyuda::AsignarEventosMouseDown(const QList<QLabel*>& labels, const Variant& programas)
{
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        if (!label)
            continue;
        // Paths pair with labels by position, and a lone path counts as item 0: with three labels
        // and one path, the first gets it and the others an empty program.
        const Variant path = programas.isArray() ? (i < programas.arrayCount() ? programas[i] : Variant())
                                                 : (i == 0 ? programas : Variant());
        TEnlace& enlace = m_enlaces[label];
        enlace.Programa = path.isEmpty() || path.isNull() ? QString() : MapSuitePath(path.toString().trimmed());
        if (!enlace.Programa.isEmpty()) {
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
        }
        // The hash is keyed by raw pointer, so the entry must go with its label; the lambda uses
        // the pointer only as a key.
        connect(label, &QObject::destroyed, this, [this, label] { m_enlaces.remove(label); });
    }
}

void TVInfoAyuda::CrearLlavesInformacion(const QString& campo, const QString& CAMPO, QLabel* label)
{
    TEnlace& enlace = m_enlaces[label];
    enlace.Campo = campo;
    enlace.Llave = CAMPO;
}

QString TVInfoAyuda::Programa(QLabel* label) const
{
    return m_enlaces.value(label).Programa;
}

// One argument "LLAVE=valor", the value being what the label's buddy shows.
QStringList TVInfoAyuda::Argumentos(QLabel* label) const
{
    const TEnlace enlace = m_enlaces.value(label);
    if (enlace.Llave.isEmpty())
        return {};
    const QString value = label->buddy() ? label->buddy()->property("text").toString() : QString();
    return {enlace.Llave + QLatin1Char('=') + value.trimmed()};
}

// The path comes from the database: only a program of the suite's own folder
// runs, checked at the press so that a link changed since is seen.
void TVInfoAyuda::start(QLabel* label)
{
    const QString program = Programa(label);
    if (program.isEmpty())
        return;
    // An empty result covers two cases, told apart by whether the file exists: one gets the folder
    // message, the other the general one below.
    const QString resolved = SuiteProgram(program);
    if (resolved.isEmpty() && QFileInfo::exists(program)) {
        MessageDlg(QStringLiteral("El programa %1 no está en la carpeta de programas de la suite (%2): no se abre")
                       .arg(program, SuiteProgramFolder()),
                   mtError, mbOK);
        return;
    }
    // Started without a shell: the key's value is one argument, whatever it holds.
    if (resolved.isEmpty() || !QProcess::startDetached(resolved, Argumentos(label)))
        MessageDlg(QStringLiteral("No se pudo abrir el programa ") + program, mtError, mbOK);
}

bool TVInfoAyuda::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_enlaces.contains(label)) {
        start(label);
        // The press is consumed here and does not reach the label.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
