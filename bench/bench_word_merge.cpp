// The year-end mail merge of N employees into one document with the document
// layer, as the year-end generator drives it: the data source with its 42
// columns filled row by row, the main document typed at the selection with its
// merge fields and three tables, the merge into a new document and its save.
// The template is the build's year-end template (its header and footer) and
// the bases table has the 13 rows a selection with a long list of concepts
// gives, so that a record is as large as the real run's.
// Counters: peak resident memory of the run, the size of the merged file
// against a package of the same parts at zlib's default level, the time of
// two phases (filling the data source; merging and saving) and the floor: a
// deflate of the merged XML at the document's level on all cores, with the
// whole run's time as a multiple of it.
#include "BenchFloor.h"
#include "BenchMain.h"
#include "BenchMemory.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "StrUtils.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "Word.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// The header names all 13 pairs, 16 + 2 * 13 = 42 columns, while a generated record fills 16 + 2 *
// kConcepts = 26 cells; nothing is written to the last 16 of its row.
constexpr int kPairs = 13;     // concept and base pairs of the data source
// Must not exceed kPairs: a concept takes two cells of the row, and Type builds its field names up
// to this number.
constexpr int kConcepts = 5;   // concepts each generated employee has (the demo prototypes' five)
const QString kDataSource = QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDocBENCH.doc");

// The order of the names is the order in which Records appends its values. The match is by
// position alone, so a column moved here has to move there too.
QString HeaderRecord()
{
    QString header = QStringLiteral("NomEmple,CodEmple,Seccional,cargo,nivel,tserv,diai,dial,coef,totc,int,tliq,totb,cons,valletra,fondo");
    // Counts from 1 so that the names agree with those Type builds for its table rows: the first
    // pass adds ",con1,bas1", the last ",con13,bas13".
    for (int n = 1; n <= kPairs; ++n)
        header += QStringLiteral(",con%1,bas%1").arg(n);
    return header;
}

QString LongDate(TDateTime date)
{
    uint16_t y, m, d;
    DecodeDate(date, y, m, d);
    // DecodeDate counts months from 1 and LongMonthNames is indexed from 0, so January, m = 1,
    // reads entry 0.
    return FormatDateTime(QStringLiteral("dd"), date) + QStringLiteral(" de ") + FormatSettings.LongMonthNames[m - 1]
        + QStringLiteral(" de ") + QString::number(y);
}

QString Amount(double value)
{
    return FormatFloat(QStringLiteral("#,##0.00"), value);
}

// One data-source record per employee, as the pass formats them: 16 values,
// then the concept names and base values, each pair after the other. Kept as
// UTF-8 and made a QString when written, as the pass formats each value then:
// 10,000 records as QStrings would hold more memory than the merge itself.
struct TRecord {
    std::string utf8;
    // End of each value in utf8, counted in bytes and not in characters: "Bogotá" adds 7, since
    // its last letter takes two bytes.
    std::vector<uint32_t> ends;

    // Appends the text first, then notes the new size as the value's end. An empty value repeats
    // the end before it and still counts, which keeps the later values in their columns.
    TRecord& operator<<(const QString& value)
    {
        utf8 += value.toStdString();
        ends.push_back(uint32_t(utf8.size()));
        return *this;
    }
    int Count() const { return int(ends.size()); }
    // Decodes the bytes from the end of the value before, or from 0 for the first, up to its own
    // end. With ends {2, 3}, Value(1) takes the one byte at offset 2. The index must lie between 0
    // and Count() - 1.
    QString Value(int i) const
    {
        const uint32_t begin = i == 0 ? 0 : ends[size_t(i - 1)];
        return QString::fromUtf8(utf8.data() + begin, qsizetype(ends[size_t(i)] - begin));
    }
};

