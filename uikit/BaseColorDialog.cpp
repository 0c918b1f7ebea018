/*
 * Colours a CBaseDialog once it initialises. The base initialisation runs first, then the dialog's
 * own palette gets the stored colours. Every label found at that moment gets the text colour.
 */
#include "BaseColorDialog.h"

#include <QLabel>

CBaseColorDialog::CBaseColorDialog(int templateId, QWidget* owner, QColor background, QColor text,
                                   BOOL sysMenu, BOOL childMode)
    : CBaseDialog(templateId, owner, sysMenu, childMode), m_text(text), m_background(background)
{
}

BOOL CBaseColorDialog::OnInitDialog()
{
    // The base runs ApplyTheme, which this class leaves empty, so nothing replaces the palette set
    // below.
    CBaseDialog::OnInitDialog();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_background);
    pal.setColor(QPalette::WindowText, m_text);
    setPalette(pal);
    setAutoFillBackground(true);
    // findChildren searches recursively, so nested labels are coloured too; labels added after
    // initialisation are not.
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette labelPal = label->palette();
        labelPal.setColor(QPalette::WindowText, m_text);
        label->setPalette(labelPal);
        label->setAutoFillBackground(false);
    }
    return TRUE;
}
