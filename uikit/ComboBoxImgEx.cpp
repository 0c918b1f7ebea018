/*
 * Keeps its own list of 16 by 16 icons. Each item stores the index of its image under a private
 * data role, so the index can be read back later; the icon itself is a copy of the list entry.
 */
#include "ComboBoxImgEx.h"

namespace
{
// A private role, so the stored index does not clash with the box's own item data.
constexpr int kImageRole = Qt::UserRole + 77;
}

CComboBoxImgEx::CComboBoxImgEx(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(16, 16));
}

int CComboBoxImgEx::AddImage(const QIcon& image)
{
    // The pixmap is taken at 16 by 16 once, so all items draw the same size.
    m_imageList.append(QIcon(image.pixmap(16, 16)));
    return static_cast<int>(m_imageList.size()) - 1;
}

int CComboBoxImgEx::InsertItem(int index, const QString& text, int image)
{
    // Any index outside 0 to count() appends; for example, 7 in a three-item box becomes 3.
    if (index < 0 || index > count())
        index = count();
    const bool known = image >= 0 && image < m_imageList.size();
    insertItem(index, known ? m_imageList[image] : QIcon(), text);
    // -1 is stored for an unknown image, so ItemImage reports -1 whether the item has no image or
    // no stored data.
    setItemData(index, known ? image : -1, kImageRole);
    return index;
}

int CComboBoxImgEx::ItemImage(int index) const
{
    const QVariant image = itemData(index, kImageRole);
    return image.isValid() ? image.toInt() : -1;
}
