#pragma once
// Driving the selection dialog with keyboard and mouse, as a user does.
#include "QbeDialog.h"

#include <QString>

// Picks an entry of a drop-down list with the arrow keys.
void ChooseItem(class QComboBox* combo, const QString& text);
// Types a value; accented text is set directly, since key clicks cannot carry it.
void TypeText(class QLineEdit* edit, const QString& text);
// Fills one condition row; an empty second value leaves that box alone.
void FillRow(TQbeDialog& dialog, int row, const QString& field, const QString& op, const QString& value,
             const QString& value2 = {});
