// The platform's file and folder pickers as the batch dialogs, the list dialog and Plandeck use them,
// behind an interface so that tests answer instead of a person.
//
// Filters come in the "Name|patterns|Name|patterns|" form of the dialogs' resources; patterns are
// matched without regard to letter case, as the stored filters expect. An empty answer means the user
// cancelled. Implementations do not own the parent. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class IPathChooser
{
  public:
    virtual ~IPathChooser() = default;
    // An open-file dialog with multiple selection (no read-only box): the chosen paths in order.
    virtual QStringList OpenFiles(QWidget* parent, const QString& filter) = 0;
    // The folder browser, starting at start (empty: anywhere): the chosen folder.
    virtual QString BrowseFolder(QWidget* parent, const QString& start) = 0;
};

// Qt's dialogs.
class CQtPathChooser : public IPathChooser
{
  public:
    QStringList OpenFiles(QWidget* parent, const QString& filter) override;
    QString BrowseFolder(QWidget* parent, const QString& start) override;
};

// The chooser the dialogs use unless they are given one (a CQtPathChooser).
IPathChooser& DefaultPathChooser();

// "A (*.x;*.Y)|*.x;*.Y|All|*.*|" -> Qt's name filters, each pattern in lower and upper case ("*.*"
// becomes "*", which also takes names without a dot).
QStringList QtNameFilters(const QString& filter);

// The filter of the MPEG-2 source pickers: the MPEG-2 entry, then all files named by the language.
QString Mpeg2SourceFilter();
