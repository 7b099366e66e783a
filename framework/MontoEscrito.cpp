/*
 * Spells a money amount in upper-case Spanish. MontoEnLetras first refreshes the shared
 * gTextosMoneda from the company's row, or from the ini file if that read raises, and then passes
 * it to MontoConTextos, which splits off the sign, the whole part and the cents. The whole part
 * travels through the module buffer Digitos: CargarDigitos fills it and returns the digit count,
 * and EnteroEnLetras must run right after with that count. CentenaEnLetras spells every
 * three-digit group, and cents too when the format asks for words.
 */
#include "MontoEscrito.h"

#include "DataSet.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "Math.h"
#include "SClientDataSet.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

// The defaults until a load succeeds, so that an amount never goes out without
// its currency words when the very first read fails.
TTextosMoneda gTextosMoneda = TextosMonedaPorDefecto();

// Hundreds are stored as whole words because several are irregular (QUINIENTOS, SETECIENTOS,
// NOVECIENTOS). CentenaEnLetras has its own wording for 10 to 29 and for 100 to 199, so it does
// not read the tens of rows 1 and 2 nor the hundred of row 1.
const rStUnidades TablaUnidades[10] = {
    {},
    {"UN", "DIEZ", "CIEN"},
    {"DOS", "VEINTE", "DOSCIENTOS"},
    {"TRES", "TREINTA", "TRESCIENTOS"},
    {"CUATRO", "CUARENTA", "CUATROCIENTOS"},
    {"CINCO", "CINCUENTA", "QUINIENTOS"},
    {"SEIS", "SESENTA", "SEISCIENTOS"},
    {"SIETE", "SETENTA", "SETECIENTOS"},
    {"OCHO", "OCHENTA", "OCHOCIENTOS"},
    {"NUEVE", "NOVENTA", "NOVECIENTOS"},
};

char Digitos[17];

namespace {

// Exclusive limit: the largest accepted amount, 999999999999999, has fifteen digits, exactly the
// five groups of three that EnteroEnLetras takes apart.
constexpr long double cExLimite = 1e15L;
// No caller selects another section of the texts ini file.
constexpr int16_t gSmSeccionMonto = 0;

void LeerTextosIni()
{
    const QString lStArchivo = MapSuitePath(QStringLiteral("C:\\Varnel\\Version\\Textos.ini"));
    // Without the file, gTextosMoneda stays as it stands when CargarTextosMoneda gives up on the
    // row.
    if (!QFileInfo::exists(lStArchivo))
        return;
    const TTextosMoneda lDefecto = TextosMonedaPorDefecto();
    const QString lStSeccion = QStringLiteral("MONTO") + QString::number(gSmSeccionMonto);
    TIniFile lIni(lStArchivo);
    // A key missing from the section takes the built-in default, not the text loaded for an
    // earlier company.
    gTextosMoneda.gStUnidad = lIni.ReadString(lStSeccion, QStringLiteral("unidad"), lDefecto.gStUnidad);
    gTextosMoneda.gStUnidades = lIni.ReadString(lStSeccion, QStringLiteral("unidades"), lDefecto.gStUnidades);
    gTextosMoneda.gStCentavos = lIni.ReadString(lStSeccion, QStringLiteral("Centavos"), lDefecto.gStCentavos);
    gTextosMoneda.gStTerminal = lIni.ReadString(lStSeccion, QStringLiteral("terminal"), lDefecto.gStTerminal);
    gTextosMoneda.gStFormatoCentavo =
        lIni.ReadString(lStSeccion, QStringLiteral("formato_centavo"), lDefecto.gStFormatoCentavo);
}

QString TextoCentavos(int pInCentavos, const TTextosMoneda& pTextos)
{
    // Whole amounts carry no cents phrase. The caller still adds its own blanks, so 5 reads "CINCO
    // PESOS  MCTE *****" with the default texts.
    if (pInCentavos <= 0)
        return {};
    const QString& lStFormato = pTextos.gStFormatoCentavo;
    // CentenaEnLetras already ends in a blank, so 50 gives "CON CINCUENTA CENTAVOS ".
    if (lStFormato == QLatin1String("$U"))
        return "CON " + CentenaEnLetras(pInCentavos) + pTextos.gStCentavos + " ";
    const int lInPos = lStFormato.indexOf(QLatin1Char('U'));
    if (lInPos >= 0) {
        // The first U stands for the cents. A "%" written right before it is
        // the text's own sign, not the start of a directive that would swallow
        // the cents; any other directive of the format is the formatting
        // routine's, and one it cannot apply raises its error.
        QString lStAntes = lStFormato.left(lInPos);
        // An odd run of percent signs before the U leaves the last one unpaired, and one more
        // makes it a literal: "%U" becomes "%%%d" and prints %50 for fifty cents. An even run is
        // already made of pairs.
        int lInSignos = 0;
        while (lInSignos < lStAntes.size() && lStAntes.at(lStAntes.size() - 1 - lInSignos) == QLatin1Char('%'))
            ++lInSignos;
        if (lInSignos % 2 == 1)
            lStAntes += QLatin1Char('%');
        // Only the first U is replaced: "U/100" becomes "%d/100", and fifty cents read "CON 50/100
        // CENTAVOS ".
        const QString lStPlantilla = lStAntes + QStringLiteral("%d") + lStFormato.mid(lInPos + 1);
        return "CON " + Format(lStPlantilla, {pInCentavos}) + " " + pTextos.gStCentavos + " ";
    }
    return "CON " + QString::number(pInCentavos) + pTextos.gStCentavos + " ";
}

}  // namespace

