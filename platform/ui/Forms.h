#pragma once
// The application object: the process-wide services the forms lean on
// (title, company code, hint and exception events, terminate request, help
// file), kept over the QApplication that the host created.
#include <QCursor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>

class QDialog;

using TNotifyEvent = std::function<void()>;
// e is null when what was thrown is not a std::exception.
using TExceptionEvent = std::function<void(const std::exception* e)>;

class TApplication : public QObject {
    Q_OBJECT
public:
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // The selected company's code.
    int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }
    QString HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString& file) { m_helpFile = file; }
    QWidget* MainForm() const { return m_mainForm; }
    void SetMainForm(QWidget* form) { m_mainForm = form; }

    // The long hint of the control under the mouse: widgets carry it as their
    // status tip. Fires OnHint when it changes.
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);

    // An event bound to an owner is dropped as soon as the owner is
    // destroyed, so it can never call into a freed form. An empty handler
    // clears the event.
    void SetOnHint(TNotifyEvent handler, QObject* owner);
    void SetOnException(TExceptionEvent handler, QObject* owner);
    void SetOnModalBegin(TNotifyEvent handler, QObject* owner);
    void SetOnModalEnd(TNotifyEvent handler, QObject* owner);
    bool HasOnHint() { return bool(m_onHint.Get()); }
    bool HasOnException() { return bool(m_onException.Get()); }

    // Routes an exception to OnException, or to ShowException when nobody
    // handles them. What the handler raises leaves this call.
    void HandleException(std::exception_ptr e);
    void HandleException(const std::exception& e);
    // Runs an event handler for Qt, which cannot carry exceptions: what the
    // handler raises goes to HandleException, and what that raises to
    // ShowException; nothing leaves this call.
    void RunHandler(const TNotifyEvent& handler);
    // The default display: a message box with the title as caption.
    void ShowException(const std::exception* e);

    // Bracket every modal window, so OnModalBegin/OnModalEnd see them.
    void ModalStarted();
    void ModalFinished();
    // Runs a dialog modally between the two. A test hook, when given, runs
    // once the dialog shows; a dialog it leaves open is cancelled, so that a
    // test never waits on it.
    int ExecModal(QDialog& dialog, const TNotifyEvent& testHook = nullptr);

    // Asks the host's message loop to end; it takes effect when the loop
    // processes the request.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void ProcessMessages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class F>
    class TBoundEvent {
    public:
        void Set(F handler, QObject* owner)
        {
            m_handler = std::move(handler);
            m_owner = owner;
            m_bound = owner != nullptr;
        }
        // A copy, so a handler may replace itself while it runs.
        F Get()
        {
            if (m_bound && m_owner.isNull())
                Set(nullptr, nullptr);
            return m_handler;
        }
    private:
        F m_handler;
        QPointer<QObject> m_owner;
        bool m_bound = false;
    };

    void Dispatch(const std::exception* e);
    void WatchStatusTips();

    QString m_title;
    int32_t m_tag = 0;
    QString m_helpFile;
    QPointer<QWidget> m_mainForm;
    QString m_hint;
    bool m_terminated = false;
    bool m_watchingTips = false;
    TBoundEvent<TNotifyEvent> m_onHint;
    TBoundEvent<TExceptionEvent> m_onException;
    TBoundEvent<TNotifyEvent> m_onModalBegin;
    TBoundEvent<TNotifyEvent> m_onModalEnd;
};

extern TApplication* const Application;

// The screen's numbered cursor slots, which an application fills with cursors
// of its own; a slot never filled holds the default arrow.
class TScreen {
public:
    QCursor Cursors(int index) const { return m_cursors.value(index); }
    void SetCursors(int index, const QCursor& cursor) { m_cursors.insert(index, cursor); }

private:
    QHash<int, QCursor> m_cursors;
};

extern TScreen* const Screen;

// Qt's own windows and buttons (preview, file dialogs, standard buttons) in
// Spanish, from the translations the set-up installs; without them they stay
// in English.
void InstallSpanishTranslations();

// The message of any exception as the user should read it.
QString ExceptionMessage(const std::exception& e);
