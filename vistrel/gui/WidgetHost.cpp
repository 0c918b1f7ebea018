#include "WidgetHost.h"

#include "BatDlg.h"
#include "BatchTarget.h"
#include "CommandIds.h"
#include "DialogRunners.h"
#include "InfoMPGDlg.h"
#include "PowerActions.h"
#include "PreviewFit.h"
#include "ResizeDlg.h"
#include "SendLogMsg.h"
#include "Shorityu.h"
#include "SliderSelect.h"
#include "VistrelView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>

CWidgetHost::CWidgetHost(QWidget* parent)
    : QWidget(parent), m_slider(new CSliderSelect(this)), m_hBar(new QScrollBar(Qt::Horizontal, this)),
      m_vBar(new QScrollBar(Qt::Vertical, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    m_slider->setGeometry(0, 0, 0, 0);
    connect(m_slider, &QSlider::sliderMoved, this, [this](int pos) {
        if (m_view)
            m_view->OnSliderMoved(pos);
    });
    m_hBar->hide();
    m_vBar->hide();
    connect(m_hBar, &QScrollBar::valueChanged, this,
            [this](int x) { ScrollPreviewTo(QPoint(x, m_layout.scroll.y())); });
    connect(m_vBar, &QScrollBar::valueChanged, this,
            [this](int y) { ScrollPreviewTo(QPoint(m_layout.scroll.x(), y)); });
}

CWidgetHost::~CWidgetHost()
{
    CloseResizeDialog();
    CloseInfoWindow();
    delete m_unfiltered;
}

void CWidgetHost::DrawStatus(const StatusPicture& status)
{
    m_boxes = status.boxes;
    update(QRect(0, 0, width(), 25));
}

void CWidgetHost::LayoutSlider(const SliderLayout& layout)
{
    m_slider->setGeometry(0, height() - kSliderBand, width(), kSliderBand);
    m_slider->show();
    m_slider->blockSignals(true);
    m_slider->setRange(0, layout.rangeMax);
    m_slider->setValue(layout.pos);
    m_slider->setTickInterval(layout.tickFrequency > 0 ? layout.tickFrequency : 1);
    m_slider->blockSignals(false);
    m_slider->SetSelection(layout.selStart, layout.selEnd);
    m_slider->repaint();
    update(QRect(0, height() - kSliderBand, width(), kSliderBand));
}

void CWidgetHost::SetSliderPos(int pos)
{
    if (m_slider->isSliderDown())
        return;
    m_slider->blockSignals(true);
    m_slider->setValue(pos);
    m_slider->blockSignals(false);
}

int CWidgetHost::SliderPos() const
{
    return m_slider->value();
}

void CWidgetHost::Invalidate()
{
    const auto redraw = [this] {
        m_preview = QImage();
        m_boxes.clear();
        if (m_view)
            m_view->OnDraw();
        // Without a picture there is nothing to scroll and no zoom to show.
        if (m_preview.isNull())
            ArrangePreview();
        update();
    };
    redraw();
    // Once more when the caller is done, as a window's invalidation paints later: opening repaints
    // before it records the source path, and the view draws only while a source is open.
    QMetaObject::invokeMethod(this, redraw, Qt::QueuedConnection);
}

void CWidgetHost::SetWindowTitle(const std::wstring& text)
{
    window()->setWindowTitle(QString::fromStdWString(text));
}

void CWidgetHost::MessageBox(const std::wstring& caption, const std::wstring& text)
{
    QMessageBox::information(this, QString::fromStdWString(caption), QString::fromStdWString(text));
}

bool CWidgetHost::AskYesNo(const std::wstring& caption, const std::wstring& text)
{
    return QMessageBox::question(this, QString::fromStdWString(caption), QString::fromStdWString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CWidgetHost::ShowErrorBox(const std::wstring& caption, const std::wstring& text)
{
    QMessageBox::warning(this, QString::fromStdWString(caption), QString::fromStdWString(text));
}

void CWidgetHost::SendLog(const std::wstring& line)
{
    CSendLogMsg().Send(QString::fromStdWString(line), QStringLiteral("Quillet"));
}

void CWidgetHost::Beep()
{
    QApplication::beep();
}

QString QtFileFilter(const std::wstring& filter)
{
    const QStringList parts = QString::fromStdWString(filter).split(u'|', Qt::SkipEmptyParts);
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        entries << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

QString SuffixOfFilter(const QString& nameFilter, const QString& defaultSuffix)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)[ )]"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1).toLower() : defaultSuffix;
}

bool CWidgetHost::AskSaveFile(SaveFileRequest& request)
{
    QFileDialog dialog(this, QString(), QString::fromStdWString(request.fileName),
                       QtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtFileFilter(request.filter).split(QStringLiteral(";;"));
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    // A name typed without an extension gets the chosen type's, as the user chose the type.
    const QString defaultSuffix = QString::fromStdWString(request.defaultExtension);
    if (!defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(SuffixOfFilter(dialog.selectedNameFilter(), defaultSuffix));
        connect(&dialog, &QFileDialog::filterSelected, &dialog,
                [&dialog, defaultSuffix](const QString& filter) {
                    dialog.setDefaultSuffix(SuffixOfFilter(filter, defaultSuffix));
                });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = dialog.selectedFiles().front().toStdWString();
    request.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool CWidgetHost::AviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting)
{
    return RunAviSettingsDialog(format, setting, this) == 0;
}

bool CWidgetHost::StreamSelectDialog(int& choice)
{
    return RunStreamSelectDialog(choice, this) == 0;
}

bool CWidgetHost::WmvSettingsDialog(CInfo& info)
{
    return RunWmvSettingsDialog(info, this) == 0;
}

bool CWidgetHost::Mp4SettingsDialog(Mp4Choice& choice)
{
    return RunMp4SettingsDialog(choice, this) == 0;
}

bool CWidgetHost::WmaSettingsDialog(CAudioInfo& info)
{
    return RunWmaSettingsDialog(info, this) == 0;
}

bool CWidgetHost::ExtractTypeDialog(int& kind)
{
    return RunExtraTypeDialog(kind, this) == QDialog::Accepted;
}

bool CWidgetHost::OutputSettingsDialog(CInfo& info)
{
    return RunOutputSettingsDialog(info, this) == 0;
}

void CWidgetHost::LuminanceDialog(int gamma, int offset, const std::function<void(int, int)>& setLumi)
{
    RunLuminanceDialog(gamma, offset, this, setLumi);
}

void CWidgetHost::SendViewCommand(int id)
{
    if (m_view)
        m_view->OnCommand(id);
}

void CWidgetHost::OpenResizeDialog(const BITMAPINFOHEADER& source, BITMAPINFOHEADER* out, ClipRect* clip)
{
    CloseResizeDialog();
    // Making the dialog applies the stored values to out and the clip at once.
    m_resizeDlg = new CResizeDlg(this, source, out, clip);
    connect(m_resizeDlg, &CResizeDlg::command, this, [this](int id) { SendViewCommand(id); });
    m_resizeDlg->CreateModeless(this);
}

void CWidgetHost::CloseResizeDialog()
{
    if (m_resizeDlg) {
        m_resizeDlg->disconnect(this);
        m_resizeDlg->hide();
        m_resizeDlg->deleteLater();
    }
    m_resizeDlg = nullptr;
}

void CWidgetHost::OpenInfoWindow()
{
    CloseInfoWindow();
    m_infoDlg = new CInfoMPGDlg(this, cmd::kFileInfo);
    connect(m_infoDlg, &CInfoMPGDlg::command, this, [this](int id) { SendViewCommand(id); });
    m_infoDlg->ShowBesideOwner();
}

void CWidgetHost::CloseInfoWindow()
{
    if (m_infoDlg) {
        m_infoDlg->disconnect(this);
        m_infoDlg->hide();
        m_infoDlg->deleteLater();
    }
    m_infoDlg = nullptr;
}

void CWidgetHost::FillInfoWindow(const InfoWindowContent& content)
{
    if (!m_infoDlg)
        return;
    for (int i = 0; i < CInfoMPGDlg::kTexts; ++i)
        m_infoDlg->m_arrInfo[i] = i < static_cast<int>(content.texts.size())
                                      ? QString::fromStdWString(content.texts[static_cast<std::size_t>(i)])
                                      : QString();
    m_infoDlg->Fill();
    // Filling is no choice of the user: the view hears of track changes only from the combo box.
    QComboBox* tracks = m_infoDlg->TrackCombo();
    const QSignalBlocker quiet(tracks);
    tracks->clear();
    for (const std::wstring& track : content.tracks)
        tracks->addItem(QString::fromStdWString(track));
    tracks->setCurrentIndex(content.selectedTrack < tracks->count() ? content.selectedTrack : -1);
    QComboBox* programmes = m_infoDlg->ProgrammeCombo();
    const QSignalBlocker quietProgrammes(programmes);
    programmes->clear();
    for (const std::wstring& programme : content.programmes)
        programmes->addItem(QString::fromStdWString(programme));
    programmes->setCurrentIndex(content.selectedProgramme < programmes->count() ? content.selectedProgramme
                                                                                : -1);
    QComboBox* subtitles = m_infoDlg->SubtitleCombo();
    QComboBox* mode = m_infoDlg->SubtitleModeCombo();
    QCheckBox* forced = m_infoDlg->ForcedCheck();
    const QSignalBlocker quietSubtitles(subtitles), quietMode(mode), quietForced(forced);
    subtitles->clear();
    for (const std::wstring& subtitle : content.subtitles)
        subtitles->addItem(QString::fromStdWString(subtitle));
    subtitles->setCurrentIndex(
        content.subtitle.subtitle + 1 < subtitles->count() ? content.subtitle.subtitle + 1 : 0);
    mode->setCurrentIndex(content.subtitle.mode);
    forced->setChecked(content.subtitle.forcedOnly);
    m_infoDlg->setEnabled(content.enabled);
}

CResizeDlg* CWidgetHost::ResizeDialog() const
{
    return m_resizeDlg;
}

CInfoMPGDlg* CWidgetHost::InfoWindow() const
{
    return m_infoDlg;
}

int CWidgetHost::InfoTrackSelection()
{
    return m_infoDlg ? m_infoDlg->TrackCombo()->currentIndex() : -1;
}

int CWidgetHost::InfoProgrammeSelection()
{
    return m_infoDlg ? m_infoDlg->ProgrammeCombo()->currentIndex() : -1;
}

InfoSubtitleChoice CWidgetHost::InfoSubtitleSelection()
{
    if (!m_infoDlg)
        return {};
    return {m_infoDlg->SubtitleCombo()->currentIndex() - 1, m_infoDlg->SubtitleModeCombo()->currentIndex(),
            m_infoDlg->ForcedCheck()->isChecked()};
}

void CWidgetHost::RunBatchDialog(const std::function<void(const std::wstring&, int)>& start,
                                 const std::function<void()>& stop)
{
    CBatchFunctions target(
        [this, &start](const std::wstring& path, int number) {
            start(path, number);
            return m_view->LastBatchEnd(path);
        },
        stop, [this](const std::wstring& line) { SendLog(line); });
    CLogindPower power(QDBusConnection::systemBus());
    CBatDlg dialog(window(), target, power);
    dialog.DoModal();
}

bool CWidgetHost::PumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return false;
}

void CWidgetHost::Sleep(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}
