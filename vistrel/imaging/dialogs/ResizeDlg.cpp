#include "ResizeDlg.h"

#include "ui_CResizeDlg.h"

#include "AppProfile.h"
#include "PairTexts.h"

#include <QCloseEvent>

#include <cstdlib>

namespace
{

constexpr const char* kSection = "DATA";

struct Preset {
    QRadioButton* Ui::CResizeDlg::*button;
    int width;
    int height;
};

constexpr Preset kPresets[] = {
    {&Ui::CResizeDlg::preset640x480, 640, 480}, {&Ui::CResizeDlg::preset640x360, 640, 360},
    {&Ui::CResizeDlg::preset512x288, 512, 288}, {&Ui::CResizeDlg::preset480x360, 480, 360},
    {&Ui::CResizeDlg::preset320x240, 320, 240}, {&Ui::CResizeDlg::preset176x144, 176, 144},
    {&Ui::CResizeDlg::preset160x120, 160, 120}, {&Ui::CResizeDlg::preset720x480, 720, 480},
};

int PictureHeight(const BITMAPINFOHEADER& header)
{
    return std::abs(header.biHeight);
}

} // namespace

CResizeDlg::CResizeDlg(QWidget* owner, const BITMAPINFOHEADER& source, BITMAPINFOHEADER* out, ClipRect* clip,
                       int changedCommand, int closeCommand)
    : CBaseDialog(kTemplateId, owner), m_ui(std::make_unique<Ui::CResizeDlg>()), m_source(source),
      m_pOut(out), m_pClip(clip), m_changedCommand(changedCommand), m_closeCommand(closeCommand)
{
    const int w = m_source.biWidth;
    const int h = PictureHeight(m_source);
    m_pOut->biWidth = std::max(1, GetProfileInt(kSection, "DST_WIDTH", m_pOut->biWidth));
    m_pOut->biHeight = std::max(1, GetProfileInt(kSection, "DST_HEIGHT", m_pOut->biHeight));
    m_nWidth = m_pOut->biWidth;
    m_nHeight = m_pOut->biHeight;
    // Stored margins that would leave no picture are pulled in as typed ones are.
    m_nLeft = std::clamp(GetProfileInt(kSection, "CLIP_LEFT", 0), 0, std::max(0, w - 1));
    m_nRight = std::clamp(GetProfileInt(kSection, "CLIP_RIGHT", 0), 0, std::max(0, w - m_nLeft - 1));
    m_nTop = std::clamp(GetProfileInt(kSection, "CLIP_TOP", 0), 0, std::max(0, h - 1));
    m_nBottom = std::clamp(GetProfileInt(kSection, "CLIP_BOTTOM", 0), 0, std::max(0, h - m_nTop - 1));
    *m_pClip = ClipRect{m_nLeft, m_nTop, w - m_nRight, h - m_nBottom};

    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->clearButton, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_ui->topEdit, &QSpinBox::valueChanged, this, [this](int v) { OnTop(v); });
    connect(m_ui->leftEdit, &QSpinBox::valueChanged, this, [this](int v) { OnLeft(v); });
    connect(m_ui->rightEdit, &QSpinBox::valueChanged, this, [this](int v) { OnRight(v); });
    connect(m_ui->bottomEdit, &QSpinBox::valueChanged, this, [this](int v) { OnBottom(v); });
    connect(m_ui->widthEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_ready && !m_applying) {
            m_nWidth = v;
            Apply();
        }
    });
    connect(m_ui->heightEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_ready && !m_applying) {
            m_nHeight = v;
            Apply();
        }
    });
    for (const Preset& p : kPresets)
        connect(m_ui.get()->*p.button, &QRadioButton::clicked, this,
                [this, p] { OnPreset(p.width, p.height); });
}

CResizeDlg::~CResizeDlg() = default;

BOOL CResizeDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43537, 43538},
                           {42085, 43521, 43522},
                           {42088, 43523, 43524},
                           {42091, 43525, 43526},
                           {42097, 43527, 43528},
                           {42099, 43529, 43530},
                           {42100, 43531, 43532},
                           {42102, 43533, 43534},
                           {42083, 43535, 43536}});
    const int w = m_source.biWidth;
    const int h = PictureHeight(m_source);
    m_ui->topEdit->SetSpinRange(0, h);
    m_ui->bottomEdit->SetSpinRange(0, h);
    m_ui->leftEdit->SetSpinRange(0, w);
    m_ui->rightEdit->SetSpinRange(0, w);
    m_ui->widthEdit->SetSpinRange(1, 10000);
    m_ui->heightEdit->SetSpinRange(1, 10000);
    m_ui->widthEdit->SetTypingRange(1, 99999);
    m_ui->heightEdit->SetTypingRange(1, 99999);
    for (CSpinEdit* margin : {m_ui->topEdit, m_ui->bottomEdit, m_ui->leftEdit, m_ui->rightEdit})
        margin->SetTypingRange(0, 99999);
    m_ready = true;
    Apply();
    return TRUE;
}

