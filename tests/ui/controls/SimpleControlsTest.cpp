// The code combo and the date and time buttons, driven by keys and clicks.
#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "VlCmbCodigo.h"
#include "VlFecha.h"
#include "VlHora.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

TEST(VlCmbCodigo, TheChosenCodeIsTheCodeAtTheChosenIndex)
{
    TVlCmbCodigo combo;
    const QStringList names = {"EMPRESA UNO", "EMPRESA DOS", "EMPRESA TRES"};
    const QStringList codes = {"1", "20", "300"};
    combo.addItems(names);
    // Codigos runs parallel to the entries: position 1 holds "20" for "EMPRESA DOS".
    for (const QString& code : codes)
        combo.Codigos.Add(code);
    QVector<QObject*> changes;
    combo.OnChange = [&](QObject* sender) { changes << sender; };
    combo.show();
    combo.setFocus();
    // Starts at index 1 and then goes back to 0, so the choice really moves. For index 1 the keys
    // are Home and one Down, which must give "20".
    for (int index = 1; index >= 0; --index) {
        QTest::keyClick(&combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(&combo, Qt::Key_Down);
        EXPECT_EQ(combo.ItemIndex(), index);
        EXPECT_EQ(combo.Codigo(), codes[index]);
    }
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(std::all_of(changes.begin(), changes.end(), [&](QObject* s) { return s == &combo; }));

    // The key presses above have filled the list; without this the check after SetItemIndex could
    // not tell who fired the event.
    changes.clear();
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.Codigo(), "300");
    EXPECT_TRUE(changes.isEmpty());   // only the user's choices fire it

    struct Case {
        QString text;
        int index;
        QString code;
    };
    // A text that is among the entries selects it; one that is not leaves index -1 and an empty
    // code instead of the earlier choice.
    for (const Case& c : {Case{"EMPRESA DOS", 1, "20"}, Case{"OTRA", -1, ""}}) {
        combo.SetText(c.text);
        EXPECT_EQ(combo.ItemIndex(), c.index);
        EXPECT_EQ(combo.Codigo(), c.code);
    }

    // The fourth entry has no partner in Codigos, which still holds three codes, so index 3 is out
    // of its range and reading the code throws.
    combo.addItem("SIN CODIGO");
    combo.SetItemIndex(3);
    EXPECT_THROW(combo.Codigo(), EStringListError);
}

struct DateCase {
    QString format;
    int key;           // key pressed in the calendar
    bool choose;       // whether a date is set before the key
    QString expected;  // Text when the handler fires
};

TEST(VlFecha, HoldsTheChosenDateOrUnknownWhenItsHandlerFires)
{
    // The format settings are global, so they are put back at the end for the tests that follow.
    const QString saved = FormatSettings.ShortDateFormat;
    const QChar savedSep = FormatSettings.DateSeparator;
    // One button serves the cases in order. The last one sets no date and still gets 14/10/2003,
    // left by the third case, although the fourth was cancelled in between.
    const DateCase cases[] = {
        {"dd/mm/yyyy", Qt::Key_Return, true, "14/10/2003"},
        {"dd/mm/yyyy", Qt::Key_Escape, false, "Unknown"},
        {"yyyy-mm-dd", Qt::Key_Enter, true, "2003-10-14"},
        {"dd/mm/yyyy", Qt::Key_Escape, true, "Unknown"},
        {"dd/mm/yyyy", Qt::Key_Return, false, "14/10/2003"},   // opens on the last date chosen
    };
    TVlFecha button;
    button.show();
    QStringList seen;
    button.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &button);
        seen << static_cast<TVlFecha*>(sender)->Text();
    };
    for (const DateCase& c : cases) {
        FormatSettings.ShortDateFormat = c.format;
        // The character at index 4 tells the formats apart: it is '-' in yyyy-mm-dd and 'm' in
        // dd/mm/yyyy.
        FormatSettings.DateSeparator = c.format[4] == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('/');
        TVlFecha::CalendarHook = [&](QCalendarWidget& calendar, QDialog&) {
            if (c.choose)
                calendar.setSelectedDate(QDate(2003, 10, 14));
            // The key goes to the table inside the calendar, the part that handles the keyboard.
            QTest::keyClick(calendar.findChild<QTableView*>(), Qt::Key(c.key));
        };
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(button.Text(), c.expected) << c.format.toStdString();
    }
    TVlFecha::CalendarHook = nullptr;
    FormatSettings.ShortDateFormat = saved;
    FormatSettings.DateSeparator = savedSep;
    // The handler fires once for each click, including the two left with Escape.
    EXPECT_EQ(seen.size(), int(std::size(cases)));
}

