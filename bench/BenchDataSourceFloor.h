#pragma once
// The floor of the year-end data source: the rows it reads, each table read
// by one plain statement over the company and the join done in memory.
#include "DbConnection.h"

#include <QString>
#include <utility>
#include <vector>

struct TDataSourceFloor {
    double ms = 0;
    qint64 values = 0;  // values the join found, so that none of it is skipped
};

// `keys`: the selection's employees and contracts, in its order.
TDataSourceFloor MeasureDataSourceFloor(TDbConnection& db, int company, int prototype, TDateTime cutOff,
                                        const std::vector<std::pair<qint64, QString>>& keys);