// The values follow the field order of TTextosMoneda, so reordering that struct would silently
// swap the texts.
TTextosMoneda TextosMonedaPorDefecto()
{
    return {"PESO", "PESOS", "CENTAVOS", "MCTE", "$U"};
}

// Replaces pStPalabra for "11" to "19" and leaves it untouched for anything else, which lets the
// caller preload the word for ten.
void TextoOnceADiecinueve(const QString& pStNumero, QString& pStPalabra)
{
    static const char* const lTeen[9] = {"ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE",
                                         "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
    if (pStNumero.size() != 2 || pStNumero[0] != QLatin1Char('1'))
        return;
    const int lInUnidad = pStNumero[1].digitValue();
    if (lInUnidad >= 1 && lInUnidad <= 9)
        pStPalabra = QString::fromLatin1(lTeen[lInUnidad - 1]);
}

// Spells 0 to 999 with a blank after the last word, so that callers can append the next word
// directly; 0 gives an empty text. One is "UN", the form used before a noun. 345 gives
// "TRESCIENTOS CUARENTA Y CINCO ".
QString CentenaEnLetras(int pInGrupo)
{
    const int h = pInGrupo / 100 % 10;
    const int t = pInGrupo / 10 % 10;
    const int u = pInGrupo % 10;
    QString lStTexto;
    if (h == 1)
        lStTexto = (t == 0 && u == 0) ? QStringLiteral("CIEN ") : QStringLiteral("CIENTO  ");
    else if (h > 1)
        lStTexto = TablaUnidades[h].lStcentena + " ";

    if (t == 0) {
        if (u > 0)
            lStTexto += TablaUnidades[u].lStUnidad + " ";
    } else if (t == 1) {
        // Stands for exactly 10; the call below overwrites it for 11 to 19.
        QString lStOnce = QStringLiteral("DIEZ");
        TextoOnceADiecinueve(QString::number(10 + u), lStOnce);
        lStTexto += lStOnce + " ";
    } else if (t == 2) {
        // The twenties are written as one word: 20 is VEINTE, 21 is VEINTIUN. From thirty on the
        // unit is joined with " Y ".
        lStTexto += (u == 0 ? QStringLiteral("VEINTE") : "VEINTI" + TablaUnidades[u].lStUnidad) + " ";
    } else {
        lStTexto += TablaUnidades[t].lStDecena;
        if (u > 0)
            lStTexto += " Y " + TablaUnidades[u].lStUnidad;
        lStTexto += " ";
    }
    return lStTexto;
}

// Writes the digits from position 1 and returns how many there are. Positions beyond that keep
// digits of an earlier, longer number (120 after 98765 leaves 6 and 5 at positions 4 and 5), so a
// reader must stop at the returned count.
int CargarDigitos(long double pExEntero)
{
    // The buffer holds fifteen digits; NaN and infinities fail the same test.
    if (!(pExEntero >= 0 && pExEntero < cExLimite))
        throw Exception(QStringLiteral("El monto es demasiado grande para escribirlo en letras"));
    const QByteArray lStTexto = QByteArray::number(static_cast<qint64>(pExEntero));
    for (int i = 0; i < lStTexto.size(); ++i)
        Digitos[i + 1] = lStTexto[i];
    return lStTexto.size();
}

// Rebuilds the number from Digitos and cuts it into groups of three: 1234567 gives 1, 234 and 567,
// read as "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE ".
QString EnteroEnLetras(int pInDigitos)
{
    qint64 lInNumero = 0;
    for (int i = 1; i <= pInDigitos; ++i)
        lInNumero = lInNumero * 10 + (Digitos[i] - '0');
    const int lInUnidades = lInNumero % 1000;
    const int lInMiles = lInNumero / 1000 % 1000;
    const int lInMillones = lInNumero / 1000000 % 1000;
    const int lInMilesMillones = lInNumero / 1000000000 % 1000;
    const int lInBillones = lInNumero / 1000000000000LL % 1000;

    // Above the millions the amount reads as Spanish does: the thousands of
    // millions take "MIL " and share the millions word with the millions group
    // ("DOS MIL QUINIENTOS MILLONES", "TRES MIL MILLONES"); "MILLON " only for
    // exactly one million, "BILLON " only for exactly one billion.
    QString lStTexto;
    if (lInBillones > 0)
        lStTexto += CentenaEnLetras(lInBillones) + (lInBillones == 1 ? "BILLON " : "BILLONES ");
    if (lInMilesMillones > 0)
        lStTexto += CentenaEnLetras(lInMilesMillones) + "MIL ";
    // Joining both groups decides the plural and whether the word appears at all: for 3000000000
    // the millions group is 0 and adds no words, but 3000 is above 0, so MILLONES still follows
    // "TRES MIL ".
    const int lInTodosMillones = lInMilesMillones * 1000 + lInMillones;
    if (lInTodosMillones > 0)
        lStTexto += CentenaEnLetras(lInMillones) + (lInTodosMillones == 1 ? "MILLON " : "MILLONES ");
    // A number that ends in the millions or billions word needs "DE " before the currency: 2000000
    // gives "DOS MILLONES DE " and then PESOS, while 2000500 does not take it.
    if (lInMiles > 0)
        lStTexto += CentenaEnLetras(lInMiles) + "MIL ";
    else if (pInDigitos >= 7 && lInUnidades == 0)
        lStTexto += QStringLiteral("DE ");
    return lStTexto + CentenaEnLetras(lInUnidades);
}

QString MontoConTextos(long double pExMonto, const TTextosMoneda& pTextos)
{
    // Zero is answered here because EnteroEnLetras gives no words for it; this text has neither
    // cents nor closing asterisks.
    if (pExMonto == 0)
        return "CERO " + pTextos.gStUnidades + " " + pTextos.gStTerminal;
    QString lStSigno;
    // The sign comes off first because CargarDigitos refuses negative numbers and TextoCentavos
    // drops negative cents.
    if (pExMonto < 0) {
        lStSigno = QStringLiteral("MENOS ");
        pExMonto = -pExMonto;
    }
    const long double lExEntero = std::trunc(pExMonto);
    const QString lStEntero = EnteroEnLetras(CargarDigitos(lExEntero));
    // 1.999 gives one hundred cents: the whole part is not carried.
    const int lInCentavos = static_cast<int>(Round((pExMonto - lExEntero) * 100));
    return lStSigno + lStEntero + pTextos.gStUnidades + " " + TextoCentavos(lInCentavos, pTextos) + " "
           + pTextos.gStTerminal + " *****";
}

// A missing dataset or column raises, which sends CargarTextosMoneda to the ini file; a null
// column just takes its default.
QString LeerCampoTexto(TDataSet* pDataSet, const QString& pStCampo, const QString& pStDefecto)
{
    if (!pDataSet)
        throw Exception(QStringLiteral("DataSet No Asignado"));
    const TField* lCampo = pDataSet->FindField(pStCampo);
    if (!lCampo)
        throw Exception(QStringLiteral("Campo No Asignado"));
    return lCampo->IsNull() ? pStDefecto : lCampo->AsString();
}

bool AsignarStringsPropiedad(QObject* pObjeto, const QString& pStPropiedad, const QString& pStTexto)
{
    try {
        if (!pObjeto)
            return false;
        // Kept in a variable because the calls below use a pointer into its bytes.
        const QByteArray lStNombre = pStPropiedad.toLatin1();
        const QVariant lVaValor = pObjeto->property(lStNombre.constData());
        if (lVaValor.metaType() != QMetaType::fromType<QStringList>())
            return false;
        QString lStTexto = pStTexto;
        lStTexto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lLineas = lStTexto.split(QLatin1Char('\n'));
        // A closing line break ends the last line rather than starting an empty one: "a\nb\n"
        // gives two lines.
        if (lStTexto.endsWith(QLatin1Char('\n')))
            lLineas.removeLast();
        // Qt answers false for a dynamic property even when it took the value.
        const bool lBoDeclarada = pObjeto->metaObject()->indexOfProperty(lStNombre.constData()) >= 0;
        return pObjeto->setProperty(lStNombre.constData(), lLineas) || !lBoDeclarada;
    } catch (...) {
        return false;
    }
}

void CargarTextosMoneda(int32_t pInCodEmpr, TDataSet* pDataSet)
{
    const TTextosMoneda lDefecto = TextosMonedaPorDefecto();
    try {
        if (!pDataSet)
            throw Exception(QStringLiteral("DataSet No Asignado"));
        // Closed before its statement changes. This and all later steps lie inside the try, so a
        // failure in them leads to the ini file.
        pDataSet->Close();
        const QString lStSql =
            QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ")
            + QString::number(pInCodEmpr);
        // A client dataset takes the statement as its command text; other kinds are reached
        // through their "SQL" property, without knowing their class.
        if (auto* lCds = dynamic_cast<SClientDataSet*>(pDataSet))
            lCds->SetCommandText(lStSql);
        else
            AsignarStringsPropiedad(pDataSet, QStringLiteral("SQL"), lStSql);
        pDataSet->Open();
        gTextosMoneda.gStUnidad = LeerCampoTexto(pDataSet, QStringLiteral("UNI_DADE"), lDefecto.gStUnidad);
        gTextosMoneda.gStUnidades = LeerCampoTexto(pDataSet, QStringLiteral("UNI_DADS"), lDefecto.gStUnidades);
        gTextosMoneda.gStCentavos = LeerCampoTexto(pDataSet, QStringLiteral("CEN_TAVO"), lDefecto.gStCentavos);
        gTextosMoneda.gStTerminal = LeerCampoTexto(pDataSet, QStringLiteral("TER_MINA"), lDefecto.gStTerminal);
        gTextosMoneda.gStFormatoCentavo =
            LeerCampoTexto(pDataSet, QStringLiteral("FOR_CTVO"), lDefecto.gStFormatoCentavo);
    } catch (const std::exception&) {
        // The company row is optional: the ini file, or else the last texts, stand in.
        LeerTextosIni();
    }
}

void MontoEnLetras(int32_t pInCodEmpr, TDataSet* pDataSet, QString& pStTexto, long double pExMonto)
{
    CargarTextosMoneda(pInCodEmpr, pDataSet);
    pStTexto = MontoConTextos(pExMonto, gTextosMoneda);
}
