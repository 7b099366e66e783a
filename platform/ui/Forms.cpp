/*
 * Holds the process-wide application and screen objects and passes hints, exceptions and modal
 * phases to the handlers the program has set. An exception travels from RunHandler or
 * HandleException to Dispatch, and from there to the set handler or, without one, to an error box.
 * Status tips reach the hint handler through an event filter on the Qt application object. That
 * object must exist before tips can be watched or translations installed.
 */
#include "Forms.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include "Dialogs.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QStatusTipEvent>
#include <QTimer>

static TApplication gApplication;
TApplication* const Application = &gApplication;
static TScreen gScreen;
TScreen* const Screen = &gScreen;

QString ExceptionMessage(const std::exception& e)
{
    if (auto own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

void TApplication::SetHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    // Stored before the handler runs, so a handler that sets the same hint again returns at the
    // test above instead of recursing.
    m_hint = hint;
    if (auto handler = m_onHint.Get())
        handler();
}

void TApplication::WatchStatusTips()
{
    // The filter is installed once. Without a Qt application object the flag stays false, so a
    // later call can still install it.
    if (m_watchingTips || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_watchingTips = true;
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip)
        SetHint(static_cast<QStatusTipEvent*>(event)->tip());
    // The tip is only observed: the event goes on to its usual receiver.
    return QObject::eventFilter(watched, event);
}

void TApplication::SetOnHint(TNotifyEvent handler, QObject* owner)
{
    m_onHint.Set(std::move(handler), owner);
    WatchStatusTips();
}

void TApplication::SetOnException(TExceptionEvent handler, QObject* owner)
{
    m_onException.Set(std::move(handler), owner);
}

void TApplication::SetOnModalBegin(TNotifyEvent handler, QObject* owner)
{
    m_onModalBegin.Set(std::move(handler), owner);
}

void TApplication::SetOnModalEnd(TNotifyEvent handler, QObject* owner)
{
    m_onModalEnd.Set(std::move(handler), owner);
}

// Rethrowing is the way to recover the type from an exception_ptr. Anything not derived from
// std::exception is passed on as null, so exception handlers must accept a null pointer.
void TApplication::HandleException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& known) {
        Dispatch(&known);
    } catch (...) {
        Dispatch(nullptr);
    }
}

void TApplication::HandleException(const std::exception& e)
{
    Dispatch(&e);
}

// The inner try reports what the handler threw; the outer one catches what the reporting itself
// throws.
void TApplication::RunHandler(const TNotifyEvent& handler)
{
    try {
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
    } catch (const std::exception& e) {
        // The display itself failed (its library missing, say): the default
        // display still puts it on screen, and nothing reaches Qt's dispatch.
        ShowException(&e);
    } catch (...) {
        ShowException(nullptr);
    }
}

void TApplication::Dispatch(const std::exception* e)
{
    if (auto handler = m_onException.Get())
        handler(e);
    else
        ShowException(e);
}

// A null pointer stands for an exception of unknown type and gets a general text.
void TApplication::ShowException(const std::exception* e)
{
    QString text = e ? ExceptionMessage(*e) : QStringLiteral("Error desconocido");
    // Like the class library: a sentence gets its full stop unless it ends in
    // punctuation already.
    if (!text.isEmpty() && text.back() > QChar('.'))
        text += '.';
    MessageBox(text, m_title, MB_OK | MB_ICONERROR);
}

void TApplication::ModalStarted()
{
    if (auto handler = m_onModalBegin.Get())
        handler();
}

void TApplication::ModalFinished()
{
    if (auto handler = m_onModalEnd.Get())
        handler();
}

int TApplication::ExecModal(QDialog& dialog, const TNotifyEvent& testHook)
{
    // Balanced also when exec fails.
    struct ModalScope {
        TApplication* app;
        ~ModalScope() { app->ModalFinished(); }
    };
    // Runs before the scope object exists, so if a begin handler throws, no matching end is
    // announced.
    ModalStarted();
    const ModalScope scope{this};
    // Queued after the modal-begin handlers, which may process pending events:
    // the hook must find the dialog up.
    if (testHook) {
        // The dialog is the timer's context, so the hook is dropped if the dialog is destroyed
        // first. A hook that leaves the dialog open has it rejected, which lets exec return.
        QTimer::singleShot(0, &dialog, [&dialog, testHook] {
            testHook();
            if (dialog.isVisible())
                dialog.reject();
        });
    }
    return dialog.exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    // The quit is queued, so the code now running finishes before the event loop ends. The flag
    // above is set even when there is no Qt application.
    if (auto app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void InstallSpanishTranslations()
{
    // Allows a single attempt per process: the pointer stays set even if loading fails, so later
    // calls return at once. A call made before the application object exists does not use up the
    // attempt.
    static QTranslator* translator = nullptr;
    if (translator || !QCoreApplication::instance())
        return;
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Spanish, QLocale::Colombia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