// Derives the values from the index and from constants, with no random source, so equal counts
// give equal records and runs can be compared.
std::vector<TRecord> Records(int employees)
{
    static const char* names[] = {"ANDREA GARCIA LOPEZ", "CARLOS RODRIGUEZ PEREZ", "DIANA MARTINEZ TORRES",
                                  "EDUARDO GONZALEZ RAMIREZ", "FERNANDA HERNANDEZ SANCHEZ"};
    static const char* concepts[kConcepts] = {"Asignacion Basica", "Bonificacion Por Servicios Prestados",
                                              "Prima De Servicios", "Prima De Vacaciones", "Prima De Navidad"};
    static const double shares[kConcepts] = {1.0, 0.035, 0.04166, 0.04166, 0.0917};
    const QString period = LongDate(EncodeDate(2025, 1, 1)) + QStringLiteral(" y el ") + LongDate(EncodeDate(2025, 12, 31));
    std::vector<TRecord> records;
    records.reserve(size_t(employees));
    for (int i = 0; i < employees; ++i) {
        TRecord r;
        // 7919 and 60000 share no factor, so a salary does not repeat within 60,000 employees.
        // Index 0 gives 1,500,000, index 1 gives 2,291,900, and the highest possible is 7,499,900.
        const double salary = 1500000.0 + double((i * 7919) % 60000) * 100.0;
        double base = 0;
        for (int c = 0; c < kConcepts; ++c)
            base += salary * shares[c];
        // One employee in seven, starting with the first, loses 5 days of 360. The shares add up
        // to 1.21002, so index 0 has a base of 1,815,030 and a severance of 1,815,030 * 355 / 360
        // = 1,789,821.25.
        const int notWorked = i % 7 == 0 ? 5 : 0;
        const double severance = base * (360 - notWorked) / 360.0;
        const double interest = i % 2 ? severance * 0.12 : 0.0;
        // These 16 values stand in HeaderRecord's order, from NomEmple to fondo. One added or
        // dropped here would shift all the later ones, pairs included, into the wrong columns.
        r << QString::fromLatin1(names[i % 5]) << FormatFloat(QStringLiteral("#,##0"), 2000000001.0 + i)
                 << QStringLiteral("Bogotá") << QStringLiteral("ESCRIBIENTE")
                 << QStringLiteral("JURISDICCION ORDINARIA LABORAL DE BOGOTA") << period
                 << QString::number(notWorked) << QStringLiteral("360") << FloatToStr((360.0 - notWorked) / 360.0)
                 << Amount(severance) << Amount(interest) << Amount(severance + interest) << Amount(base)
                 << QString::number(1 + i)
                 << QStringLiteral("TRES MILLONES CUATROCIENTOS TREINTA Y UN MIL OCHOCIENTOS SETENTA Y CINCO PESOS M/CTE *****")
                 << QStringLiteral("Fondo Nacional Del Ahorro");
        for (int c = 0; c < kConcepts; ++c)
            r << QString::fromLatin1(concepts[c]) << Amount(salary * shares[c]);
        // Appending can leave spare capacity in the string. All the records stay in memory through
        // the merge, so that spare room would count in the measured peak.
        r.utf8.shrink_to_fit();
        records.push_back(std::move(r));
    }
    return records;
}

// Creates, fills, saves and closes the data source, one row per record.
void FillDataSource(const TWordApplication& app, const TWordDocument& plan, const std::vector<TRecord>& records)
{
    plan.MailMerge().CreateDataSource(kDataSource, HeaderRecord());
    TWordDocument source = app.Documents().Open(kDataSource);
    TWordTable table = source.Tables().Item(1);
    int row = 1;
    for (const TRecord& r : records) {
        // Row 1 is the heading, and the first record goes into row 2 without an Add, so the new
        // table is expected to have that row already. Later records append theirs first: three
        // records make two calls of Add.
        if (row > 1)
            table.Rows().Add();
        ++row;
        for (int c = 0; c < r.Count(); ++c)  // the pairs follow the 16 values, as their columns do
            table.Cell(row, c + 1).Range().InsertAfter(r.Value(c));
    }
    // Close is told not to save, so this call is what keeps the rows for the merge.
    source.Save();
    source.Close(false);
}

