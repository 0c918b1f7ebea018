// The view's side of the batch: the Bat Encode command and the start and stop messages of the batch
// dialog (or of the command line's batch runner).
#include "VistrelView.h"

#include "ViewHost.h"
#include "VistrelDoc.h"
#include "avi/EncAVI2.h"

void CVistrelView::OnBatEncode()
{
    if (m_doc.m_nState == kStateRunning) {
        OnBatStop();
        return;
    }
    if (!CanOpenSource())
        return;
    m_nBatchNo = 1;
    m_host.RunBatchDialog(
        [this](const std::wstring& path, int number) {
            m_nBatchNo = number;
            OnBatStart(path);
        },
        [this] { OnBatStop(); });
    m_nBatchNo = 0;
    Avi().Close();
}

int CVistrelView::OnBatStart(const std::wstring& projectPath)
{
    m_strBatchProject = projectPath;
    m_nBatchResult = 0;
    Guarded([&] {
        std::wstring detail;
        const int e = LoadProject(projectPath, &detail);
        if (e != 0)
            Report(e, detail);
        else
            OnPlay();
    });
    m_nBatchNo += 1;
    m_strBatchProject.clear();
    return 0;
}

QStringList CVistrelView::VideoFilesWritten() const
{
    QStringList files;
    if (m_doc.m_bOutAVI)
        files << QString::fromStdWString(m_doc.m_strAviPath);
    if (m_doc.m_bOutWMV)
        files << QString::fromStdWString(m_doc.m_strWmvPath);
    if (m_doc.m_bOutMP4)
        files << QString::fromStdWString(m_doc.m_strMp4Path);
    return files;
}

QStringList CVistrelView::FilesWritten() const
{
    QStringList files = VideoFilesWritten();
    for (const ImageFilesWritten& type : m_imagesWritten)
        for (const std::wstring& name : type.names)
            files << QString::fromStdWString(name);
    return files;
}

ProjectEnd CVistrelView::LastBatchEnd(const std::wstring& projectPath) const
{
    ProjectEnd end;
    end.status = m_nBatchResult != 0 ? QStringLiteral("failed") : QStringLiteral("done");
    end.error = m_nBatchResult;
    end.project = QString::fromStdWString(projectPath);
    if (m_nBatchResult == 0)
        end.outputs = FilesWritten();
    return end;
}
