#pragma once
// The date button: a click shows a calendar; once it closes, Text holds the
// chosen date in the short date format, or "Unknown" when none was chosen,
// and OnClick fires.
#include <QDate>
#include <QPushButton>
#include <QString>
#include <functional>

class QCalendarWidget;
class QDialog;

class TVlFecha : public QPushButton {
public:
    explicit TVlFecha(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    std::function<void(QObject* Sender)> OnClick;

    // What a click does; a user's click hands what OnClick raises to the
    // application's exception display.
    void Click();

    // The text of the date the calendar opens on (the edit the button fills);
    // when it holds no date, the calendar opens on the last date chosen.
    std::function<QString()> TextoInicial;

    // Called with the calendar once it is shown (tests choose from here).
    static std::function<void(QCalendarWidget& calendar, QDialog& popup)> CalendarHook;

private:
    QString m_text = QStringLiteral("Unknown");
    QDate m_last;   // the calendar opens on the last date chosen
};
