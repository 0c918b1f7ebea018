#include "PairTexts.h"

#include "Lang.h"

#include <QGroupBox>
#include <QMessageBox>

void ApplyPairTexts(CBaseDialog& dialog, std::initializer_list<PairText> texts)
{
    for (const PairText& t : texts) {
        const QString text = LoadLangString(t.japaneseId, t.englishId);
        if (t.controlId == 0)
            dialog.setWindowTitle(text);
        else if (auto* group = qobject_cast<QGroupBox*>(dialog.GetDlgItem(t.controlId)))
            group->setTitle(text);
        else
            dialog.SetItemText(t.controlId, text, FALSE);
    }
}

void ShowRangeMessage(QWidget* dialog, long long low, long long high)
{
    const QString text =
        LangText("%1 から %2 までの整数を入力してください。", "Enter an integer between %1 and %2.")
            .arg(low)
            .arg(high);
    QMessageBox::warning(dialog, dialog->windowTitle(), text);
}
