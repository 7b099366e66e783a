#include "DbDates.h"
#include "DateUtils.h"
#include <QRegularExpression>

qint64 TDbDateParts::key() const
{
    qint64 days = (qint64(year) * 12 + month) * 31 + day;
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + msec;
}

namespace {

// Milliseconds from a fraction text of any length ("5" is 500, "123456" is 123).
int fractionToMsec(const QString& fraction)
{
    return fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
}

bool valid(const TDbDateParts& p)
{
    TDateTime ignored;
    return p.year >= 1 && p.year <= 9999
        && TryEncodeDate(uint16_t(p.year), uint16_t(p.month), uint16_t(p.day), ignored)
        && p.hour < 24 && p.minute < 60 && p.second < 60;
}

} // namespace

std::optional<TDbDateParts> ParseDbDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?\\s*$"));
    static const QRegularExpression local(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?\\s*$"));
    TDbDateParts p;
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        p.year = m.captured(1).toInt();
        p.month = m.captured(2).toInt();
        p.day = m.captured(3).toInt();
    } else {
        m = local.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        p.day = m.captured(1).toInt();
        p.month = m.captured(2).toInt();
        p.year = m.captured(3).toInt();
    }
    p.hour = m.captured(4).toInt();
    p.minute = m.captured(5).toInt();
    p.second = m.captured(6).toInt();
    p.msec = fractionToMsec(m.captured(7));
    if (!valid(p))
        return std::nullopt;
    return p;
}

bool TryDbTextToDate(const QString& text, TDateTime& value)
{
    std::optional<TDbDateParts> p = ParseDbDate(text);
    if (!p)
        return false;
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
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                       .arg(y, 4, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(d, 2, 10, QLatin1Char('0'))
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg(mi, 2, 10, QLatin1Char('0'))
                       .arg(s, 2, 10, QLatin1Char('0'));
    if (ms != 0)
        text += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    return text;
}
