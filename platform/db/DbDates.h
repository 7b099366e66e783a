#pragma once
// Date-time values as the databases hold them in text: ISO form
// ("yyyy-mm-dd hh:nn:ss", as PostgreSQL prints and SQLite stores) and the
// session's short date form ("dd/mm/yyyy", in which clients write literals).
#include "Variant.h"
#include <QString>
#include <optional>

struct TDbDateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    qint64 key() const;  // orders and equates date-times
};

// Either form, with or without a time; nullopt for any other text or an invalid date.
std::optional<TDbDateParts> ParseDbDate(const QString& text);
// The same on UTF-8 bytes, as the embedded engine hands them over.
std::optional<TDbDateParts> ParseDbDateUtf8(const char* text, qsizetype length);
bool TryDbTextToDate(const QString& text, TDateTime& value);
// ISO form; milliseconds only when there are any.
QString DateToDbText(TDateTime value);
