// Date and time text of the class library: FormatDateTime patterns and the
// reading of dates in the order of the short date format.
#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include <cmath>

namespace {

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Length of the run of one character from i, upper and lower case alike, so "yyYY" counts as 4.
// The result is at least 1.
int CountRun(const QString& fmt, int i)
{
    int n = 1;
    while (i + n < fmt.size() && fmt[i + n].toUpper() == fmt[i].toUpper())
        ++n;
    return n;
}

bool StartsWithCI(const QString& fmt, int i, const char* word)
{
    // mid() clips at the end of the text, so a format that ends inside the word gives no match.
    return fmt.mid(i, int(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Any AM/PM marker after position i switches hours to the 12-hour clock.
bool UsesTwelveHours(const QString& fmt, int i)
{
    const QString rest = fmt.mid(i);
    return rest.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || rest.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || rest.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

// The value's fields, decoded once by FormatDateTime and passed down to nested formats. mo must be
// 1 to 12 and dow 1 (Sunday) to 7, because AppendToken uses both, less one, as indexes into the
// name arrays.
struct Parts {
    uint16_t y, mo, d, h, mi, s, ms;
    int dow;
};

// Declared ahead because the two call each other: AppendToken expands "c", "t" and "ddddd" by
// formatting another pattern of the settings.
void AppendFormatted(QString& out, const QString& fmt, TDateTime value, const Parts& p,
                     const TFormatSettings& fs, int depth);

// Handles the specifier at fmt[i]; returns the number of characters used.
int AppendToken(QString& out, const QString& fmt, int i, TDateTime value, const Parts& p,
                const TFormatSettings& fs, QChar& lastToken, int depth)
{
    const QChar c = fmt[i];
    QChar token = c.toUpper();
    if (token.isLetter() && token.unicode() < 128) {
        // An M whose previous letter token was H means minutes. In "hh:mm" the colon is no letter
        // and leaves lastToken at H, so "mm" becomes N; in "dd/mm" it stays the month.
        if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
            token = QLatin1Char('N');
        lastToken = token;
    }
    // The whole run is counted, but most cases consume only the longest form they know. "mmmmm"
    // gives the long month name from four letters, and the fifth is then read as a new token.
    const int n = CountRun(fmt, i);
    switch (token.unicode()) {
    case 'Y':
        // Up to two letters give the last two digits of the year, 2024 as "24"; three or more give
        // four digits, and the whole run is consumed.
        out += n <= 2 ? Pad(p.y % 100, 2) : Pad(p.y, 4);
        return n;
    case 'M':
        if (n == 1) out += QString::number(p.mo);
        else if (n == 2) out += Pad(p.mo, 2);
        else if (n == 3) out += fs.ShortMonthNames[p.mo - 1];
        else out += fs.LongMonthNames[p.mo - 1];
        return qMin(n, 4);
    case 'D':
        if (n == 1) out += QString::number(p.d);
        else if (n == 2) out += Pad(p.d, 2);
        else if (n == 3) out += fs.ShortDayNames[p.dow - 1];
        else if (n == 4) out += fs.LongDayNames[p.dow - 1];
        else if (n == 5) AppendFormatted(out, fs.ShortDateFormat, value, p, fs, depth + 1);
        else AppendFormatted(out, fs.LongDateFormat, value, p, fs, depth + 1);
        return qMin(n, 6);
    case 'H': {
        int h = p.h;
        if (UsesTwelveHours(fmt, i)) {
            // On the 12-hour clock 0 becomes 12, 12 stays 12 and 13 becomes 1.
            h %= 12;
            if (h == 0) h = 12;
        }
        out += n == 1 ? QString::number(h) : Pad(h, 2);
        return qMin(n, 2);
    }
    case 'N':
        out += n == 1 ? QString::number(p.mi) : Pad(p.mi, 2);
        return qMin(n, 2);
    case 'S':
        out += n == 1 ? QString::number(p.s) : Pad(p.s, 2);
        return qMin(n, 2);
    case 'Z':
        // One or two letters show the milliseconds without padding, three pad them: 7 gives "7" or
        // "007".
        out += n < 3 ? QString::number(p.ms) : Pad(p.ms, 3);
        return qMin(n, 3);
    case 'T':
        AppendFormatted(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, p, fs, depth + 1);
        return qMin(n, 2);
    case 'C': {
        const bool hasTime = TimeOf(value) != 0;
        // Short date, then long time. The date is left out when the day part is zero and there is
        // a time; the time is left out at exact midnight. A value of zero therefore prints as a
        // date.
        if (DateOf(value) != 0 || !hasTime)
            AppendFormatted(out, fs.ShortDateFormat, value, p, fs, depth + 1);
        if (hasTime) {
            if (DateOf(value) != 0)
                out += QLatin1Char(' ');
            AppendFormatted(out, fs.LongTimeFormat, value, p, fs, depth + 1);
        }
        return 1;
    }
    case 'A':
        if (StartsWithCI(fmt, i, "am/pm")) {
            // The marker's text is taken from the format itself, so its letter case is kept:
            // "AM/PM" gives "AM" while "am/pm" gives "am". The "ampm" form below takes the strings
            // of the settings instead.
            const QString text = fmt.mid(i, 5);
            const QString am = text.left(2), pm = text.right(2);
            out += p.h < 12 ? am : pm;
            return 5;
        }
        if (StartsWithCI(fmt, i, "a/p")) {
            out += p.h < 12 ? fmt[i] : fmt[i + 2];
            return 3;
        }
        if (StartsWithCI(fmt, i, "ampm")) {
            out += p.h < 12 ? fs.TimeAMString : fs.TimePMString;
            return 4;
        }
        out += c;
        return 1;
    case '/':
        out += fs.DateSeparator;
        return 1;
    case ':':
        out += fs.TimeSeparator;
        return 1;
    case '"':
    case '\'': {
        // Quoted text is copied without its quotes and runs to the next quote of the same kind, or
        // to the end of the format. The count returned includes the quotes: 'de' adds two
        // characters and uses four.
        const int end = fmt.indexOf(c, i + 1);
        const int stop = end < 0 ? fmt.size() : end;
        out += fmt.mid(i + 1, stop - i - 1);
        return stop - i + (end < 0 ? 0 : 1);
    }
    default:
        out += c;
        return 1;
    }
}

void AppendFormatted(QString& out, const QString& fmt, TDateTime value, const Parts& p,
                     const TFormatSettings& fs, int depth)
{
    if (depth > 2)  // a format that names itself ("c" inside the short date format) stops here
        return;
    // Kept per format level, so an hour in the outer format does not turn the first M of a nested
    // one into minutes. The loop ends because AppendToken returns at least 1.
    QChar lastToken;
    for (int i = 0; i < fmt.size();)
        i += AppendToken(out, fmt, i, value, p, fs, lastToken, depth);
}

// A run of digits at pos; returns false when there is none.
bool ScanNumber(const QString& s, int& pos, int& value, int& digits)
{
    value = 0;
    digits = 0;
    // Nine digits at most, so the value fits an int. Further digits stay at pos, where the caller
    // finds them in place of a separator or the end. The digit count lets ExpandYear tell "05"
    // from "2005".
    while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128 && digits < 9) {
        value = value * 10 + s[pos].digitValue();
        ++pos;
        ++digits;
    }
    return digits > 0;
}

void SkipBlanks(const QString& s, int& pos)
{
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
        ++pos;
}

// The separator the short date format itself uses, when it is not the date separator.
QChar FormatSeparator(const TFormatSettings& fs)
{
    // The first character that is not a D, M, Y or apostrophe is taken: "dd-mm-yyyy" gives '-',
    // and '/' stands for the date separator of the settings.
    for (const QChar ch : fs.ShortDateFormat) {
        const QChar u = ch.toUpper();
        if (u != QLatin1Char('D') && u != QLatin1Char('M') && u != QLatin1Char('Y') && u != QLatin1Char('\''))
            return ch == QLatin1Char('/') ? fs.DateSeparator : ch;
    }
    return fs.DateSeparator;
}

bool ScanSeparator(const QString& s, int& pos, const TFormatSettings& fs)
{
    // Blanks are skipped even when no separator follows and the result is false. In "31/12 10:30"
    // this leaves pos on the hour, ready for ScanTime.
    SkipBlanks(s, pos);
    if (pos < s.size() && (s[pos] == fs.DateSeparator || s[pos] == FormatSeparator(fs))) {
        ++pos;
        SkipBlanks(s, pos);
        return true;
    }
    return false;
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(const QString& fmt)
{
    // The first field letter decides the whole order; a format without one counts as day, month,
    // year.
    for (const QChar ch : fmt) {
        const QChar u = ch.toUpper();
        if (u == QLatin1Char('D')) return DateOrder::DMY;
        if (u == QLatin1Char('M')) return DateOrder::MDY;
        if (u == QLatin1Char('Y')) return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

int ExpandYear(int year, int digits, const TFormatSettings& fs)
{
    if (digits > 2)
        return year;
    uint16_t cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    // The window starts this many years before the current one. With a window of 50 in 2024 it
    // starts in 1974: "80" gives 1980, while "30" gives 1930, which lies before the start and
    // moves to 2030. With a window of 0 the current century is used as it is.
    const int century = cy - fs.TwoDigitYearCenturyWindow;
    year += century / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && year < century)
        year += 100;
    return year;
}

bool ScanDate(const QString& s, int& pos, TDateTime& date, const TFormatSettings& fs)
{
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    SkipBlanks(s, pos);
    // On failure pos may already have moved, so a caller that tries another reading must reset it.
    if (!ScanNumber(s, pos, n1, l1) || !ScanSeparator(s, pos, fs) || !ScanNumber(s, pos, n2, l2))
        return false;
    // A separator after the second number makes the third one compulsory: "31/12/" is refused,
    // "31/12" is not.
    const bool three = ScanSeparator(s, pos, fs);
    if (three && !ScanNumber(s, pos, n3, l3))
        return false;
    int y, m, d;
    const DateOrder order = OrderOf(fs.ShortDateFormat);
    if (!three) {  // two numbers: day and month (or month and day) of the current year
        uint16_t cy, cm, cd;
        DecodeDate(Date(), cy, cm, cd);
        y = cy;
        if (order == DateOrder::MDY) { m = n1; d = n2; }
        else if (order == DateOrder::DMY) { d = n1; m = n2; }
        else { m = n1; d = n2; }
    } else if (order == DateOrder::DMY) {
        d = n1; m = n2; y = ExpandYear(n3, l3, fs);
    } else if (order == DateOrder::MDY) {
        m = n1; d = n2; y = ExpandYear(n3, l3, fs);
    } else {
        y = ExpandYear(n1, l1, fs); m = n2; d = n3;
    }
    // Checked as int before the casts below, since a number such as 65537 would wrap to 1 in 16
    // bits. TryEncodeDate then refuses days that the month lacks, such as 30 February.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return TryEncodeDate(uint16_t(y), uint16_t(m), uint16_t(d), date);
}

bool ScanAmPm(const QString& s, int& pos, const TFormatSettings& fs, int& offset)
{
    SkipBlanks(s, pos);
    const QString rest = s.mid(pos);
    const struct { QString text; int add; } marks[] = {
        {fs.TimeAMString, 0}, {fs.TimePMString, 12}, {QStringLiteral("AM"), 0}, {QStringLiteral("PM"), 12}};
    for (const auto& mark : marks) {
        // The strings of the settings are tried before the English ones. Empty ones must be
        // skipped, because startsWith() is true for an empty text and would end the search at
        // once.
        if (!mark.text.isEmpty() && rest.startsWith(mark.text, Qt::CaseInsensitive)) {
            pos += mark.text.size();
            offset = mark.add;
            return true;
        }
    }
    return false;
}

bool ScanTime(const QString& s, int& pos, TDateTime& time, const TFormatSettings& fs)
{
    int h, mi = 0, sec = 0, ms = 0, len;
    SkipBlanks(s, pos);
    // Only the hour is required, so "10" reads as 10:00; but once a separator is read a number
    // must follow, and "10:" is refused.
    if (!ScanNumber(s, pos, h, len))
        return false;
    auto separator = [&]() {
        SkipBlanks(s, pos);
        if (pos < s.size() && (s[pos] == fs.TimeSeparator || s[pos] == QLatin1Char(':'))) {
            ++pos;
            SkipBlanks(s, pos);
            return true;
        }
        return false;
    };
    if (separator()) {
        if (!ScanNumber(s, pos, mi, len))
            return false;
        if (separator()) {
            if (!ScanNumber(s, pos, sec, len))
                return false;
            // The digits after the decimal point are read as a whole number of milliseconds:
            // ".250" is 250.
            if (pos < s.size() && (s[pos] == fs.DecimalSeparator || s[pos] == QLatin1Char('.'))) {
                ++pos;
                if (!ScanNumber(s, pos, ms, len))
                    return false;
            }
        }
    }
    int offset = -1;
    if (ScanAmPm(s, pos, fs, offset)) {
        // With a marker the hour must be 1 to 12. The remainder turns 12 into 0 before the offset
        // is added: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
        if (h == 0 || h > 12)
            return false;
        h = h % 12 + offset;
    }
    if (h > 23 || mi > 59 || sec > 59 || ms > 999)
        return false;
    return TryEncodeTime(uint16_t(h), uint16_t(mi), uint16_t(sec), uint16_t(ms), time);
}

bool AtEnd(const QString& s, int pos)
{
    SkipBlanks(s, pos);
    return pos >= s.size();
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs)
{
    // DecodeDate gives zeros before year 1. The month is then raised to 1, since 0 would index the
    // month names at -1.
    Parts p{};
    DecodeDate(value, p.y, p.mo, p.d);
    DecodeTime(value, p.h, p.mi, p.s, p.ms);
    p.dow = DayOfWeek(value);
    if (p.mo == 0)  // before year 1: nothing sensible to name
        p.mo = 1;
    QString out;
    AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, value, p, fs, 0);
    return out;
}

QString DateToStr(TDateTime date, const TFormatSettings& fs)
{
    return FormatDateTime(fs.ShortDateFormat, date, fs);
}

QString TimeToStr(TDateTime time, const TFormatSettings& fs)
{
    return FormatDateTime(fs.LongTimeFormat, time, fs);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    int pos = 0;
    TDateTime d;
    // The whole text must be used, apart from trailing blanks, and value is written only on
    // success.
    if (!ScanDate(s, pos, d, fs) || !AtEnd(s, pos))
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    int pos = 0;
    TDateTime t;
    if (!ScanTime(s, pos, t, fs) || !AtEnd(s, pos))
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs)
{
    int pos = 0;
    TDateTime d = 0, t = 0;
    // A date is tried first. Without one the text is read again from its start as a time alone:
    // "10:30" stops after the 10 because no date separator follows, and then gives a time on day
    // zero.
    if (!ScanDate(s, pos, d, fs)) {
        pos = 0;
        if (!ScanTime(s, pos, t, fs) || !AtEnd(s, pos))
            return false;
        value = t;
        return true;
    }
    // A date with nothing after it is complete; anything else after it must be a time that reaches
    // the end of the text.
    if (!AtEnd(s, pos) && (!ScanTime(s, pos, t, fs) || !AtEnd(s, pos)))
        return false;
    value = ComposeDateTime(d, t);
    return true;
}

TDateTime StrToDate(const QString& s, const TFormatSettings& fs)
{
    TDateTime result;
    // The raising forms add only the exception: the Try form does the reading, and its message
    // quotes the text as typed.
    if (!TryStrToDate(s, result, fs))
        throw EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(s));
    return result;
}

TDateTime StrToTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime result;
    if (!TryStrToTime(s, result, fs))
        throw EConvertError(QStringLiteral("'%1' no es una hora válida").arg(s));
    return result;
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs)
{
    TDateTime result;
    if (!TryStrToDateTime(s, result, fs))
        throw EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(s));
    return result;
}