QString CResizeDlg::InfoText() const
{
    return QStringLiteral("Original %1 x %2\nClipSize %3 x %4")
        .arg(m_source.biWidth)
        .arg(PictureHeight(m_source))
        .arg(m_pClip->right - m_pClip->left)
        .arg(m_pClip->bottom - m_pClip->top);
}

void CResizeDlg::Apply()
{
    m_applying = true;
    m_pOut->biWidth = m_nWidth;
    m_pOut->biHeight = m_nHeight;
    m_ui->infoLabel->setText(InfoText());
    m_ui->widthEdit->setValue(m_nWidth);
    m_ui->heightEdit->setValue(m_nHeight);
    m_ui->topEdit->setValue(m_nTop);
    m_ui->leftEdit->setValue(m_nLeft);
    m_ui->rightEdit->setValue(m_nRight);
    m_ui->bottomEdit->setValue(m_nBottom);
    m_applying = false;
    emit command(m_changedCommand);
    for (const Preset& p : kPresets)
        (m_ui.get()->*p.button)->setChecked(p.width == m_nWidth && p.height == m_nHeight);
}

void CResizeDlg::ResetSizeToClip()
{
    m_nWidth = m_pClip->right - m_pClip->left;
    m_nHeight = m_pClip->bottom - m_pClip->top;
    Apply();
}

void CResizeDlg::OnTop(int v)
{
    if (!m_ready || m_applying)
        return;
    if (v >= m_pClip->bottom)
        v = m_pClip->bottom - 1;
    m_nTop = v;
    m_pClip->top = v;
    ResetSizeToClip();
}

void CResizeDlg::OnLeft(int v)
{
    if (!m_ready || m_applying)
        return;
    if (v >= m_pClip->right)
        v = m_pClip->right - 1;
    m_nLeft = v;
    m_pClip->left = v;
    ResetSizeToClip();
}

void CResizeDlg::OnRight(int v)
{
    if (!m_ready || m_applying)
        return;
    const int w = m_source.biWidth;
    if (m_pClip->left >= w - v)
        v = w - m_pClip->left - 1;
    m_nRight = v;
    m_pClip->right = w - v;
    ResetSizeToClip();
}

void CResizeDlg::OnBottom(int v)
{
    if (!m_ready || m_applying)
        return;
    const int h = PictureHeight(m_source);
    if (m_pClip->top >= h - v)
        v = h - m_pClip->top - 1;
    m_nBottom = v;
    m_pClip->bottom = h - v;
    ResetSizeToClip();
}

void CResizeDlg::OnPreset(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
    Apply();
}

void CResizeDlg::OnClear()
{
    m_nTop = m_nLeft = m_nRight = m_nBottom = 0;
    m_nWidth = m_source.biWidth;
    m_nHeight = PictureHeight(m_source);
    *m_pClip = ClipRect{0, 0, m_source.biWidth, PictureHeight(m_source)};
    Apply();
}

void CResizeDlg::StoreKeys() const
{
    const std::vector<CProfileValue> values = {
        {kSection, "DST_WIDTH", static_cast<DWORD>(m_nWidth)},
        {kSection, "DST_HEIGHT", static_cast<DWORD>(m_nHeight)},
        {kSection, "CLIP_LEFT", static_cast<DWORD>(m_nLeft)},
        {kSection, "CLIP_RIGHT", static_cast<DWORD>(m_nRight)},
        {kSection, "CLIP_TOP", static_cast<DWORD>(m_nTop)},
        {kSection, "CLIP_BOTTOM", static_cast<DWORD>(m_nBottom)},
    };
    WriteProfileValues(values);
}

void CResizeDlg::OnOK()
{
    StoreKeys();
    EndDialog(Accepted);
    emit command(m_closeCommand);
}

void CResizeDlg::closeEvent(QCloseEvent* event)
{
    CBaseDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    StoreKeys();
    emit command(m_closeCommand);
}
