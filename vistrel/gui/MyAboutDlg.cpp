#include "MyAboutDlg.h"

#include "HelpFiles.h"
#include "LinkButton.h"
#include "MemCDC.h"
#include "ToolbarIcons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#ifndef VISTREL_VERSION_MAJOR
#define VISTREL_VERSION_MAJOR 1
#define VISTREL_VERSION_MINOR 0
#define VISTREL_VERSION_BUILD 0
#endif
#ifndef VISTREL_MAKER_URL
#define VISTREL_MAKER_URL ""
#endif

QString FormatVersion(int major, int minor, int build)
{
    return QString::asprintf("%d.%d%d", major, minor, build);
}

QString VersionText(const QString& programName, int major, int minor, int build)
{
    return programName + QStringLiteral(" Version ") + FormatVersion(major, minor, build);
}

QUrl CMyAboutDlg::MakerPage()
{
    const QString url = QString::fromUtf8(VISTREL_MAKER_URL);
    return url.isEmpty() ? QUrl::fromLocalFile(HelpIndexPath()) : QUrl(url);
}

CMyAboutDlg::CMyAboutDlg(QColor background, QColor text, QWidget* owner)
    : CBaseColorDialog(kTemplateId, owner, background, text, FALSE, FALSE), m_link(new CLinkButton(this)),
      m_ok(new CIconButton(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(360, 220);

    auto* icon = new QLabel(this);
    icon->setProperty("ctrlId", kIconPlaceholder);
    icon->setFixedSize(48, 48);
    auto* version = new QLabel(this);
    version->setProperty("ctrlId", kVersionField);
    version->setAlignment(Qt::AlignCenter);
    QFont big = version->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    version->setFont(big);
    m_link->setProperty("ctrlId", kLinkButton);
    m_link->setText(MakerPage().isLocalFile() ? QStringLiteral("Vistrel Help") : MakerPage().toString());
    m_link->SetColors(background, QColor(0, 0, 255), QColor(255, 0, 0), QColor(255, 0, 255));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setFlat(true);
    m_ok->setProperty("ctrlId", 1); // IDOK
    m_ok->setText(QStringLiteral("OK"));
    m_ok->SetColors(background, text, QColor(255, 0, 0), QColor(0, 0, 255));
    m_ok->setFixedSize(88, 26);
    m_ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(version);
    layout->addWidget(m_link, 0, Qt::AlignHCenter);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);

    connect(m_link, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(MakerPage()); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

BOOL CMyAboutDlg::OnInitDialog()
{
    CBaseColorDialog::OnInitDialog();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    SetItemText(kVersionField,
                VersionText(program, VISTREL_VERSION_MAJOR, VISTREL_VERSION_MINOR, VISTREL_VERSION_BUILD),
                FALSE);
    if (QWidget* placeholder = GetDlgItem(kIconPlaceholder))
        placeholder->setVisible(false);
    return TRUE;
}

void CMyAboutDlg::resizeEvent(QResizeEvent* event)
{
    CBaseColorDialog::resizeEvent(event);
    setMask(QRegion(QRect(2, 0, width() - 2, height()), QRegion::Ellipse));
}

void CMyAboutDlg::paintEvent(QPaintEvent* event)
{
    CBaseColorDialog::paintEvent(event);
    if (QWidget* placeholder = GetDlgItem(kIconPlaceholder)) {
        QPainter painter(this);
        ApplicationIcon().paint(&painter, placeholder->geometry());
    }
}

void CMyAboutDlg::OnOK()
{
    ZoomOut();
    EndDialog(QDialog::Accepted);
}

void CMyAboutDlg::OnCancel()
{
    EndDialog(QDialog::Rejected);
}

void CMyAboutDlg::ZoomOut()
{
    // The screen around the dialog (three times its size) and the dialog itself, redrawn in a
    // borderless popup that swings the dialog's size with a falling amplitude.
    const QRect frame = frameGeometry();
    const QRect around(frame.x() - frame.width(), frame.y() - frame.height(), frame.width() * 3,
                       frame.height() * 3);
    QScreen* screen = this->screen();
    if (!screen || !isVisible())
        return;
    const QPixmap background = screen->grabWindow(0, around.x(), around.y(), around.width(), around.height());
    const QPixmap face = grab();
    CMemCDC memory;
    if (!memory.CreateCompatible(around.width(), around.height()))
        return;
    QLabel popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup.setGeometry(around);
    popup.show();
    hide();
    const QRect home(frame.topLeft() - around.topLeft(), frame.size());
    for (int percent : {100, 33, 11, 3, 1}) {
        const int amplitude = frame.width() * percent / 100;
        for (int offset = -amplitude; offset <= amplitude; offset += 5) {
            QPainter* painter = memory.Painter();
            painter->drawPixmap(0, 0, background);
            painter->drawPixmap(home.adjusted(-offset, -offset * home.height() / std::max(home.width(), 1),
                                              offset, offset * home.height() / std::max(home.width(), 1)),
                                face);
            popup.setPixmap(QPixmap::fromImage(memory.Image()));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(1);
        }
    }
    popup.hide();
}
