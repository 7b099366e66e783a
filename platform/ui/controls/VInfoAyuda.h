#pragma once
// The help-information links: labels that, when pressed, open a program of
// the suite on the record their key field names. AsignarEventosMouseDown
// gives label i the program path i; CrearLlavesInformacion names the key of a
// label, whose value is the text of the label's buddy (its focus control).
#include "Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

class TVInfoAyuda : public QObject {
public:
    explicit TVInfoAyuda(QObject* parent = nullptr);

    // programas: a variant array of paths, or one path; label i takes item i.
    void AsignarEventosMouseDown(const QList<QLabel*>& labels, const Variant& programas);
    // campo: the field as the program knows it; CAMPO: its name on the command line.
    void CrearLlavesInformacion(const QString& campo, const QString& CAMPO, QLabel* label);

    // The program and arguments a press on the label starts; empty program when none.
    QString Programa(QLabel* label) const;
    QStringList Argumentos(QLabel* label) const;

protected:
    bool eventFilter(QObject* watched, class QEvent* event) override;

private:
    void start(QLabel* label);
    struct TEnlace {
        QString Programa;
        QString Campo;
        QString Llave;
    };
    QHash<QLabel*, TEnlace> m_enlaces;
};
