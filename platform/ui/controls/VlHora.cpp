/*
 * Asks for an hour and minute in a modal dialog and keeps the answer both as a number and as text,
 * which change together before OnClick is called.
 */
#include "VlHora.h"

#include "DateUtils.h"
#include "Dialogs.h"
#include "FormatSettings.h"
#include "Forms.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

std::function<void(QTimeEdit& editor, QDialog& popup)> TVlHora::EditorHook;

TVlHora::TVlHora(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

void TVlHora::Click()
{
    QDialog popup(window());
    popup.setWindowTitle(QStringLiteral("Hora"));
    auto* layout = new QVBoxLayout(&popup);
    auto* editor = new QTimeEdit(&popup);
    editor->setDisplayFormat(QStringLiteral("HH:mm"));
    // Each opening starts at midnight, whatever was chosen before.
    editor->setTime(QTime(0, 0));
    layout->addWidget(editor);
    layout->addWidget(OkCancelButtons(popup));
    TNotifyEvent hook;
    if (EditorHook)
        hook = [&] { EditorHook(*editor, popup); };
    const bool accepted = Application->ExecModal(popup, hook) == QDialog::Accepted;
    if (accepted) {
        const QTime t = editor->time();
        m_time = EncodeTime(uint16_t(t.hour()), uint16_t(t.minute()), 0, 0);
        m_text = FormatDateTime(FormatSettings.ShortTimeFormat, m_time);
    } else {
        // Midnight is also 0, so only the text tells a chosen 00:00 from no choice. A chosen 06:00
        // gives 0.25.
        m_time = 0;
        m_text = QStringLiteral("Unknown");
    }
    if (OnClick)
        OnClick(this);
}
