// Text routines shared by the resolutions: the personal-notification block,
// title case, the office name of a contract and the non-worked days.
#include "DNmTolva.h"

#include "Field.h"
#include "Forms.h"
#include "Param.h"
#include "SClientDataSet.h"
#include "UGnLibre.h"

// Writes the notification block at the end of the open document, one Agregar call after another,
// so the order of the calls is the order on the page. Each piece ends in \r because Agregar writes
// over the last paragraph: the break leaves an empty one there for the next piece.
void TDtmNmTolva::Notificacion(const QString& nomempl, double codempl)
{
    Tamano(9);
    Agregar(QStringLiteral("NOTIFICACIÓN\r\r"));
    Agregar(QStringLiteral("EN LA FECHA______________DE ___________DEL AÑO__________________\r"));
    Agregar(QStringLiteral("NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A ") + nomempl
            + QStringLiteral(", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. ") + FormatoCedula(codempl)
            + QStringLiteral(".") + QStringLiteral("\r\r"));
    Agregar(QStringLiteral("SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL "
                           "PRESENTE ACTO ADMINISTRATIVO.\r\r\r"));
    Agregar(QStringLiteral("RENUNCIA A TERMINOS SI _____  NO _____ \r\r"));
    Agregar(QStringLiteral("EL NOTIFICADO") + QString(52, QLatin1Char('_')) + QStringLiteral("\r\r\r\r"));
    Agregar(QStringLiteral("EL NOTIFICADOR") + QString(52, QLatin1Char('_')) + QStringLiteral("\r"));
}

// Title case: a word of one to three letters followed by another word stays
// in lower case; only A to Z change.
QString TDtmNmTolva::DescompCadena1era_Muyu(const QString& Pcadena)
{
    QString lStResultado = Pcadena;
    bool lBoMayuscula = true;
    for (qsizetype i = 0; i < Pcadena.size(); ++i) {
        const QChar lCh = Pcadena[i];
        if (lCh == QLatin1Char(' ')) {
            // The distance to the next blank is the word's length plus one, so more than 4 means
            // at least four letters. The last word has no blank after it and gets its capital
            // whatever its length. CASA DE LA MONEDA becomes Casa de la Moneda: the distances
            // before DE and LA are 3.
            const qsizetype lInBlanco = Pcadena.indexOf(QLatin1Char(' '), i + 1);
            lBoMayuscula = lInBlanco < 0 || lInBlanco - i > 4;
            continue;
        }
        const char16_t lU = lCh.unicode();
        if (lBoMayuscula && lU >= u'a' && lU <= u'z')
            lStResultado[i] = QChar(char16_t(lU - u'a' + u'A'));
        else if (!lBoMayuscula && lU >= u'A' && lU <= u'Z')
            lStResultado[i] = QChar(char16_t(lU - u'A' + u'a'));
        // Whatever character opens a word uses up the capital, also a digit or a bracket: (SUR
        // becomes (sur.
        lBoMayuscula = false;
    }
    return lStResultado;
}

// Works in two lookups: the contract's levels 2 to 6 are joined into an office code, and that code
// gives the name. A code without an office gives an empty text.
QString TDtmNmTolva::NombreDespacho(double Pcodempl, const QString& Pnrocont)
{
    QryNiveles->Close();
    QryNiveles->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    QryNiveles->ParamByName(QStringLiteral("PCODEMPL"))->SetAsFloat(Pcodempl);
    QryNiveles->ParamByName(QStringLiteral("PNROCONT"))->SetAsString(Pnrocont);
    QryNiveles->Open();
    // Widths of levels 2 to 6, 12 characters in all. They are the same cuts that kNiveles makes in
    // UNmTolva.cpp, so both have to change together.
    static const int kAnchos[] = {2, 3, 2, 2, 3};
    QString lStCodigo;
    for (int n = 2; n <= 6; ++n) {
        const TField* lNivel = QryNiveles->FindField(QStringLiteral("cod_niv") + QString::number(n));
        // A level that is absent, null or without a row goes on as an empty text instead of being
        // skipped, so each of the five levels still passes through CorregirLongitud in its turn.
        const QString lStNivel = lNivel && !QryNiveles->IsEmpty() && !lNivel->IsNull() ? lNivel->AsString() : QString();
        lStCodigo += DtmGnLibre->CorregirLongitud(int16_t(kAnchos[n - 2]), lStNivel, QLatin1Char('D'), QLatin1Char('0'),
                                                  QLatin1Char('D'));
    }
    QryUsdespa->Close();
    QryUsdespa->ParamByName(QStringLiteral("PCODEMPR"))->SetAsInteger(Application->Tag());
    QryUsdespa->ParamByName(QStringLiteral("PCODDESP"))->SetAsString(lStCodigo);
    QryUsdespa->Open();
    return QryUsdespa->IsEmpty() ? QString() : QryUsdespa->FieldByName(QStringLiteral("NOM_DESP"))->AsString();
}

double TDtmNmTolva::DiasNoTrabajados(double pcodempl, TDateTime pfecinic, TDateTime pfecfina)
{
    QryNmdiasn->Close();
    TParams& lParams = QryNmdiasn->Params();
    // A range bound goes to every place its name occurs.
    for (int i = 0; i < lParams.Count(); ++i) {
        TParam* lParam = lParams.Items(i);
        // Names are compared in upper case, and a parameter with any other name is left as it is.
        const QString lStNombre = lParam->Name().toUpper();
        if (lStNombre == QLatin1String("PCODEMPR"))
            lParam->SetAsInteger(Application->Tag());
        else if (lStNombre == QLatin1String("PCODEMPL"))
            lParam->SetAsFloat(pcodempl);
        else if (lStNombre == QLatin1String("PFECINIC"))
            lParam->SetAsDateTime(pfecinic);
        else if (lStNombre == QLatin1String("PFECFINA"))
            lParam->SetAsDateTime(pfecfina);
    }
    QryNmdiasn->Open();
    const double lDbDias = QryNmdiasn->IsEmpty() ? 0 : QryNmdiasn->FieldByName(QStringLiteral("NUM_DIAS"))->AsFloat();
    // No row, or a negative count, is reported as 0 days, so a caller can subtract the result
    // without a test of its own.
    return lDbDias > 0 ? lDbDias : 0;
}
