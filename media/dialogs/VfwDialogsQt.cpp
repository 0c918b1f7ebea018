#include "VfwDialogsQt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>

namespace
{

bool HaveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

bool VfwQtCompressorDialogUi::Configure(void* owner, const std::string& title,
                                        std::vector<VfwConfigField>& fields)
{
    if (!HaveWidgets())
        return false;
    QDialog dialog(static_cast<QWidget*>(owner));
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QFormLayout(&dialog);
    std::vector<QComboBox*> lists;
    for (const VfwConfigField& f : fields) {
        auto* list = new QComboBox(&dialog);
        for (const std::string& c : f.choices)
            list->addItem(QString::fromStdString(c));
        list->setCurrentIndex(f.value);
        layout->addRow(QString::fromStdString(f.label) + QStringLiteral(":"), list);
        lists.push_back(list);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].value = lists[i]->currentIndex();
    return true;
}

void VfwQtCompressorDialogUi::About(void* owner, const std::string& title, const std::string& text)
{
    if (HaveWidgets())
        QMessageBox::about(static_cast<QWidget*>(owner), QString::fromStdString(title),
                           QString::fromStdString(text));
}