// Types the main document at the selection: the texts, fields and tables of the year-end resolution (private fund).
class TMainDocument {
public:
    // The selection has to be in plan: Text types wherever the application's selection is, while
    // Table and Font work on plan. The benchmark calls plan.Select() before it builds this object.
    TMainDocument(const TWordApplication& app, const TWordDocument& plan)
        : m_plan(plan), m_sel(app.Selection()), m_fields(plan.MailMerge().Fields()) {}

    void Type(int maxBases)
    {
        const QString date = LongDate(EncodeDate(2026, 1, 15));
        Font(11);
        Text(QStringLiteral("\rRESOLUCIÓN Nº ")); Field("cons"); Text(QStringLiteral("  del ") + date + QStringLiteral("\r\r"));
        Text(QStringLiteral("Por la cual se liquida un auxilio de cesantía anualizada \r\r") + UpperCase(QStringLiteral("Director Unidad de Recursos Humanos"))
             + QStringLiteral("\rEn ejercicio de sus facultades legales estatutarias y en especial de las conferidas por el artículo 31 del Estatuto de Ostreval \r\r CONSIDERANDO: "));
        Lines(2);
        Text(QStringLiteral("Que ")); Field("NomEmple"); Text(QStringLiteral(" con cédula de ciudadanía número ")); Field("CodEmple");
        Text(QStringLiteral(" quien desempeña en la actualidad el cargo de ")); Field("cargo"); Text(QStringLiteral(" del(la) ")); Field("nivel");
        Text(QStringLiteral(" tiene derecho al auxilio de cesantías por el periodo comprendido entre el ")); Field("tserv");
        Text(QStringLiteral(", de conformidad con lo previsto en el Decreto 3118 del 26 de Diciembre  de 1968 y demás disposiciones legales vigentes. \r"));
        Lines(1);
        Text(QStringLiteral("Que de acuerdo con la siguiente liquidación tiene derecho a: ")); Lines(2); Font(9);
        Text(QStringLiteral("Tiempo de Servicio:   ")); Field("tserv"); Lines(1);
        Text(QStringLiteral("Días de interrupción:  ")); Field("diai"); Lines(1);
        Text(QStringLiteral("Días laborados:          ")); Field("dial"); Lines(1);
        Text(QStringLiteral("Coeficiente:                ")); Field("coef"); Lines(2);
        // One row per pair, so maxBases may not exceed kPairs, or the fields would name columns
        // the data source lacks. Row 3 gets con3 on the left and bas3 on the right.
        TWordTable bases = Table(maxBases);
        for (int i = 1; i <= maxBases; ++i) {
            m_fields.Add(bases.Cell(i, 1).Range(), QStringLiteral("con%1").arg(i));
            m_fields.Add(bases.Cell(i, 2).Range(), QStringLiteral("bas%1").arg(i));
        }
        Lines(1);
        TotalsTable(QStringLiteral("Total Salario Base de Liquidación "), "totb", QStringLiteral("Total Cesantía "), "totc");
        Lines(1);
        TotalsTable(QStringLiteral("Intereses de Ley Proporcional (12%) "), "int", QStringLiteral("Total Cesantía Liquidada "), "tliq");
        Lines(1);
        // The range is the whole document, so the font name reaches everything typed so far,
        // whereas Font changes the last paragraph alone.
        Font(11); m_plan.Range().Font().Name(QStringLiteral("Arial")); Lines(1); Text(QStringLiteral("RESUELVE")); Lines(2);
        Text(QStringLiteral("ARTICULO PRIMERO.- Reconocer a favor de ")); Field("NomEmple"); Text(QStringLiteral(" con la cédula de ciudadanía número ")); Field("CodEmple");
        Text(QStringLiteral(" la suma de ")); Field("valletra"); Text(QStringLiteral("($ ")); Field("tliq");
        Text(QStringLiteral(" ), por concepto de cesantía anualizada de conformidad con lo expuesto en la parte motiva del presente acto administrativo.")); Lines(2);
        Text(QStringLiteral("ARTICULO SEGUNDO.- La suma reconocida en el artículo primero, es decir ")); Field("valletra"); Text(QStringLiteral("($ ")); Field("tliq");
        Text(QStringLiteral("), será consignada a la cuenta individual de ")); Field("fondo");
        Text(QStringLiteral(" de la cuenta global, de la Ostreval para los Fondos Privados. \r\r"));
        Text(QStringLiteral("ARTICULO TERCERO.- La presente Resolución rige a partir de la fecha de su expedición y contra ella, en caso de tratarse de actos expedidos por las Direcciones Seccionales de Ostreval procede el recurso de reposición y en subsidio el de apelación y en caso de tratarse de actos expedidos por la Dirección Ejecutiva de Ostreval procede el recurso de reposición, los cuales podrán interponer dentro de los diez (10) días siguientes a su notificación, con el lleno de los requisitos establecidos en el artículo 67 Ley 1437 de 2011."));
        Lines(3); Text(QStringLiteral("NOTIFÍQUESE Y CUMPLASE")); Lines(1);
        Text(QStringLiteral("Dada en Bogotá, a los 15  días de enero de 2026")); Lines(3);
        Text(QString(42, QLatin1Char('_'))); Lines(1); Text(QStringLiteral("MARIA FERNANDA CASTRO RUIZ")); Lines(1);
        m_plan.Range().Font().Name(QStringLiteral("Arial")); Font(8); Text(QStringLiteral("RH/N Preparó")); Lines(3);
        Font(11); Font(9); Text(QStringLiteral("NOTIFICACIÓN")); Lines(2);
        Text(QStringLiteral("EN LA FECHA______________DE ___________DEL AÑO__________________NOTIFIQUÉ PERSONALMENTE DEL CONTENIDO DE LA PRESENTE RESOLUCIÓN A "));
        Field("NomEmple"); Text(QStringLiteral(", QUIEN SE IDENTIFICA CON CÉDULA DE CIUDADANÍA No. ")); Field("CodEmple"); Lines(3);
        Text(QStringLiteral("SE DEJA CONSTANCIA QUE EL INTERESADO HA RECIBIDO UNA COPIA INTEGRA, AUTENTICA Y GRATUITA DEL PRESENTE ACTO ADMINISTRATIVO."));
        Lines(3); Text(QStringLiteral("RENUNCIA A TERMINOS SI _____  NO _____ ")); Lines(2);
        Text(QStringLiteral("EL NOTIFICADO") + QString(52, QLatin1Char('_'))); Lines(4);
        Text(QStringLiteral("EL NOTIFICADOR") + QString(52, QLatin1Char('_'))); Lines(1);
    }

private:
    void Text(const QString& text) { m_sel.TypeText(text); }
    // Reads the selection's range anew at each call, so the field lands where the typing has
    // arrived. The name has to be one of HeaderRecord's columns.
    void Field(const char* name) { m_fields.Add(m_sel.Range(), QString::fromLatin1(name)); }
    void Lines(int count) { for (int i = 0; i < count; ++i) m_sel.TypeParagraph(); }
    // Works on the paragraph that is last at the time of the call, so its place among the Text and
    // Lines calls decides which text gets the size.
    void Font(double size) { m_plan.Paragraphs().Last().Range().Font().Size(size); }
    // Shared by the bases table and the two totals tables, so that their label and amount columns
    // have equal widths.
    TWordTable Table(int rows)
    {
        TWordTable table = m_plan.Tables().Add(m_sel.Range(), rows, 2);
        table.Columns().Item(1).SetWidth(330, 0);
        table.Columns().Item(2).SetWidth(90, 0);
        return table;
    }
    void TotalsTable(const QString& label1, const char* field1, const QString& label2, const char* field2)
    {
        TWordTable table = Table(2);
        table.Cell(1, 1).Range().Text(label1);
        m_fields.Add(table.Cell(1, 2).Range(), QString::fromLatin1(field1));
        table.Cell(2, 1).Range().Text(label2);
        m_fields.Add(table.Cell(2, 2).Range(), QString::fromLatin1(field2));
    }

