#pragma once
// The embedded demo database behind a logged-in connection, for the tests of
// the controls that read real rows.
#include "SClientDataSet.h"
#include "SDCOMConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ControlsServer : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // A dataset on the temporary provider with this statement.
    std::unique_ptr<SClientDataSet> dataSet(const QString& sql);
    // Every value of one column of a directly read statement.
    QVector<Variant> column(const QString& sql, int index = 0);

    SDCOMConnection connection;

private:
    static QTemporaryDir* home;
};
