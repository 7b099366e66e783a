#pragma once
// The list of offices a selection is restricted to.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TVPField;

constexpr int cInMaxDespachos = 100;
// Office codes added in the list, packed from slot 0; an empty slot ends it.
extern QString gArDespachos[cInMaxDespachos + 1];
extern int gInNumDespa;

class TFrmNmFdesp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNmFdesp(QWidget* AOwner = nullptr);

    QLabel* Label4;
    QLineEdit* EdtDespacho;
    TVPField* VPfDespa;
    QToolButton* SpBagrega;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QLabel* Label1;
    QPlainTextEdit* MemLisDespa;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;

    void FormShow(QObject* Sender);
    void VPfDespaClick(QObject* Sender);
    void SpBagregaClick(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFrmNmFdesp* FrmNmFdesp;
