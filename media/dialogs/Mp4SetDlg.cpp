#include "Mp4SetDlg.h"

#include "Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

QSpinBox* SpinBox(int low, int high, int value, const QString& suffix)
{
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

CMp4SetDlg::CMp4SetDlg(const Mp4Choice& choice, QWidget* owner)
    : CBaseDialog(kTemplateId, owner), m_choice(choice)
{
    setWindowTitle(LoadLangString(43795, 43796));
    const QString kbps = QStringLiteral(" kbit/s");

    container = new QComboBox;
    container->addItems({QStringLiteral("MP4 (.mp4)"), QStringLiteral("Matroska (.mkv)")});
    container->setCurrentIndex(choice.container == Mp4Choice::kMatroska ? 1 : 0);
    codec = new QComboBox;
    codec->addItems({QStringLiteral("H.264 (x264)"), QStringLiteral("HEVC (x265)")});
    codec->setCurrentIndex(choice.codec == Mp4Choice::kHevc ? 1 : 0);
    preset = new QComboBox;
    for (const wchar_t* name : kMp4Presets)
        preset->addItem(QString::fromWCharArray(name));
    const int presetIndex = Mp4PresetIndex(choice.preset);
    preset->setCurrentIndex(presetIndex >= 0 ? presetIndex : Mp4PresetIndex(InfoKey::Mp4Preset.textDefault));

    auto* quality = new QGroupBox(LoadLangString(43797, 43798));
    crfMode = new QRadioButton(LoadLangString(43799, 43800));
    crf = SpinBox(0, kMp4CrfMax, choice.crf, {});
    bitrateMode = new QRadioButton(LoadLangString(43801, 43802));
    bitrate = SpinBox(kMp4BitrateMin, kMp4BitrateMax, choice.bitrate, kbps);
    twoPass = new QCheckBox(LoadLangString(43803, 43804));
    twoPass->setChecked(choice.twoPass != 0);
    (choice.rateMode == Mp4Choice::kTargetBitrate ? bitrateMode : crfMode)->setChecked(true);
    auto* rates = new QFormLayout(quality);
    rates->addRow(crfMode, crf);
    rates->addRow(bitrateMode, bitrate);
    rates->addRow(QString(), twoPass);
    connect(crfMode, &QRadioButton::toggled, this, [this] { UpdateRateControls(); });

    audioBitrate = SpinBox(kMp4AudioBitrateMin, kMp4AudioBitrateMax, choice.audioBitrate, kbps);

    auto* form = new QFormLayout;
    form->addRow(LoadLangString(43805, 43806), container);
    form->addRow(LoadLangString(43807, 43808), codec);
    form->addRow(LoadLangString(43809, 43810), preset);
    form->addRow(LoadLangString(43811, 43812), audioBitrate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(quality);
    layout->addWidget(buttons);
    UpdateRateControls();
}

void CMp4SetDlg::UpdateRateControls()
{
    const bool byBitrate = bitrateMode->isChecked();
    crf->setEnabled(!byBitrate);
    bitrate->setEnabled(byBitrate);
    twoPass->setEnabled(byBitrate);
}

void CMp4SetDlg::OnOK()
{
    m_choice.container = container->currentIndex() == 1 ? Mp4Choice::kMatroska : Mp4Choice::kMp4;
    m_choice.codec = codec->currentIndex() == 1 ? Mp4Choice::kHevc : Mp4Choice::kH264;
    m_choice.rateMode = bitrateMode->isChecked() ? Mp4Choice::kTargetBitrate : Mp4Choice::kConstantRateFactor;
    m_choice.crf = crf->value();
    m_choice.bitrate = bitrate->value();
    m_choice.twoPass = twoPass->isChecked() ? 1 : 0;
    m_choice.preset = preset->currentText().toStdWString();
    m_choice.audioBitrate = audioBitrate->value();
    EndDialog(Accepted);
}

void CMp4SetDlg::OnCancel()
{
    EndDialog(Rejected);
}
