// CMyAboutDlg: the version dialog (40001). An ellipse without caption on its background colour,
// showing the application icon, "<program> Version <major>.<minor><build>", a link to the maker's web
// page and OK, which closes it after a short zoom animation. Dragging anywhere moves it.
// The maker's page is VISTREL_MAKER_URL when the build sets one, else the help index. UI thread only.
#pragma once

#include "BaseColorDialog.h"

#include <QUrl>

class CIconButton;
class CLinkButton;

// "%d.%d%d" of major, minor and build: 6.1.0.1 shows as "6.10".
QString FormatVersion(int major, int minor, int build);
// "<name> Version <version>", the text of field 42070.
QString VersionText(const QString& programName, int major, int minor, int build);

class CMyAboutDlg : public CBaseColorDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40001;
    static constexpr int kVersionField = 42070;
    static constexpr int kIconPlaceholder = 42149;
    static constexpr int kLinkButton = 42031;

    CMyAboutDlg(QColor background, QColor text, QWidget* owner = nullptr);

    // Where the link button goes.
    static QUrl MakerPage();

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ZoomOut();

    CLinkButton* m_link;
    CIconButton* m_ok;
};
