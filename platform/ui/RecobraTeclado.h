#pragma once
// A box the module shows while the word processor it started is coming up.
// Header only: the error display library, which has no other part of ours,
// keeps its boxes the same way.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// The word processor a run has just started takes the keyboard when its
// window appears, before or over the box: the box takes it back, once, so that
// the answer is typed to it; after that the user may go to the document and back.
class TRecobraTeclado : public QObject {
public:
    explicit TRecobraTeclado(QWidget& box) : QObject(&box), m_box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::WindowDeactivate)
            QTimer::singleShot(0, this, [this] { Recobrar(); });
        return false;
    }

private:
    void Recobrar()
    {
        if (m_hecho || QApplication::activeWindow())
            return;   // done already, or the keyboard is in a window of ours
        m_hecho = true;
        m_box.raise();
        m_box.activateWindow();
    }

    QWidget& m_box;
    bool m_hecho = false;
};
