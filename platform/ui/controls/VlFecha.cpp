#include "VlFecha.h"

#include "FormatSettings.h"
#include "Forms.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QVBoxLayout>

std::function<void(QCalendarWidget& calendar, QDialog& popup)> TVlFecha::CalendarHook;

namespace {

TDateTime toDateTime(const QDate& date)
{
    return TDateTime(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

TVlFecha::TVlFecha(QWidget* parent) : QPushButton(parent)
{
    // A speed button: clicking it leaves the focus, and the edit's exit check, where they are.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

void TVlFecha::Click()
{
    QDialog popup(window(), Qt::Popup);
    auto* layout = new QVBoxLayout(&popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setGridVisible(true);
    // The month and day names of the format settings' language, whatever the system's.
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    TDateTime typed = 0;
    if (TextoInicial && TryStrToDate(TextoInicial(), typed))
        calendar->setSelectedDate(QDate(1899, 12, 30).addDays(qint64(typed)));
    else if (m_last.isValid())
        calendar->setSelectedDate(m_last);
    layout->addWidget(calendar);
    QDate chosen;
    // A date is chosen with a click on a day or Enter; Escape or a click elsewhere chooses none.
    connect(calendar, &QCalendarWidget::clicked, &popup, [&](const QDate& d) { chosen = d; popup.accept(); });
    connect(calendar, &QCalendarWidget::activated, &popup, [&](const QDate& d) { chosen = d; popup.accept(); });
    popup.move(mapToGlobal(QPoint(0, height())));
    TNotifyEvent hook;
    if (CalendarHook)
        hook = [&] { CalendarHook(*calendar, popup); };
    Application->ExecModal(popup, hook);
    if (chosen.isValid())
        m_last = chosen;
    m_text = chosen.isValid() ? DateToStr(toDateTime(chosen)) : QStringLiteral("Unknown");
    if (OnClick)
        OnClick(this);
}
