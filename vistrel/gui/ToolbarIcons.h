// The icons of toolbar 128 and the application icon, drawn by the program (24 x 24, scalable).
// Needs a QGuiApplication. UI thread only.
#pragma once

#include <QIcon>

// The icon of a toolbar command; a null icon for an id without one.
QIcon ToolbarIcon(int commandId);
QIcon ApplicationIcon();
