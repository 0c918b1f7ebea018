#include "DesktopProgram.h"

#include "MainFrame.h"
#include "VistrelView.h"
#include "WidgetHost.h"

#include <QFileInfo>

CDesktopProgram::CDesktopProgram() = default;

CDesktopProgram::~CDesktopProgram()
{
    if (m_view) {
        m_app.Frame()->AttachView(nullptr, nullptr);
        m_host->SetView(nullptr);
    }
}

bool CDesktopProgram::Start(const QStringList& options, const QString& file)
{
    // As the user's working folder names it.
    const QString path = file.isEmpty() ? file : QFileInfo(file).absoluteFilePath();
    if (!m_app.InitInstance(options))
        return false;
    // The frame is made first; the file waits until the view is attached.
    m_host = new CWidgetHost;
    m_view = std::make_unique<CVistrelView>(*m_app.Doc(), *m_host);
    m_host->SetView(m_view.get());
    m_app.Frame()->AttachView(m_view.get(), m_host);
    m_view->OnCreate();
    if (!path.isEmpty())
        m_app.OpenDocumentFile(path); // a failure is shown and the window stays
    return true;
}
