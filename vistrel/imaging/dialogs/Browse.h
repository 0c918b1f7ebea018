// The folder browser of the output settings: CBrowse preselects an initial folder in the folder
// dialog once it is set up; BrowseFolder runs that dialog (title "フォルダの選択", folders only, with
// an edit box for the name). UI thread only.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

class CBrowse
{
  public:
    explicit CBrowse(QString initialFolder) : m_strInitial(std::move(initialFolder)) {}
    virtual ~CBrowse() = default;

    // Called when the folder dialog has been set up: selects the initial folder in it.
    virtual void OnInitialized(QFileDialog& dialog);

    QString m_strInitial;
};

// The chosen folder without trailing '/', or initialFolder when the user cancels.
QString BrowseFolder(QWidget* owner, const QString& initialFolder);
