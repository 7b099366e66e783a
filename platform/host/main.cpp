// varnel-host: the suite's menu program.
//   --auto-login      takes the login values from the settings and the
//                     environment and loads the module without asking
//   --quit-after MS   closes the window after MS milliseconds
#include "Dialogs.h"
#include "Forms.h"
#include "HostSettings.h"
#include "HostWindow.h"
#include "MemoryPolicy.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    SetMemoryPolicy();
    QApplication app(argc, argv);
    InstallSpanishTranslations();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption autoLogin(QStringLiteral("auto-login"),
                                       QStringLiteral("Load the module with the configured login."));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("Close the window after <ms> milliseconds."),
                                       QStringLiteral("ms"));
    parser.addOptions({autoLogin, quitAfter});
    parser.process(app);

    // An unattended run never waits on a box of its own: its errors go to
    // the error stream and the exit status.
    bool failed = false;
    if (parser.isSet(autoLogin))
        SetMessageBoxHandler([&failed](const TMessageBoxRequest& r) {
            std::fprintf(stderr, "varnel-host: %s\n", qPrintable(r.Text));
            failed = true;
            return int(mrOk);
        });

    THostWindow window(LoadHostSettings(), !parser.isSet(autoLogin));
    window.show();
    if (parser.isSet(autoLogin))
        QTimer::singleShot(0, &window, [&window] { window.OpenModule(); });
    if (parser.isSet(quitAfter))
        QTimer::singleShot(parser.value(quitAfter).toInt(), &window, &QWidget::close);
    const int status = app.exec();
    return status != 0 ? status : (failed ? 1 : 0);
}
