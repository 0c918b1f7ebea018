// The six pages of Plandeck's wizard (dialogs 130, 102, 103, 104, 105, 106), in the language of the
// language rule (Lang.h).
// Each page reaches its sheet through wizard(); UI thread only.
#pragma once

#include "PropertySheetBase.h"

class CListBoxEx;
class CSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 1: welcome, no header.
class C0StartDlg : public CBasePropertyExPage
{
    Q_OBJECT
  public:
    explicit C0StartDlg(QWidget* parent = nullptr);
};

// Page 2: the source list (list 1000, add 1005, delete 1004); drops are appended.
class C1PlandeckDlg : public CBasePropertyExPage
{
    Q_OBJECT
  public:
    explicit C1PlandeckDlg(QWidget* parent = nullptr);
    void initializePage() override;

    void OnAdd();
    void OnDelete();
    void OnFileDropped(const QString& path) override;
    CListBoxEx* List() const { return m_list; }

  private:
    void CopyToJob();
    CSheet* Sheet() const;

    CListBoxEx* m_list;
};

// Pages 3 and 5: a folder (edit 1002, browse 1003), stored under its profile key. A browsed folder is
// taken at once; a typed one on Next, which stays on the page with a message below the edit while
// the folder does not exist or cannot be written.
class CFolderPage : public CBasePropertyExPage
{
    Q_OBJECT
  public:
    enum class Which { Encode, Project };
    CFolderPage(Which which, QWidget* parent = nullptr);
    void initializePage() override;
    bool validatePage() override;

    void OnBrowse();
    const QString& Folder() const { return m_folder; }
    QLineEdit* Edit() const { return m_edit; }
    // The message about a typed folder that cannot be used (hidden while there is none).
    QLabel* Problem() const { return m_problem; }

  private:
    // Takes a folder: kept, stored under the profile key, copied into the job and shown.
    void Store(const QString& folder);
    void CopyToJob();
    CSheet* Sheet() const;

    Which m_which;
    QString m_folder;
    QLineEdit* m_edit;
    QLabel* m_problem;
};

class C2EncFolderDlg : public CFolderPage
{
    Q_OBJECT
  public:
    explicit C2EncFolderDlg(QWidget* parent = nullptr) : CFolderPage(Which::Encode, parent) {}
};

class C4IniFolder : public CFolderPage
{
    Q_OBJECT
  public:
    explicit C4IniFolder(QWidget* parent = nullptr) : CFolderPage(Which::Project, parent) {}
};

// Page 4: AVI (radio 1000), WMV (radio 1001) or MP4/MKV (radio 1002).
class C3ChoseAVIWMV : public CBasePropertyExPage
{
    Q_OBJECT
  public:
    explicit C3ChoseAVIWMV(QWidget* parent = nullptr);
    void initializePage() override;

    void OnChoose(int kind);
    int Kind() const { return m_nKind; }
    QRadioButton* Radio(int kind) const { return kind == 0 ? m_avi : kind == 1 ? m_wmv : m_mp4; }

  private:
    CSheet* Sheet() const;

    int m_nKind;
    QRadioButton* m_avi;
    QRadioButton* m_wmv;
    QRadioButton* m_mp4;
};

// Page 6: asks for the encoder settings and writes the projects each time it is shown; Finish is
// offered once they are written.
class C5EndDlg : public CBasePropertyExPage
{
    Q_OBJECT
  public:
    explicit C5EndDlg(QWidget* parent = nullptr);
    void initializePage() override;
    bool isComplete() const override { return m_written; }

    bool Written() const { return m_written; }
    int ProjectsWritten() const { return m_nProjects; }

  private:
    // False when a settings dialog or the audio format chooser was cancelled.
    bool AskSettings(QString& extension);
    CSheet* Sheet() const;

    bool m_written = false;
    int m_nProjects = 0;
};
