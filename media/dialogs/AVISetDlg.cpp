#include "AVISetDlg.h"

#include "ui_CAVISetDlg.h"

#include "PairTexts.h"

#include <algorithm>

namespace
{

constexpr int kMaxNumber = 999999;
constexpr FOURCC kUncompressed = MakeFourCC('D', 'I', 'B', ' ');
const wchar_t kUncompressedText[] = L"UnCompressed(24bit RGB)";

} // namespace

CAVISetDlg::CAVISetDlg(const BITMAPINFOHEADER& format, const CEncAVISetting& setting, QWidget* owner)
    : CBaseDialog(kTemplateId, owner), m_nQuality(setting.m_nQuality), m_nKeyFrame(setting.m_nKeyFrame),
      m_nDataRate(setting.m_nDataRate), m_fccHandler(setting.m_fccHandler),
      m_ui(std::make_unique<Ui::CAVISetDlg>()), m_format(format)
{
    if (setting.GetState())
        m_state.assign(setting.GetState(), setting.GetState() + setting.GetStateSize());
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui->defaultButton, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(m_ui->settingButton, &QPushButton::clicked, this, [this] { OnSetting(); });
    connect(m_ui->aboutButton, &QPushButton::clicked, this, [this] { OnAbout(); });
    connect(m_ui->codecList, &QComboBox::currentIndexChanged, this, [this] { OnSelectionChanged(); });
    connect(m_ui->qualityEdit, &QSpinBox::valueChanged, this, [this](int v) { OnQualityTyped(v); });
    connect(m_ui->keyFrameEdit, &QSpinBox::valueChanged, this, [this](int v) { OnKeyFrameTyped(v); });
    connect(m_ui->dataRateEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_ready)
            m_nDataRate = v;
    });
}

CAVISetDlg::~CAVISetDlg() = default;

void CAVISetDlg::Store(CEncAVISetting& setting) const
{
    setting.m_nQuality = m_nQuality;
    setting.m_nKeyFrame = m_nKeyFrame;
    setting.m_nDataRate = m_nDataRate;
    setting.m_fccHandler = m_fccHandler;
    setting.SetState(m_state.empty() ? nullptr : m_state.data(), static_cast<int>(m_state.size()));
}

BOOL CAVISetDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43701, 43702},
                           {42040, 43703, 43704},
                           {42041, 43705, 43706},
                           {42042, 43707, 43708},
                           {42049, 43709, 43710},
                           {42044, 43711, 43712},
                           {42054, 43713, 43714},
                           {42058, 43715, 43716},
                           {42043, 43717, 43718},
                           {42048, 43719, 43720}});
    m_ui->qualityEdit->SetSpinRange(0, 100);
    m_ui->keyFrameEdit->SetSpinRange(0, 32767);
    m_ui->dataRateEdit->SetSpinRange(0, 32767);
    // Typing may go beyond the checked ranges: the edits correct quality and key frame, and OK
    // refuses a data rate out of range.
    for (CSpinEdit* edit : {m_ui->qualityEdit, m_ui->keyFrameEdit, m_ui->dataRateEdit})
        edit->SetTypingRange(-99999999, 99999999);
    m_nQuality = std::min(m_nQuality, 100);
    m_nKeyFrame = std::min(m_nKeyFrame, kMaxNumber);
    m_nDataRate = std::min(m_nDataRate, kMaxNumber);
    ShowNumbers();
    FillCodecList();
    m_ready = true;
    OnSelectionChanged();
    return TRUE;
}

void CAVISetDlg::FillCodecList()
{
    m_entries.clear();
    m_ui->codecList->blockSignals(true);
    m_ui->codecList->clear();
    for (int i = 0; i < kMaxCompressors; ++i) {
        ICINFO info{};
        if (!ICInfo(ICTYPE_VIDEO, static_cast<DWORD>(i), &info))
            break;
        HIC hic = ICOpen(info.fccType, info.fccHandler, ICMODE_COMPRESS);
        if (!hic)
            continue;
        if (ICSendMessage(hic, ICM_COMPRESS_QUERY, reinterpret_cast<std::intptr_t>(&m_format), 0) ==
            ICERR_OK) {
            ICINFO full{};
            ICGetInfo(hic, &full, sizeof full);
            m_entries.push_back(full);
        }
        ICClose(hic);
    }
    const int compressors = static_cast<int>(m_entries.size());
    if (m_format.biBitCount == 24) {
        ICINFO dib{};
        dib.dwSize = sizeof dib;
        dib.fccType = ICTYPE_VIDEO;
        dib.fccHandler = kUncompressed;
        std::copy(std::begin(kUncompressedText), std::end(kUncompressedText), dib.szDescription);
        m_entries.push_back(dib);
    }
    for (const ICINFO& info : m_entries)
        m_ui->codecList->addItem(QString::fromWCharArray(info.szDescription));

    auto match = std::find_if(m_entries.begin(), m_entries.end(),
                              [this](const ICINFO& info) { return info.fccHandler == m_fccHandler; });
    // No match: the position after the last compressor, the uncompressed entry when it exists.
    const int selection =
        match != m_entries.end() ? static_cast<int>(match - m_entries.begin()) : compressors;
    m_ui->codecList->setCurrentIndex(selection < m_ui->codecList->count() ? selection : -1);
    m_ui->codecList->blockSignals(false);
}

