/*
 * Keeps a private copy of the request body, wiped and freed before it is replaced, so that a NULL
 * pointer and length 0 go together whenever a method returns.
 */
#include "HttpJob.h"

#include <new>
#include <string.h>

CHttpJob::CHttpJob() : m_hWnd(NULL), m_nNotify(0), m_strVerb("POST"), m_nTimeout(10000), m_pData(NULL), m_dwDataLen(0)
{
}

CHttpJob::CHttpJob(const CHttpJob& src)
    : m_hWnd(src.m_hWnd),
      m_nNotify(src.m_nNotify),
      m_strVerb(src.m_strVerb),
      m_strServer(src.m_strServer),
      m_strObjName(src.m_strObjName),
      m_strHeader(src.m_strHeader),
      m_nTimeout(src.m_nTimeout),
      m_pData(NULL),
      m_dwDataLen(0)
{
    // SetData frees the old body first, so m_pData must already be NULL here. A failed allocation
    // shows only as length 0 against the source's length.
    SetData(src.m_pData, src.m_dwDataLen);
}

CHttpJob::~CHttpJob()
{
    FreeData();
}

BOOL CHttpJob::SetData(const void* pData, DWORD dwDataLen)
{
    FreeData();
    if (dwDataLen == 0 || pData == NULL) return TRUE;
    m_pData = new (std::nothrow) BYTE[dwDataLen];
    if (m_pData == NULL) return FALSE;
    memcpy(m_pData, pData, dwDataLen);
    m_dwDataLen = dwDataLen;
    return TRUE;
}

void CHttpJob::FreeData()
{
    // A login body carries the password: it does not outlive the job.
    if (m_pData) SecureZeroMemory(m_pData, m_dwDataLen);
    delete[] m_pData;
    m_pData = NULL;
    m_dwDataLen = 0;
}
