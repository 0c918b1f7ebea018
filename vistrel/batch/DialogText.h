// Texts of dialog resources shown in labels: a label without a buddy shows its text as it stands, so
// the resource's "&&" (a literal ampersand) and "&x" (an underlined letter) are resolved first.
#pragma once

#include <QString>

inline QString LabelText(const QString& resourceText)
{
    QString text;
    for (qsizetype i = 0; i < resourceText.size(); ++i) {
        if (resourceText[i] == QLatin1Char('&') && i + 1 < resourceText.size())
            ++i;
        text += resourceText[i];
    }
    return text;
}
