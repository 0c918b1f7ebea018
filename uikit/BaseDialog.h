// CBaseDialog: the dialog base of Vistrel and Plandeck.
//
// What it adds to QDialog:
// - a "system menu" (right click) whose first entries are Help (F1, command 57670) and About (F10,
//   command 57664); both go to the application's command handler (SetAppCommandHandler);
// - the application icon, file dropping (OnDropPath once per file, in drop order), tooltips that show
//   a control's own text, dragging the dialog (or its owner in child mode) with the left button;
// - "キャンセル" on the Cancel button in Japanese;
// - Enter and Esc (accept/reject) call OnOK/OnCancel, which do nothing here: a derived dialog ends
//   itself with EndDialog where it wants to;
// - closing the window reads the data back (UpdateData), reports a minimised size to OnSizeOwner
//   and ends with Rejected, unless the close-allowed flag is cleared;
// - a task-tray icon (AddTrayIcon / RemoveTrayIcon).
// Controls are addressed by number: a child widget carries its number in the dynamic property
// "ctrlId" (in a .ui form: <property name="ctrlId"><number>42070</number></property>).
// The owner is not owned; it must outlive the dialog. UI thread only.
#pragma once

#include "wintypes.h"

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QSystemTrayIcon;

class CBaseDialog : public QDialog
{
    Q_OBJECT
  public:
    // The commands the system menu sends.
    static constexpr int kHelpCommand = 57670;
    static constexpr int kAboutCommand = 57664;
    // Type of the event every dialog posts to itself once initialised (OnPostInit).
    static constexpr int kPostInitMessage = 2024;
    // OnSizeOwner types, as the platform's size messages have them.
    static constexpr int kSizeRestored = 0;
    static constexpr int kSizeMinimized = 1;

    CBaseDialog(int templateId, QWidget* owner, BOOL sysMenu = TRUE, BOOL childMode = FALSE);
    ~CBaseDialog() override;

    // Where system-menu commands go; set once by the program (Help and About). Null drops them.
    static void SetAppCommandHandler(std::function<void(int)> handler);
    // The application icon given to every dialog; set once by the program.
    static void SetAppIcon(const QIcon& icon);

    virtual void RemoveTrayIcon();
    virtual void AddTrayIcon(int callbackMessage, const QString& tip, const QIcon& icon);
    virtual void OnDropPath(const QString& path);
    virtual void Redraw();
    virtual BOOL CreateModeless(QWidget* parent);
    virtual BOOL IsCloseAllowed() const { return m_bCloseAllowed; }
    virtual void SetItemText(int controlId, const QString& text, BOOL fit);
    virtual void OnSizeOwner(int type, int width, int height);
    virtual int OnDropFile(const QString& path);
    virtual void ApplyTheme();

    // Runs the initialisation once (also done by the first show); derived dialogs set their texts
    // in OnInitDialog after calling the base.
    void InitDialog();
    // The child widget that carries this number, or null.
    QWidget* GetDlgItem(int controlId) const;
    void EndDialog(int result) { QDialog::done(result); }

    int TemplateId() const { return m_nTemplateId; }
    BOOL IsChildMode() const { return m_bChildMode; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    // The system menu as built at initialisation (null without the system-menu flag).
    QMenu* SystemMenu() const { return m_sysMenu; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

  signals:
    // The tray icon was clicked; carries the callback message given to AddTrayIcon and the reason.
    void trayNotify(int callbackMessage, int reason);

  protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}
    // Reads the controls into the dialog's fields (TRUE) or the fields into the controls (FALSE).
    virtual BOOL UpdateData(BOOL saveAndValidate);
    // Runs when the message posted at the end of the initialisation arrives; nothing in the base.
    virtual void OnPostInit() {}
    virtual void OnSysCommand(int command);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    BOOL m_bCloseAllowed = TRUE;
    QPointer<QWidget> m_pOwner;

  private:
    void BuildSystemMenu();
    void WatchTooltips();
    QWidget* DragTarget();

    QSystemTrayIcon* m_tray = nullptr;
    BOOL m_bSysMenu;
    int m_nTemplateId;
    BOOL m_bChildMode;
    QString m_tipText;
    QMenu* m_sysMenu = nullptr;
    bool m_initialised = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
