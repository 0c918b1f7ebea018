// CBaseColorDialog: a CBaseDialog with its own background and text colours. The dialog background
// and every label use the background colour; labels draw their text in the text colour on a
// transparent background. ApplyTheme does nothing here. UI thread only.
#pragma once

#include "BaseDialog.h"

#include <QColor>

class CBaseColorDialog : public CBaseDialog
{
    Q_OBJECT
  public:
    CBaseColorDialog(int templateId, QWidget* owner, QColor background, QColor text, BOOL sysMenu = TRUE,
                     BOOL childMode = FALSE);

    QColor BackgroundColor() const { return m_background; }
    QColor TextColor() const { return m_text; }

    void ApplyTheme() override {}

  protected:
    BOOL OnInitDialog() override;

  private:
    QColor m_text;
    QColor m_background;
};
