// Owner-drawn buttons of the kit. UI thread only.
//
// CLinkButton fills itself with its background colour and draws its text centred on one line, in
// the pressed colour while pressed, the hover colour while the mouse is over it, else the normal
// colour. CColorButton adds an edge: without the flat flag sunken while pressed and raised
// otherwise; with it only while the mouse is over it; with the focus, a focus rectangle 4 pixels
// inside the border. CIconButton draws its icon as well, left of the text (centred when there is
// no text).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>

class CLinkButton : public QPushButton
{
    Q_OBJECT
  public:
    explicit CLinkButton(QWidget* parent = nullptr);

    void SetColors(QColor background, QColor normal, QColor pressed, QColor hover);
    bool IsHover() const { return m_bHover; }
    // The colour the text is drawn in now.
    QColor CurrentTextColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    virtual void DrawFace(QPainter& painter);

    QColor m_background{255, 255, 255};
    QColor m_normal{0, 0, 255};
    QColor m_pressed{255, 0, 0};
    QColor m_hoverColor{255, 0, 255};
    bool m_bHover = false;
};

class CColorButton : public CLinkButton
{
    Q_OBJECT
  public:
    explicit CColorButton(QWidget* parent = nullptr) : CLinkButton(parent) {}
    void SetFlat(bool flat)
    {
        m_bFlat = flat;
        update();
    }
    bool IsFlatStyle() const { return m_bFlat; }

  protected:
    void DrawFace(QPainter& painter) override;

  private:
    bool m_bFlat = false;
};

class CIconButton : public CColorButton
{
    Q_OBJECT
  public:
    explicit CIconButton(QWidget* parent = nullptr) : CColorButton(parent) {}
    void SetIcon(const QIcon& icon)
    {
        m_icon = icon;
        update();
    }

  protected:
    void DrawFace(QPainter& painter) override;

  private:
    QIcon m_icon;
};
