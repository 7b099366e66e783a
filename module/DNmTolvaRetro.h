#pragma once
// The working values of a retroactive resolution (types 5 and 6) and the
// service-time arithmetic on the 360-day year that both bodies print.
#include "Variant.h"

#include <QString>

class TDataSet;

// "quien se identifica ", set by every retroactive run.
extern QString gStIdenti;
// The paying division of a partial retroactive resolution, on one line.
extern QString gStDivPago;

// A field of the dataset's current row; an empty dataset reads "" and 0, as
// the bodies expect of a previous row that does not exist.
QString TextoCampo(TDataSet* pQry, const char* pStCampo);
double NumeroCampo(TDataSet* pQry, const char* pStCampo);

// Years, months and days as the tables print them: decimal texts, read back
// as integers at every step.
struct TTiempo {
    QString anios = QStringLiteral("0");
    QString meses = QStringLiteral("0");
    QString dias = QStringLiteral("0");
};

// A day count split on 30-day months; the count goes through its text, so a
// fraction stops the run with the conversion error.
TTiempo DividirDias(double pDbDias);
// Previous + period - non-worked, one carry of days, months of 12 as "00",
// no borrowing: negative parts print as they come.
TTiempo TotalTiempo(const TTiempo& pAnterior, const TTiempo& pPeriodo, const TTiempo& pNoTrabajado);
// Days from the end of the previous period to the start of this one on the
// 30-day month: 2 from the 30th of a 31-day month, otherwise 1.
int DesfaseInicio(TDateTime pDtFinAnterior);

struct TDatosRetro {
    bool hayAnterior = false;      // QryNmCesaAnt holds the previous row
    QString resolAnterior;         // "Resol " + its number
    QString periodoAnterior;
    QString periodoActual;
    TTiempo tiempoAnterior, tiempoPeriodo, tiempoNoTrabajado, tiempoTotal;
    TDateTime fechaSolicitud = 0;  // latest partial-payment request
    int vigencia = 0;              // fiscal year
};
