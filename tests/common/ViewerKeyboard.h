#pragma once
// A window of another program (the word processor a run has just started)
// that takes the keyboard while one of our modal boxes is up, and then the
// user going to it.
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWindow>

struct TViewerKeyboard {
    bool activeAtFirst = false;   // the box had the keyboard before the viewer came
    QStringList keyboard;         // where the keyboard went, in turn: "visor", "caja", "otra"
};

// Called from inside the box's loop; `viewer` has no widget of ours behind it.
inline TViewerKeyboard ViewerTakesTheKeyboard(QMessageBox* box, QWindow& viewer)
{
    TViewerKeyboard r;
    r.activeAtFirst = QTest::qWaitFor([box] { return box->isActiveWindow(); });
    QObject watch;   // ends the recording when this returns
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&r, &viewer, box](QWindow* w) {
        if (w)
            r.keyboard << (w == &viewer ? "visor" : w == box->windowHandle() ? "caja" : "otra");
    });
    viewer.show();
    viewer.requestActivate();
    QTest::qWaitFor([&r] { return r.keyboard.size() >= 2; });
    viewer.requestActivate();   // the user goes to the document
    QTest::qWaitFor([&r] { return r.keyboard.size() >= 3; });
    return r;
}
