#include "TimeMmanager.h"

#include <chrono>

DWORD CTimeMmanager::Now()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CTimeMmanager::CTimeMmanager() : m_dwStart(Now()) {}
CTimeMmanager::~CTimeMmanager() = default;

DWORD CTimeMmanager::Start()
{
    m_dwStart = Now();
    return m_dwStart;
}

void CTimeMmanager::Clear()
{
    m_dwTotal = 0;
}
void CTimeMmanager::SetLimit(DWORD limit)
{
    m_dwLimit = limit;
}

DWORD CTimeMmanager::Accumulate()
{
    m_dwTotal += Now() - m_dwStart;
    return m_dwTotal;
}

DWORD CTimeMmanager::GetTotal()
{
    return m_dwTotal;
}
DWORD CTimeMmanager::Elapsed()
{
    return Now() - m_dwStart;
}
BOOL CTimeMmanager::IsOver()
{
    return m_dwLimit < Elapsed() ? TRUE : FALSE;
}