// The calendar speaks Spanish and opens on the date of its edit when that
// holds one, else on the last date chosen.
TEST(VlFecha, OpensInSpanishOnTheTypedDate)
{
    struct Case { QString typed; QDate shown; };
    // The first case is accepted, which makes 07/11/2025 the last date chosen. The next two hold
    // no date and must fall back on it, while the fourth overrides it.
    const Case cases[] = {
        {"07/11/2025", QDate(2025, 11, 7)},
        {"no es fecha", QDate(2025, 11, 7)},
        {"", QDate(2025, 11, 7)},
        {"29/02/2024", QDate(2024, 2, 29)},
    };
    TVlFecha button;
    button.show();
    QString typed;
    // The lambda holds a reference, so it gives the text of the current case each time the
    // calendar opens.
    button.TextoInicial = [&typed] { return typed; };
    for (const Case& c : cases) {
        typed = c.typed;
        QDate shown;
        QString month;
        TVlFecha::CalendarHook = [&](QCalendarWidget& calendar, QDialog&) {
            shown = calendar.selectedDate();
            month = calendar.locale().monthName(11);
            QTest::keyClick(calendar.findChild<QTableView*>(), Qt::Key_Return);
        };
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(shown, c.shown) << c.typed.toStdString();
        EXPECT_EQ(month, QStringLiteral("noviembre"));
    }
    TVlFecha::CalendarHook = nullptr;
}

TEST(VlHora, HoldsTheTypedTimeOrUnknown)
{
    struct Case {
        QString typed;
        bool accept;
        QString text;
        TDateTime time;
    };
    // The cancelled case comes after an accepted 23:59, so it also shows that the old time is
    // dropped for "Unknown" and 0.
    const Case cases[] = {
        {"09:30", true, "09:30", EncodeTime(9, 30, 0, 0)},
        {"23:59", true, "23:59", EncodeTime(23, 59, 0, 0)},
        {"12:00", false, "Unknown", 0},
    };
    TVlHora button;
    int fired = 0;
    button.OnClick = [&](QObject*) { ++fired; };
    for (const Case& c : cases) {
        // Each section is stepped with the arrow keys, from 00:00.
        TVlHora::EditorHook = [&](QTimeEdit& editor, QDialog&) {
            editor.setFocus();
            // Home goes to the hours and End to the minutes. For "09:30" that means 9 presses of
            // Up, then 30; for "23:59" 23 and 59, which stay short of the end of each section.
            QTest::keyClick(&editor, Qt::Key_Home);
            for (int i = 0; i < c.typed.left(2).toInt(); ++i)
                QTest::keyClick(&editor, Qt::Key_Up);
            QTest::keyClick(&editor, Qt::Key_End);
            for (int i = 0; i < c.typed.mid(3).toInt(); ++i)
                QTest::keyClick(&editor, Qt::Key_Up);
            QTest::keyClick(&editor, c.accept ? Qt::Key_Return : Qt::Key_Escape);
        };
        button.Click();
        EXPECT_EQ(button.Text(), c.text) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(button.Hora(), c.time);
    }
    TVlHora::EditorHook = nullptr;
    // Escape fires the handler as well: two accepted times and one cancel make 3.
    EXPECT_EQ(fired, 3);
}

} // namespace
