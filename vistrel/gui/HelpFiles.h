// The HTML help beside the program: <program folder>/help/<en|ja>/index.html by the language rule.
// Opening goes through the desktop's URL handler and does not wait for it. Any thread may ask for
// the path; open on the UI thread.
#pragma once

#include <QString>
#include <QUrl>

QString HelpIndexPath();
// Opens the help index; false when it is missing or the desktop cannot open it.
bool OpenHelp();
