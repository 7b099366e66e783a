#pragma once
// The main form as a user has it before a run, for the benchmarks of the
// module's runs: a suite folder of its own with the demo database, generated
// employees and the build's templates, the data module and the main form made
// and logged in as ADMIN. Showing, printing and converting run `true`, and
// message boxes are answered at once, so that a run opens nothing.
#include "UGnLibre.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TDtmNmTolva;
class TFrmNmTolva;

// The embedded database of the suite folder, or a database of the session's
// own on the PostgreSQL server of VNM_PG_URI (dropped when the session ends).
enum class TBenchEngine { SQLite, PostgreSQL };

class TBenchSession {
public:
    explicit TBenchSession(int employees, TBenchEngine engine = TBenchEngine::SQLite);
    ~TBenchSession();

    TFrmNmTolva& Form() const { return *m_form; }
    // What TDbConnection::Open takes to reach the session's database.
    const QString& Database() const { return m_database; }
    // The resolution type of the combo's `index`, cut-off date 31/12/2025,
    // prototype 1, and what the start-up would bring from the user's unit.
    void EnterRun(int index);
    // The selection button's query on what was entered; raises when it finds no row.
    void Select();
    // The preview handler, then the event loop that writes the documents it shows.
    void Preview();

    // The handles of what a run left open let go.
    static void CloseDocuments();
    // Bytes of the user's documents whose names match `pattern`.
    static qint64 SavedBytes(const QString& pattern);
    static void RemoveSavedDocuments();

private:
    void Login();

    QTemporaryDir m_home;
    QString m_password;
    QString m_database;
    QString m_pgServer;  // empty on SQLite
    QString m_pgName;
    TDtmGnLibre m_library;
    std::unique_ptr<TDtmNmTolva> m_data;
    std::unique_ptr<TFrmNmTolva> m_form;
};
