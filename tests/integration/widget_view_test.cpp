// The controller on the GUI host, offscreen: what the view shows after a source is opened.
#include "ScopedLang.h"
#include "VistrelDoc.h"
#include "VistrelView.h"
#include "WidgetHost.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

std::wstring FixturePath(const char* name)
{
    const char* folder = std::getenv("VISTREL_FIXTURES");
    return QString::fromStdString(std::string(folder ? folder : ".") + "/" + name).toStdWString();
}

TEST(WidgetView, AnOpenedSourceShowsItsFirstPictureWithTheStatusBoxes)
{
    ScopedLang lang(false);
    CVistrelDoc doc;
    CWidgetHost host;
    CVistrelView view(doc, host);
    host.SetView(&view);
    doc.AttachView(&view);
    host.resize(760, 600);
    host.show();
    view.OnCreate();
    ASSERT_EQ(view.OpenSource(FixturePath("noaudio.mpg")), 0);
    QCoreApplication::processEvents();

    EXPECT_TRUE(host.HasPreview());
    ASSERT_EQ(host.Boxes().size(), 2u) << "the time box and the state box";
    EXPECT_EQ(host.Boxes()[1].text, L"[Stop]");
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(shot.pixelColor(12, 5), QColor(0, 255, 255)) << "the state box, cyan while stopped";
    EXPECT_EQ(shot.pixelColor(162, 5), QColor(0, 255, 0)) << "the time box";
    EXPECT_NE(shot.pixelColor(host.PreviewRect().center()), QColor(128, 128, 128)) << "the picture";

    doc.AttachView(nullptr);
    host.SetView(nullptr);
}

} // namespace