FOURCC CAVISetDlg::SelectedHandler() const
{
    const int index = m_ui->codecList->currentIndex();
    return index >= 0 && index < static_cast<int>(m_entries.size()) ? m_entries[index].fccHandler
                                                                    : m_fccHandler;
}

void CAVISetDlg::OnSelectionChanged()
{
    const int index = m_ui->codecList->currentIndex();
    HIC hic = index >= 0 ? ICOpen(ICTYPE_VIDEO, m_entries[index].fccHandler, ICMODE_COMPRESS) : nullptr;
    const DWORD flags = hic ? m_entries[index].dwFlags : 0;
    m_ui->aboutButton->setEnabled(hic && ICSendMessage(hic, ICM_ABOUT, ICQUERY, 0) == ICERR_OK);
    m_ui->settingButton->setEnabled(hic && ICSendMessage(hic, ICM_CONFIGURE, ICQUERY, 0) == ICERR_OK);
    m_ui->qualityEdit->setEnabled(flags & VIDCF_QUALITY);
    m_ui->keyFrameEdit->setEnabled(flags & VIDCF_TEMPORAL);
    m_ui->dataRateEdit->setEnabled(flags & VIDCF_CRUNCH);
    if (hic)
        ICClose(hic);
}

void CAVISetDlg::OnQualityTyped(int value)
{
    if (!m_ready)
        return;
    m_nQuality = std::clamp(value, 0, 100);
    if (m_nQuality != value)
        m_ui->qualityEdit->setValue(m_nQuality);
}

void CAVISetDlg::OnKeyFrameTyped(int value)
{
    if (!m_ready)
        return;
    m_nKeyFrame = std::clamp(value, 0, kMaxNumber);
    if (m_nKeyFrame != value)
        m_ui->keyFrameEdit->setValue(m_nKeyFrame);
}

void CAVISetDlg::ShowNumbers()
{
    const bool ready = m_ready;
    m_ready = false;
    m_ui->qualityEdit->setValue(m_nQuality);
    m_ui->keyFrameEdit->setValue(m_nKeyFrame);
    m_ui->dataRateEdit->setValue(m_nDataRate);
    m_ready = ready;
}

void CAVISetDlg::OnDefault()
{
    m_state.clear();
    m_nQuality = 100;
    m_nKeyFrame = 15;
    m_nDataRate = 300;
    ShowNumbers();
}

void CAVISetDlg::OnSetting()
{
    HIC hic = ICOpen(ICTYPE_VIDEO, SelectedHandler(), ICMODE_COMPRESS);
    if (!hic)
        return;
    const LRESULT size = ICSendMessage(hic, ICM_GETSTATE, 0, 0);
    if (size > 0) {
        if (!m_state.empty() && static_cast<LRESULT>(m_state.size()) != size)
            m_state.clear();
        if (m_state.empty()) {
            // A new block starts as the compressor's own state, so a cancelled dialog keeps its defaults.
            m_state.resize(static_cast<std::size_t>(size));
            ICSendMessage(hic, ICM_GETSTATE, reinterpret_cast<std::intptr_t>(m_state.data()), size);
        } else {
            ICSendMessage(hic, ICM_SETSTATE, reinterpret_cast<std::intptr_t>(m_state.data()), size);
        }
    }
    if (ICSendMessage(hic, ICM_CONFIGURE, reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this)), 0) !=
        ICERR_CANCEL) {
        const LRESULT after = ICSendMessage(hic, ICM_GETSTATE, 0, 0);
        if (after > 0) {
            m_state.resize(static_cast<std::size_t>(after));
            ICSendMessage(hic, ICM_GETSTATE, reinterpret_cast<std::intptr_t>(m_state.data()), after);
        }
    }
    ICClose(hic);
}

void CAVISetDlg::OnAbout()
{
    HIC hic = ICOpen(ICTYPE_VIDEO, SelectedHandler(), ICMODE_COMPRESS);
    if (!hic)
        return;
    ICSendMessage(hic, ICM_ABOUT, reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this)), 0);
    ICClose(hic);
}

void CAVISetDlg::OnOK()
{
    m_fccHandler = SelectedHandler();
    m_nDataRate = m_ui->dataRateEdit->value();
    const struct {
        int value;
        int high;
        CSpinEdit* edit;
    } checks[] = {{m_nQuality, 100, m_ui->qualityEdit},
                  {m_nKeyFrame, kMaxNumber, m_ui->keyFrameEdit},
                  {m_nDataRate, kMaxNumber, m_ui->dataRateEdit}};
    for (const auto& c : checks) {
        if (c.value < 0 || c.value > c.high) {
            ShowRangeMessage(this, 0, c.high);
            c.edit->setFocus();
            c.edit->selectAll();
            return;
        }
    }
    EndDialog(Accepted);
}

void CAVISetDlg::OnCancel()
{
    EndDialog(Rejected);
}
