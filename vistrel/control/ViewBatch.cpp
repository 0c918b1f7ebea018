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
