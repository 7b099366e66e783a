#pragma once
// Amounts in upper-case Spanish words, with the currency texts of the company
// (GN_EMPRE) or, when that row cannot be read, of the texts ini file.
#include <QString>
#include <cstdint>

class QObject;
class TDataSet;

// The currency texts of one company.
struct TTextosMoneda {
    QString gStUnidad;          // singular name: kept, never printed
    QString gStUnidades;        // plural name
    QString gStCentavos;        // cents word
    QString gStTerminal;        // closing words
    QString gStFormatoCentavo;  // "$U": cents in words; with "U": U becomes the figure
};

// Module-wide: overwritten by every MontoEnLetras, kept when a read fails.
extern TTextosMoneda gTextosMoneda;
TTextosMoneda TextosMonedaPorDefecto();

struct rStUnidades {
    QString lStUnidad;
    QString lStDecena;
    QString lStcentena;
};
// Indexed by the digit 1..9; entry 0 is empty.
extern const rStUnidades TablaUnidades[10];

// Positions 1..16 hold the digits of the number being spelled; 0 is unused.
extern char Digitos[17];

// The only entry point of the generators: loads the company's currency texts
// and writes the amount's words into pStTexto. Raises for 10^15 or more.
void MontoEnLetras(int32_t pInCodEmpr, TDataSet* pDataSet, QString& pStTexto, long double pExMonto);

// Refreshes gTextosMoneda; never reports a failure.
void CargarTextosMoneda(int32_t pInCodEmpr, TDataSet* pDataSet);
QString LeerCampoTexto(TDataSet* pDataSet, const QString& pStCampo, const QString& pStDefecto);
bool AsignarStringsPropiedad(QObject* pObjeto, const QString& pStPropiedad, const QString& pStTexto);

// The word-building core, without a dataset.
QString MontoConTextos(long double pExMonto, const TTextosMoneda& pTextos);
int CargarDigitos(long double pExEntero);
QString EnteroEnLetras(int pInDigitos);
QString CentenaEnLetras(int pInGrupo);
void TextoOnceADiecinueve(const QString& pStNumero, QString& pStPalabra);
