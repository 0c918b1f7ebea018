#include "AcmChooserDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QString>

int AcmChooserDialogUi::Choose(void* owner, const std::wstring& title,
                               const std::vector<AcmFormatChoice>& formats, int initial)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || formats.empty())
        return -1;
    QDialog dialog(static_cast<QWidget*>(owner));
    dialog.setWindowTitle(title.empty() ? QStringLiteral("Sound Selection") : QString::fromStdWString(title));
    auto* tags = new QComboBox(&dialog);
    auto* attributes = new QComboBox(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Format:"), tags);
    layout->addRow(QStringLiteral("Attributes:"), attributes);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    for (const AcmFormatChoice& f : formats) {
        const QString name = QString::fromStdString(f.tagName);
        if (tags->findText(name) < 0)
            tags->addItem(name);
    }
    auto fillAttributes = [&](const QString& tag) {
        attributes->clear();
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (QString::fromStdString(formats[i].tagName) == tag)
                attributes->addItem(QString::fromStdString(formats[i].details), static_cast<int>(i));
    };
    QObject::connect(tags, &QComboBox::currentTextChanged, &dialog, fillAttributes);
    const int start = initial >= 0 && initial < static_cast<int>(formats.size()) ? initial : 0;
    tags->setCurrentText(QString::fromStdString(formats[static_cast<std::size_t>(start)].tagName));
    fillAttributes(tags->currentText());
    attributes->setCurrentIndex(attributes->findData(start));

    if (dialog.exec() != QDialog::Accepted || attributes->currentIndex() < 0)
        return -1;
    return attributes->currentData().toInt();
}
