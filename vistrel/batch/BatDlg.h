// CBatDlg (dialog 40009): the batch dialog. Holds a list of project files, runs them one after the
// other through its IBatchTarget, then performs the chosen end-of-batch action: nothing, shut down,
// suspend, hibernate (through IPowerActions) or close the program. It can hide itself and the main
// window behind a tray icon while the batch runs.
//
// Two command fields name a command run after each project and one run when the list ends, before the
// end action (EndCommand.h: the same code as vistrel-cli's --on-done and --on-batch-done). A list that
// Bat Stop ended still runs the second, with the status "interrupted" and the exit status 130 that
// vistrel-cli gives a batch stopped by SIGINT. A failing command goes to the batch's log. Both fields
// are stored with the end choice, in section "data" beside "ShutDown".
//
// The target, the power actions and the chooser are not owned and must outlive the dialog. The owner
// is the main window (shown and hidden with the tray icon, closed by "Exit"); it may be null. A run
// happens inside the Bat Start handler; closing the dialog is refused while it lasts.
//
// Every run is recorded in the batch journal (BatchJournal.h) with the batch numbers the dialog gives
// out, from 1 on for the dialog's first run. When DoModal opens on a batch of the dialog's that a
// killed program left unfinished, the dialog asks whether to continue it: Yes runs its remaining projects
// under their first numbers, No discards the journal. UI thread only.
#pragma once

#include "BaseDialog.h"
#include "PathChooser.h"
#include "PowerActions.h"

#include <QTimer>

#include <functional>

class CBatchJournalWriter;
class CDragListBoxEx;
class IBatchTarget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CBatDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40009;
    // Controls.
    static constexpr int kList = 42014;
    static constexpr int kLabel = 42153;
    static constexpr int kAdd = 42023;
    static constexpr int kDelete = 42020;
    static constexpr int kTaskTray = 42028;
    static constexpr int kStart = 42006;
    static constexpr int kStop = 42018;
    static constexpr int kEndLabel = 42081;
    static constexpr int kEndChoice = 42025;
    // End-of-batch codes carried by the choices.
    static constexpr int kCodeNothing = -5;
    static constexpr int kCodeShutdown = 1;
    static constexpr int kCodeSuspend = -2;
    static constexpr int kCodeHibernate = -1;
    static constexpr int kExitIndex = 4;
    // The tray icon's callback message and the timer that adds it again.
    static constexpr int kTrayNotify = 0x8000 + 100;
    static constexpr int kTrayPeriodMs = 5000;

    CBatDlg(QWidget* owner, IBatchTarget& target, IPowerActions& power,
            IPathChooser& chooser = DefaultPathChooser());
    ~CBatDlg() override;

    // Shows the dialog modally and returns its result when it closes. Unlike exec(), hiding the dialog
    // behind the tray icon does not end it.
    int DoModal();

    // The buttons' handlers.
    void OnFileAdd();
    void OnFileDelete();
    void OnTaskTray();
    void OnBatStart();
    void OnBatStop();
    // Asks to continue the unfinished batch of the journal, if there is one the dialog can run.
    void OfferUnfinishedBatch();
    // The tray icon's report: a left-button press brings both windows back.
    void OnTrayNotify(int reason);
    // One tick of the tray timer: the icon is added again.
    void OnTrayTimer();

    CDragListBoxEx* List() const { return m_list; }
    QComboBox* EndChoice() const { return m_endChoice; }
    QLineEdit* OnDoneEdit() const { return m_onDone; }
    QLineEdit* OnListDoneEdit() const { return m_onListDone; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stopButton; }
    const QTimer& TrayTimer() const { return m_trayTimer; }

    // The code of each end-of-batch choice, in list order.
    static int CodeOfIndex(int index);

  protected:
    BOOL OnInitDialog() override;
    // Whether a notification area shows tray icons; without one, TaskTray minimises the windows
    // instead of hiding them, so they stay reachable.
    virtual bool TrayAvailable() const;
    void OnDropPath(const QString& path) override;

  private:
    // Runs the list, recording it in the journal, then the end action.
    void Run(CBatchJournalWriter& journal);
    void PerformEndAction(int index);
    // Runs a command field's command, if it names one, through run (RunEndCommand with an outcome); a
    // failure goes to the log.
    void RunCommand(const QLineEdit* field, const std::function<QString(const QString&)>& run);
    // Asks for a power action; a refusal goes to the batch's log and to a message box.
    void PerformPowerAction(PowerAction action);
    QWidget* MainWindow() const;

    IBatchTarget& m_target;
    IPowerActions& m_power;
    IPathChooser& m_chooser;
    CDragListBoxEx* m_list;
    QLabel* m_label;
    QComboBox* m_endChoice;
    QLabel* m_endLabel;
    QLabel* m_onDoneLabel;
    QLineEdit* m_onDone;
    QLabel* m_onListDoneLabel;
    QLineEdit* m_onListDone;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_taskTray;
    QPushButton* m_start;
    QPushButton* m_stopButton;
    QTimer m_trayTimer;
    bool m_bStop = false;
    int m_nextNumber = 1; // the batch number of the next project started
};
