/*
 * Converts between date text and date-time values. One template parser serves both UTF-16 and
 * UTF-8 input: it reads the parts with DateScanner, then has valid() check them as a calendar date
 * and time. TryDbTextToDate builds a TDateTime from the checked parts, and DateToDbText writes the
 * ISO form that the parser reads back.
 */
#include "DbDates.h"
#include "DateUtils.h"

qint64 TDbDateParts::key() const
{
    // Every month counts as 31 days, which keeps the order but leaves gaps after short months, so
    // a difference of keys is no length of time. 2024-12-31 gives 753331 here and 2025-01-01 gives
    // 753332.
    qint64 days = (qint64(year) * 12 + month) * 31 + day;
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + msec;
}

namespace {

bool valid(const TDbDateParts& p)
{
    // Only the success of the encoding matters: it refuses days such as 31 April. Lower bounds for
    // the time are not tested because the scanner reads no minus sign.
    TDateTime ignored;
    return p.year >= 1 && p.year <= 9999
        && TryEncodeDate(uint16_t(p.year), uint16_t(p.month), uint16_t(p.day), ignored)
        && p.hour < 24 && p.minute < 60 && p.second < 60;
}

// A reader over UTF-16 or UTF-8 text: only ASCII digits and blanks count,
// so both give the same parts for the same text. Dates are compared on
// every step of an index search, hence no regular expression here.
template<typename Char>
class DateScanner {
public:
    DateScanner(const Char* text, qsizetype length) : m_at(text), m_end(text + length) {}

    bool at(char c) const { return m_at != m_end && *m_at == Char(c); }
    bool digitAt(qsizetype offset) const { return m_end - m_at > offset && isDigit(m_at[offset]); }
    bool skip(char c) { return at(c) ? (++m_at, true) : false; }
    void skipBlanks()
    {
        while (m_at != m_end && isBlank(*m_at))
            ++m_at;
    }
    bool atEnd() const { return m_at == m_end; }

    // Between `least` and `most` digits; false when fewer are there or more follow.
    bool number(int least, int most, int& value)
    {
        int n = 0;
        value = 0;
        while (n < most && digitAt(0)) {
            value = value * 10 + int(*m_at++ - Char('0'));
            ++n;
        }
        // A digit left over means the number is too long: for "123" with most = 2, the scanner
        // stops after 12 and fails. Nothing is rewound on failure, so callers must give up.
        return n >= least && !digitAt(0);
    }

    // Milliseconds from a fraction of any length ("5" is 500, "123456" is 123).
    bool fraction(int& msec)
    {
        int n = 0;
        msec = 0;
        // Digits after the third are consumed but dropped, so ".9999" is 999 and never rounds up
        // into the next second.
        for (; digitAt(0); ++m_at, ++n)
            if (n < 3)
                msec = msec * 10 + int(*m_at - Char('0'));
        // Short fractions are scaled up: ".05" leaves 5 after two digits, and one more factor of
        // ten makes 50.
        for (int k = n; k < 3; ++k)
            msec *= 10;
        return n > 0;
    }

    // hh:nn[:ss[.fff]]
    bool time(TDbDateParts& p)
    {
        if (!number(1, 2, p.hour) || !skip(':') || !number(2, 2, p.minute))
            return false;
        if (skip(':')) {
            if (!number(2, 2, p.second))
                return false;
            // A point must be followed by at least one digit, so "12:30:15." is refused.
            if (skip('.') && !fraction(p.msec))
                return false;
        }
        return true;
    }

private:
    static bool isDigit(Char c) { return c >= Char('0') && c <= Char('9'); }
    static bool isBlank(Char c) { return c == Char(' ') || (c >= Char('\t') && c <= Char('\r')); }

    const Char* m_at;
    const Char* m_end;
};

// "yyyy-m-d[( |T)h:nn[:ss[.f]]]" or "d/m/yyyy[ h:nn[:ss[.f]]]", blanks around.
template<typename Char>
std::optional<TDbDateParts> parseDate(const Char* text, qsizetype length)
{
    DateScanner<Char> s(text, length);
    TDbDateParts p;
    s.skipBlanks();
    // Four leading digits settle the form, since a day has at most two. This only looks ahead and
    // consumes nothing.
    const bool iso = s.digitAt(0) && s.digitAt(1) && s.digitAt(2) && s.digitAt(3);
    if (iso) {
        if (!s.number(4, 4, p.year) || !s.skip('-') || !s.number(1, 2, p.month) || !s.skip('-')
            || !s.number(1, 2, p.day))
            return std::nullopt;
    } else if (!s.number(1, 2, p.day) || !s.skip('/') || !s.number(1, 2, p.month) || !s.skip('/')
               || !s.number(4, 4, p.year)) {
        return std::nullopt;
    }
    // The separator counts only with a digit right behind it, so trailing blanks fall through to
    // skipBlanks. "T" is accepted in the ISO form alone.
    if ((s.at(' ') || (iso && s.at('T'))) && s.digitAt(1)) {
        s.skip(s.at(' ') ? ' ' : 'T');
        if (!s.time(p))
            return std::nullopt;
    }
    s.skipBlanks();
    // Text left over, such as a time zone, makes the whole value invalid.
    if (!s.atEnd() || !valid(p))
        return std::nullopt;
    return p;
}

} // namespace

std::optional<TDbDateParts> ParseDbDate(const QString& text)
{
    return parseDate(text.utf16(), text.size());
}

std::optional<TDbDateParts> ParseDbDateUtf8(const char* text, qsizetype length)
{
    return parseDate(text, length);
}

bool TryDbTextToDate(const QString& text, TDateTime& value)
{
    std::optional<TDbDateParts> p = ParseDbDate(text);
    if (!p)
        return false;
    // The parts are already checked, so the narrowing casts lose nothing.
    value = ComposeDateTime(EncodeDate(uint16_t(p->year), uint16_t(p->month), uint16_t(p->day)),
                            EncodeTime(uint16_t(p->hour), uint16_t(p->minute), uint16_t(p->second),
                                       uint16_t(p->msec)));
    return true;
}

QString DateToDbText(TDateTime value)
{
    uint16_t y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    char16_t text[32];
    int length = 0;
    // At least `digits` digits, zeros in front; every bound date goes through here.
    auto put = [&](char16_t before, unsigned number, int digits) {
        if (before)
            text[length++] = before;
        char16_t reversed[8];
        int n = 0;
        // Digits come out lowest first, and zero still yields one. For 5 with digits = 2, one zero
        // is written and then the 5, giving "05".
        do {
            reversed[n++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number != 0);
        for (; n < digits; --digits)
            text[length++] = u'0';
        while (n > 0)
            text[length++] = reversed[--n];
    };
    put(0, y, 4);
    put(u'-', m, 2);
    put(u'-', d, 2);
    put(u' ', h, 2);
    put(u':', mi, 2);
    put(u':', s, 2);
    // Padding to three digits matters: 50 must be written ".050", as ".50" would read back as 500.
    if (ms != 0)
        put(u'.', ms, 3);
    return QString(reinterpret_cast<const QChar*>(text), length);
}
