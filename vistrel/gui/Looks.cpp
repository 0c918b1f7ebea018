#include "Looks.h"

#include "AppProfile.h"

namespace
{

constexpr int kFirstLook = 40001;
constexpr int kLastLook = 40009;
constexpr int kFirstOffice2007 = 40006;

int g_office2007 = kFirstOffice2007;

struct CLookColors {
    const char* style;
    QRgb window, button, base, text, highlight, highlightedText;
};

constexpr CLookColors kLooks[] = {
    {"Windows", 0xd4d0c8, 0xd4d0c8, 0xffffff, 0x000000, 0x0a246a, 0xffffff}, // Windows 2000
    {"Fusion", 0xf0efea, 0xf6f6f6, 0xffffff, 0x000000, 0xb6bdd2, 0x000000},  // Office XP
    {"Fusion", 0xece9d8, 0xf4f3ee, 0xffffff, 0x000000, 0x316ac5, 0xffffff},  // Windows XP
    {"Fusion", 0xc3daf9, 0xe3effe, 0xffffff, 0x000000, 0xffd28e, 0x000000},  // Office 2003
    {"Fusion", 0xeeede5, 0xf5f4ef, 0xffffff, 0x000000, 0xc1d2ee, 0x000000},  // Visual Studio .NET 2005
    {"Fusion", 0xbfdbff, 0xdbe8f8, 0xffffff, 0x15428b, 0xffe38c, 0x000000},  // Office 2007 blue
    {"Fusion", 0x535353, 0x6a6a6a, 0x3a3a3a, 0xffffff, 0xf0a830, 0x000000},  // Office 2007 black
    {"Fusion", 0xd0d4dd, 0xeceef2, 0xffffff, 0x000000, 0xffe38c, 0x000000},  // Office 2007 silver
    {"Fusion", 0xcbdfe5, 0xe4eff3, 0xffffff, 0x000000, 0xffe38c, 0x000000},  // Office 2007 aqua
};

QPalette MakePalette(const CLookColors& c)
{
    const QColor window(c.window), button(c.button), base(c.base), text(c.text);
    QPalette pal(button, window);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Button, button);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, base.darker(105));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ToolTipBase, QColor(0xffffe1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(c.highlight));
    pal.setColor(QPalette::HighlightedText, QColor(c.highlightedText));
    const QColor disabled = window.lightness() < 128 ? window.lighter(160) : window.darker(160);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, disabled);
    return pal;
}

} // namespace

bool IsLookId(int id)
{
    return id >= kFirstLook && id <= kLastLook;
}

CLook LookOf(int id)
{
    const int shown = IsLookId(id) ? id : g_office2007;
    const CLookColors& colors = kLooks[shown - kFirstLook];
    return {shown, QString::fromLatin1(colors.style), MakePalette(colors)};
}

void NoteLookApplied(int id)
{
    if (id >= kFirstOffice2007 && id <= kLastLook)
        g_office2007 = id;
}

int LoadStoredLook()
{
    return GetProfileInt("Workspace", "ApplicationLook", kDefaultLook);
}

void StoreLook(int id)
{
    WriteProfileInt("Workspace", "ApplicationLook", id);
}