    TWordDocument m_plan;
    TWordSelection m_sel;
    TWordMailMergeFields m_fields;
};

// A suite folder of its own with the work folder, and the build's year-end template.
struct TBenchFolder {
    QTemporaryDir dir;
    QString templatePath;
    TBenchFolder()
    {
        qputenv("VARNEL_HOME", dir.path().toUtf8());
        QDir().mkpath(QFileInfo(MapSuitePath(kDataSource)).path());
        templatePath = QDir(QCoreApplication::applicationDirPath() + "/../templates").absoluteFilePath(QStringLiteral("VRCesapar.doc"));
        if (!QFileInfo::exists(templatePath))
            throw Exception(QStringLiteral("Falta la plantilla %1").arg(templatePath));
    }
};

void BM_YearEndMerge(benchmark::State& state)
{
    TBenchFolder folder;
    const std::vector<TRecord> records = Records(int(state.range(0)));
    const QString output = folder.dir.filePath(QStringLiteral("combinado.docx"));
    double peak = 0, sourceMs = 0, mergeMs = 0, totalMs = 0, floorMs = 0, level6MB = 0;
    TCompressionFloor floor;
    for (auto _ : state) {
        ResetPeakMemory();
        QElapsedTimer whole, phase;
        whole.start();
        phase.start();
        TWordApplication app;
        TWordDocument plan = app.Documents().Add(folder.templatePath);
        plan.Select();
        plan.Range().Font().Name(QStringLiteral("Arial"));
        FillDataSource(app, plan, records);
        sourceMs += double(phase.restart());
        TMainDocument(app, plan).Type(kPairs);
        phase.restart();
        plan.MailMerge().Destination(TWordMailMerge::wdSendToNewDocument);
        plan.MailMerge().Execute(false);
        TWordDocument merged = app.ActiveDocument();
        merged.SaveAs(output);
        mergeMs += double(phase.elapsed());
        plan.Saved(true);
        plan.Close(false);
        app.Quit();
        QFile::remove(MapSuitePath(kDataSource));
        totalMs += double(whole.nsecsElapsed()) / 1e6;
        peak = std::max(peak, PeakMemoryMiB());
        state.PauseTiming();
        floorMs += MeasureParallelFloorMs(output, kDocumentLevel);
        if (level6MB == 0) {
            level6MB = Level6PackageMB(output);
            floor = MeasureFloor(output);
        }
        malloc_trim(0);  // the next run's peak starts from what the run itself holds
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["peak_MiB"] = peak;
    state.counters["datasource_ms"] = sourceMs / n;
    state.counters["merge_save_ms"] = mergeMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["floor_ratio"] = totalMs / floorMs;
    state.counters["level1_ms"] = floor.level1Ms;  // the former floor: one core, level 1
    state.counters["xml_MB"] = floor.xmlMB;
    state.counters["record_kB"] = floor.xmlMB * 1e3 / double(state.range(0));
    state.counters["docx_MB"] = double(QFileInfo(output).size()) / 1e6;
    state.counters["level6_MB"] = level6MB;
    state.counters["employees"] = double(state.range(0));
}

// With one iteration, a repetition is one complete merge. The library calls the function again for
// each repetition, so the folder and the records are rebuilt outside the timed loop.
BENCHMARK(BM_YearEndMerge)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv, "bench_word_merge");
}
