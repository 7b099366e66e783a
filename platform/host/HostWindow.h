#pragma once
// The suite's menu program: a main window whose menu loads a module, hands
// it the login values and embeds the module's main form, borderless and
// filling the window's work area.
#include "HostSettings.h"
#include "ModuleLibrary.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    // askLogin false: the settings are used as they are, without the dialog.
    THostWindow(const THostSettings& settings, bool askLogin, QWidget* parent = nullptr);
    ~THostWindow() override;

    // The menu item. True when the module's form is embedded.
    bool OpenModule();
    QWidget* ModuleForm() const { return m_form; }
    QWidget* ModuleArea() const { return m_area; }
    QAction* ActResolucionCesantias;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList LoadArguments() const;
    void LoadModule();
    void Embed(QWidget* form);
    void ForwardSize();
    void CloseModule();

    THostSettings m_settings;
    bool m_askLogin;
    QWidget* m_area;
    std::unique_ptr<TModuleLibrary> m_module;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_closePending = false;
    QPointer<QWidget> m_form;
};
