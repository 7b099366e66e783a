#include "HostWindow.h"
#include "Dialogs.h"
#include "Forms.h"
#include "LaunchHandOff.h"
#include "LoginDialog.h"
#include "SysUtils.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QDate>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char kHostVersion[] = "1.0";

} // namespace

THostWindow::THostWindow(const THostSettings& settings, bool askLogin, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_askLogin(askLogin), m_area(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Varnel"));
    resize(1024, 700);
    // The suite's own menu: the module's form brings its "Archivo".
    QMenu* varnel = menuBar()->addMenu(QStringLiteral("&Varnel"));
    varnel->addAction(QStringLiteral("&Salir"), this, &QWidget::close);
    QMenu* nomina = menuBar()->addMenu(QStringLiteral("&Nómina"));
    ActResolucionCesantias = nomina->addAction(QStringLiteral("Resolución de &Cesantías"));
    ActResolucionCesantias->setObjectName(QStringLiteral("ActResolucionCesantias"));
    connect(ActResolucionCesantias, &QAction::triggered, this, &THostWindow::OpenModule);

    m_area->setObjectName(QStringLiteral("ModuleArea"));
    auto* layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area->installEventFilter(this);
    setCentralWidget(m_area);
}

THostWindow::~THostWindow()
{
    CloseModule();
}

bool THostWindow::OpenModule()
{
    if (m_loaded)
        return bool(m_form);
    if (m_askLogin) {
        TLoginDialog login(m_settings, this);
        if (login.exec() != QDialog::Accepted)
            return false;
        m_settings = login.Values();
        SaveHostSettings(m_settings);
    }
    bool embedded = false;
    try {
        LoadModule();
        embedded = true;
    } catch (const std::exception& e) {
        MessageBox(ExceptionMessage(e), QStringLiteral("Varnel"), MB_OK | MB_ICONERROR);
    }
    if (m_closePending) {
        m_closePending = false;
        close();
    }
    return embedded && m_form;
}

QStringList THostWindow::LoadArguments() const
{
    const THostSettings& s = m_settings;
    const QString versionAndDate =
        QString::fromLatin1(kHostVersion) + ';' + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    return {QString(), s.Protocol, s.LoginParam, s.Server, s.User, s.Password, s.Permissions, s.Filter,
            versionAndDate};
}

void THostWindow::LoadModule()
{
    if (!m_module)
        m_module = std::make_unique<TModuleLibrary>(m_settings.ModulePath);
    WriteLaunchHandOff(MakeLaunchText(QStringLiteral("VNmTolva"), m_settings.User, QDateTime::currentDateTime()));
    m_loaded = true;
    QWidget* form = nullptr;
    try {
        m_loading = true;
        const WId handle = m_module->Load(LoadArguments());
        m_loading = false;
        form = QWidget::find(handle);
        if (!form)
            throw Exception(QStringLiteral("El módulo no devolvió una ventana."));
    } catch (...) {
        m_loading = false;
        // Whatever the failed load created is freed now, not at exit.
        CloseModule();
        throw;
    }
    Embed(form);
}

void THostWindow::Embed(QWidget* form)
{
    m_form = form;
    // Its handle served to find it; inside the frame it is an ordinary child.
    form->setAttribute(Qt::WA_NativeWindow, false);
    form->setParent(m_area);
    m_area->layout()->addWidget(form);
    form->show();
    ForwardSize();
}

bool THostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        ForwardSize();
    return QMainWindow::eventFilter(watched, event);
}

void THostWindow::ForwardSize()
{
    if (m_loaded && m_form)
        m_module->Resize(m_area->height(), m_area->width());
}

void THostWindow::CloseModule()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    try {
        m_module->Unload();
    } catch (const std::exception& e) {
        MessageBox(ExceptionMessage(e), QStringLiteral("Varnel"), MB_OK | MB_ICONERROR);
    }
    // A form the module left behind goes while its code is still mapped.
    delete m_form;
}

// The usual size, within the screen's free area with the window's frame: on
// a small screen the module's buttons stay in sight.
void THostWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    const QRect free = screen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize room = free.size() - frame;
    if (width() <= room.width() && height() <= room.height() && free.contains(frameGeometry()))
        return;
    resize(std::min(width(), room.width()), std::min(height(), room.height()));
    move(free.topLeft() + QPoint((free.width() - frameGeometry().width()) / 2, (free.height() - frameGeometry().height()) / 2));
}

void THostWindow::closeEvent(QCloseEvent* event)
{
    // A close that arrives while the module is still loading (its start-up
    // asked to terminate and then opened a box) would free the module under
    // its own feet: it is refused now and done once the load has returned.
    if (m_loading) {
        m_closePending = true;
        event->ignore();
        return;
    }
    CloseModule();
    QMainWindow::closeEvent(event);
}
