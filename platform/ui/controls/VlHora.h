#pragma once
// The time button: a click shows a time editor; once it closes, Text holds
// the chosen time in the short time format, or "Unknown" when none was
// accepted, and OnClick fires.
#include "Variant.h"

#include <QPushButton>
#include <QString>
#include <functional>

class QDialog;
class QTimeEdit;

class TVlHora : public QPushButton {
public:
    explicit TVlHora(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    // The chosen time as a fraction of a day; 0 when none was chosen.
    TDateTime Hora() const { return m_time; }
    std::function<void(QObject* Sender)> OnClick;

    void Click();

    // Called with the editor once it is shown (tests type into it from here).
    static std::function<void(QTimeEdit& editor, QDialog& popup)> EditorHook;

private:
    QString m_text = QStringLiteral("Unknown");
    TDateTime m_time = 0;
};
