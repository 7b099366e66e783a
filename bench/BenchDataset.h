#pragma once
// Large data sets for the benchmarks: the demo database plus generated
// employees of company 1, each with a contract, an AFC account, one severance
// row of the cut-off date 31/12/2025 and the liquidation bases of its
// prototype. Nine in ten employees are year-end partials (public fund with
// prototype 1 and private fund with prototype 2, alternating); every tenth is
// retired with a definitive row.
#include "DbConnection.h"

#include <QString>

// First generated employee id; ids stay below 2^31 so the name lookups' 32-bit conversion holds.
constexpr qint64 kFirstBenchEmployee = 2000000001;

struct TBenchCounts {
    int publicYearEnd = 0;   // type 2 rows
    int privateYearEnd = 0;  // type 3 rows
    int definitive = 0;      // types 0, 1 and 5
};

// What the generator writes for `employees` employees.
TBenchCounts BenchCounts(int employees);

// Adds the employees in one transaction; the database must hold the demo data.
void AddBenchEmployees(TDbConnection& db, int employees);

// Schema, demo data (users' password from `password`) and the employees.
void CreateBenchDatabase(TDbConnection& db, const QString& password, int employees);
