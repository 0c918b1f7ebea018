// The HTML help, <help folder>/<en|ja>/index.html by the language rule. The help folder is
// <prefix>/share/vistrel/help when the program runs from <prefix>/bin of an installation, else the
// help folder beside the program (the build tree).
// Opening goes through a URL opener (the desktop's handler, QDesktopServices::openUrl, in the
// program) and does not wait for it. Any thread may ask for the path; open on the UI thread.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

using UrlOpener = std::function<bool(const QUrl&)>;

QString HelpIndexPath();
// Opens the help index; false when it is missing or the opener cannot open it.
bool OpenHelp(const UrlOpener& open);
