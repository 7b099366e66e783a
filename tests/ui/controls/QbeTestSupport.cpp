/*
 * Sends key events to the widgets of a condition row, so their own handlers run as they would for
 * a user. FillRow builds on the other two functions.
 */
#include "QbeTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

void ChooseItem(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // A missing entry marks the test as failed and leaves the list untouched; the caller carries
    // on.
    if (index < 0) {
        ADD_FAILURE() << "no entry " << text.toStdString();
        return;
    }
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

void TypeText(QLineEdit* edit, const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    edit->setFocus();
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
}

void FillRow(TQbeDialog& dialog, int row, const QString& field, const QString& op, const QString& value,
             const QString& value2)
{
    // The field goes first because the operators on offer depend on it.
    ChooseItem(dialog.FieldCombo(row), field);
    ChooseItem(dialog.OperatorCombo(row), op);
    if (!value.isEmpty())
        TypeText(dialog.ValueEdit(row), value);
    if (!value2.isEmpty())
        TypeText(dialog.Value2Edit(row), value2);
}
