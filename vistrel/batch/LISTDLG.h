// CLISTDLG (dialog 40004): puts split VOB files into one ordered list, which "Open By List..." then
// opens as one source. Files come from the open dialog, from dropping and from a whole folder; Up and
// Down (with auto-repeat while held) reorder them.
//
// The path list is the caller's: shown when the dialog opens, replaced by the dialog's list on OK,
// untouched otherwise. The chooser is not owned. UI thread only.
#pragma once

#include "BaseDialog.h"
#include "PathChooser.h"

#include <QTimer>

class CDragListBoxEx;
class QLabel;
class QPushButton;

class CLISTDLG : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40004;
    static constexpr int kList = 42005;
    static constexpr int kLabel = 42153;
    static constexpr int kAdd = 42029;
    static constexpr int kDelete = 42019;
    static constexpr int kUp = 42055;
    static constexpr int kDown = 42036;
    static constexpr int kFolder = 42068;
    static constexpr int kReset = 42083;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    // A folder gives at most this many files.
    static constexpr int kFolderCap = 258;
    // The repeat timer's period, and the tick from which a held Up or Down repeats.
    static constexpr int kRepeatPeriodMs = 150;
    static constexpr int kRepeatFromTick = 3;

    CLISTDLG(QStringList& paths, QWidget* owner, IPathChooser& chooser = DefaultPathChooser());
    ~CLISTDLG() override;

    void OnFileAdd();
    void OnFileDelete();
    void OnUp();
    void OnDown();
    void OnFolder();
    void OnReset();
    // One tick of the repeat timer.
    void OnRepeatTimer();

    CDragListBoxEx* List() const { return m_list; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    const QTimer& RepeatTimer() const { return m_repeatTimer; }
    int RepeatCount() const { return m_nRepeat; }
    const QString& LastFolder() const { return m_lastFolder; }

    // The VOB files of a folder (no sub-folders, extension in any letter case) in name order without
    // regard to letter case, at most kFolderCap of them.
    static QStringList VobFilesOf(const QString& folder);

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDropPath(const QString& path) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QStringList& m_paths;
    IPathChooser& m_chooser;
    CDragListBoxEx* m_list;
    QLabel* m_label;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_folder;
    QPushButton* m_reset;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_lastFolder;
    QTimer m_repeatTimer;
    int m_nRepeat = 0;
    bool m_upHeld = false;
    bool m_downHeld = false;
};
