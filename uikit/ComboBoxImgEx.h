// CComboBoxImgEx: a combo box whose items carry a 16 x 16 image from the box's image list. The
// dialogs that use it fill the images. UI thread only.
#pragma once

#include <QComboBox>
#include <QIcon>
#include <QList>

class CComboBoxImgEx : public QComboBox
{
    Q_OBJECT
  public:
    explicit CComboBoxImgEx(QWidget* parent = nullptr);

    // Adds an image (scaled to 16 x 16) to the image list; returns its index.
    int AddImage(const QIcon& image);
    int ImageCount() const { return static_cast<int>(m_imageList.size()); }
    // Inserts an item with the image of that index (none when out of range); index -1 appends.
    int InsertItem(int index, const QString& text, int image);
    int ItemImage(int index) const;

  private:
    QList<QIcon> m_imageList;
};
