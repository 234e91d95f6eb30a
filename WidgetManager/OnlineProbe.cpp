/*
 * Runs one callback on a worker thread and passes its result through m_lOnline, which TakeAnswer
 * reads only after waiting for that thread to end.
 */
#include "OnlineProbe.h"

COnlineProbe::COnlineProbe() : m_pfnOnline(nullptr), m_lOnline(0)
{
}

COnlineProbe::~COnlineProbe()
{
    // The thread works on this object, so it must end before the members go.
    if (m_thread.IsValid()) WaitForSingleObject(m_thread.Get(), INFINITE);
}

BOOL COnlineProbe::Start(CUpdateCheck::OnlineCheck pfnOnline)
{
    if (m_thread.IsValid() || !pfnOnline) return FALSE;
    m_pfnOnline = pfnOnline;
    m_thread.Reset(CreateThread(nullptr, 0, ProcProbe, this, 0, nullptr));
    return m_thread.IsValid();
}

BOOL COnlineProbe::TakeAnswer()
{
    if (!m_thread.IsValid()) return FALSE;
    WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Reset();
    return m_lOnline != 0;
}

DWORD WINAPI COnlineProbe::ProcProbe(LPVOID pParam)
{
    COnlineProbe* pThis = static_cast<COnlineProbe*>(pParam);
    InterlockedExchange(&pThis->m_lOnline, pThis->m_pfnOnline() ? 1 : 0);
    return 0;
}
