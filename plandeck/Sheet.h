// CSheet: Plandeck's wizard. Owns the job record (sources, the two folders, the WMV settings and the
// AVI writer with its settings) and the six pages; the pages copy their values into the job on
// activation or on change, and the last page writes the projects.
//
// The stored choices live in the application profile, section "data": "AVIWMV" (0 AVI, 1 WMV,
// default 1), "ENC_FOLDER" and "INI_FOLDER" (default: the home folder). The dialogs interface and the
// chooser are not owned and must outlive the sheet. UI thread only.
#pragma once

#include "Info.h"
#include "PropertySheetBase.h"
#include "avi/EncAVI2.h"

#include <QPixmap>
#include <QStringList>

class IEncoderSettingsUi;
class IPathChooser;

struct CPlandeckJob {
    QStringList sources;
    QString encodeFolder;
    QString projectFolder;
    CInfo wmv{FALSE};
    CEncAVI2 avi;
};

class CSheet : public CBasePropertySheetEx
{
    Q_OBJECT
  public:
    static constexpr int kOutAvi = 0;
    static constexpr int kOutWmv = 1;
    static constexpr int kOutMp4 = 2;
    static constexpr const char* kSection = "data";
    static constexpr const char* kKindKey = "AVIWMV";
    static constexpr const char* kEncFolderKey = "ENC_FOLDER";
    static constexpr const char* kIniFolderKey = "INI_FOLDER";

    CSheet(IEncoderSettingsUi& dialogs, IPathChooser& chooser, const QPixmap& watermark,
           const QPixmap& header, QWidget* parent = nullptr);
    ~CSheet() override;

    CPlandeckJob& Job() { return m_job; }
    int OutputKind() const { return m_nOutputKind; }
    void SetOutputKind(int kind) { m_nOutputKind = kind; }
    IEncoderSettingsUi& Dialogs() { return m_dialogs; }
    IPathChooser& Chooser() { return m_chooser; }

    // The folder default when none is stored.
    static QString DefaultFolder();

  private:
    IEncoderSettingsUi& m_dialogs;
    IPathChooser& m_chooser;
    CPlandeckJob m_job;
    int m_nOutputKind = kOutWmv;
};
