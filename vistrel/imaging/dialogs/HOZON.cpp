#include "HOZON.h"

#include "ui_CHOZON.h"

#include "Browse.h"
#include "EncoderDialogs.h"
#include "Lang.h"
#include "PairTexts.h"
#include "ProgramFolder.h"
#include "RegPos.h"

#include <QRegularExpressionValidator>

#include <algorithm>
#include <climits>

namespace
{

constexpr PairText kDeinterlaceItems[] = {{0, 43451, 43452}, {0, 43453, 43454}, {0, 43455, 43456},
                                          {0, 43457, 43458}, {0, 43465, 43466}, {0, 43467, 43468}};
constexpr PairText kWhenExistsItems[] = {{0, 43459, 43460}, {0, 43461, 43462}, {0, 43463, 43464}};

template <std::size_t N> void FillCombo(QComboBox& combo, const PairText (&items)[N], int selection)
{
    combo.clear();
    for (const PairText& item : items)
        combo.addItem(LoadLangString(item.japaneseId, item.englishId));
    combo.setCurrentIndex(selection >= 0 && selection < static_cast<int>(N) ? selection : -1);
}

} // namespace

CHOZON::CHOZON(QWidget* owner, std::string iniPath)
    : CBaseDialog(kTemplateId, owner), m_info(FALSE), m_ui(std::make_unique<Ui::CHOZON>()),
      m_iniPath(iniPath.empty() ? SettingIniPath() : std::move(iniPath))
{
    m_strRegPos = ReadRegPos(m_iniPath);
    m_ui->setupUi(this);
    m_ui->intervalEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_ui->intervalEdit));
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_ui->audioButton, &QPushButton::clicked, this, [this] { OnAudioSetting(); });
    connect(m_ui->qualityEdit, &QSpinBox::valueChanged, this, [this](int v) { OnQualityTyped(v); });
}

CHOZON::~CHOZON() = default;

BOOL CHOZON::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43449, 43450},
                           {42104, 43431, 43432},
                           {42105, 43433, 43434},
                           {42115, 43435, 43436},
                           {42110, 43437, 43438},
                           {42108, 43439, 43440},
                           {42112, 43441, 43442},
                           {42035, 43443, 43444},
                           {42117, 43447, 43448},
                           {42120, 43445, 43446}});
    FillCombo(*m_ui->interlaceCombo, kDeinterlaceItems, m_info.m_nInterLaced);
    FillCombo(*m_ui->existsCombo, kWhenExistsItems, m_info.m_nUwagaki);
    m_ui->dirEdit->setText(QString::fromStdWString(m_info.m_strHozon));
    m_ui->qualityEdit->SetSpinRange(1, 100);
    m_ui->qualityEdit->SetTypingRange(0, 99999999); // digits only; corrected while typing
    m_nQuality = m_info.m_nQuality;
    m_ui->qualityEdit->setValue(m_nQuality);
    m_nPerFile = m_info.m_nPerFile;
    m_ui->intervalEdit->setText(QString::number(m_nPerFile));
    m_ui->regPosEdit->setText(QString::fromStdString(m_strRegPos));
    m_ready = true;
    return TRUE;
}

void CHOZON::OnQualityTyped(int value)
{
    if (!m_ready)
        return;
    m_nQuality = std::clamp(value, 1, 100);
    if (m_nQuality != value)
        m_ui->qualityEdit->setValue(m_nQuality);
}

void CHOZON::OnBrowse()
{
    const QString folder = BrowseFolder(this, m_ui->dirEdit->text());
    if (!folder.isEmpty())
        m_ui->dirEdit->setText(folder);
}

void CHOZON::OnAudioSetting()
{
    m_info.m_nVolume = RunVolumeDialog(m_info.m_nVolume, this);
}

void CHOZON::OnOK()
{
    bool ok = false;
    const qlonglong interval = m_ui->intervalEdit->text().toLongLong(&ok);
    if (!ok || interval < 1 || interval > INT_MAX) {
        ShowRangeMessage(this, 1, INT_MAX);
        m_ui->intervalEdit->setFocus();
        m_ui->intervalEdit->selectAll();
        return;
    }
    m_nPerFile = static_cast<int>(interval);
    m_info.m_strHozon = m_ui->dirEdit->text().toStdWString();
    m_info.m_nQuality = m_nQuality;
    m_info.m_nPerFile = m_nPerFile;
    if (m_ui->interlaceCombo->currentIndex() >= 0)
        m_info.m_nInterLaced = m_ui->interlaceCombo->currentIndex();
    if (m_ui->existsCombo->currentIndex() >= 0)
        m_info.m_nUwagaki = m_ui->existsCombo->currentIndex();
    m_strRegPos = m_ui->regPosEdit->text().toStdString();
    WriteRegPos(m_strRegPos, m_iniPath);
    EndDialog(Accepted);
}

void CHOZON::OnCancel()
{
    EndDialog(Rejected);
}
