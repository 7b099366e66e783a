#pragma once
// The demo database behind a logged-in connection, for the tests of the
// controls that read real rows: the embedded SQLite file, and PostgreSQL when
// the test run provides a server (VNM_PG_URI).
#include "DbConnection.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

enum class TEngine { SQLite, PostgreSQL };

class ControlsServer : public testing::TestWithParam<TEngine> {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A dataset on the temporary provider with this statement.
    std::unique_ptr<SClientDataSet> dataSet(const QString& sql);
    // Every value of one column of a directly read statement.
    QVector<Variant> column(const QString& sql, int index = 0);

    SDCOMConnection connection;

private:
    static QTemporaryDir* home;
    std::unique_ptr<TDbConnection> m_db;
    QString m_serverUri, m_pgDatabase;
};

#define INSTANTIATE_ON_BOTH_ENGINES(Suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), \
                             [](const testing::TestParamInfo<TEngine>& info) {                 \
                                 return info.param == TEngine::SQLite ? "SQLite" : "PostgreSQL"; \
                             })
