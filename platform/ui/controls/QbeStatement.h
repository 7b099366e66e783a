#pragma once
// Reading a SELECT statement as far as the selection button needs it: the
// expression behind each result column (so that a condition names
// "A.COD_EMPL" where the grid shows COD_EMPL) and the alias of the first table.
#include <QHash>
#include <QString>

// Upper-cased column name -> expression as written in the select list.
QHash<QString, QString> SelectListExpressions(const QString& sql);
// The alias (or the name) of the first table after FROM; empty when none.
QString FirstTableAlias(const QString& sql);
