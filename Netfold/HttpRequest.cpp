/*
 * Sends one HTTP request built from the object's fields through CHttpExchange, on the caller's
 * thread or on a worker. canSend gates both routes. The asynchronous route copies the fields into
 * a heap CHttpJob handed to HttpRequestThread, so the request object may change or die while the
 * worker runs. The worker reports with WM_HTTP_COMPLETE; a successful reply goes through
 * PostedReplies, where TakeReply claims it or FreeReplies releases it. The reply limit is shared
 * by all requests and accessed with interlocked calls.
 */
#include "HttpRequest.h"
#include "HttpExchange.h"
#include "HttpJob.h"

#include "WclPostedBlocks.h"

#include <new>
#include <string.h>

namespace {

// Every reply buffer posted by this library until its window takes it.
// Never deleted: the worker threads are never joined, and at the library's
// end a receiver that did not ask may already have freed what is left.
CPostedBlocks& PostedReplies()
{
    static CPostedBlocks* s_pReplies = new CPostedBlocks(&CPostedBlocks::FreeByteArray);
    return *s_pReplies;
}

const DWORD DEFAULT_MAX_REPLY = 16u * 1024u * 1024u;
volatile LONG s_nMaxReply = (LONG)DEFAULT_MAX_REPLY;

const char DEFAULT_HEADER[] = "Content-Type:text/xml\r\nUser-Agent:BRIM-WIDGET\r\n\r\n";
// The asynchronous exchange always goes to the portal's own port.
const WORD ASYNC_PORT = 80;

DWORD WINAPI HttpRequestThread(LPVOID pParam)
{
    CHttpJob* pHeapJob = static_cast<CHttpJob*>(pParam);
    CHttpJob job(*pHeapJob);
    // A failed body allocation leaves the copy at length 0: 500 bytes in the source against 0 here
    // skips the exchange, while a job without a body compares 0 with 0 and runs.
    const bool bBodyCopied = job.m_dwDataLen == pHeapJob->m_dwDataLen;
    delete pHeapJob;

    BYTE* pBuffer = NULL;
    DWORD dwRead = 0;
    DWORD dwError = ERROR_NOT_ENOUGH_MEMORY;
    BOOL bOk = FALSE;
    if (bBodyCopied) {
        CHttpExchange exchange(job.m_strVerb, job.m_strServer, job.m_strObjName, job.m_strHeader, job.m_pData,
                               job.m_dwDataLen, job.m_nTimeout, ASYNC_PORT);
        if (job.m_nNotify) exchange.SetProgressWindow(job.m_hWnd);
        bOk = exchange.Run(&pBuffer, &dwRead, &dwError);
    }
    // The receiving window reads wParam 0 as failure with an error code in lParam, so an empty
    // reply cannot be posted as a success.
    if (bOk && dwRead == 0) {
        delete[] pBuffer;
        pBuffer = NULL;
        bOk = FALSE;
        dwError = HTTP_ERR_ZERO_LENGTH;
    }
    if (bOk) {
        // Freed there when the post fails: nobody would ever own it.
        PostedReplies().Post(job.m_hWnd, WM_HTTP_COMPLETE, dwRead, pBuffer);
        return 0;
    }
    PostMessageA(job.m_hWnd, WM_HTTP_COMPLETE, 0, (LPARAM)dwError);
    return (DWORD)-1;
}

}  // namespace

CHttpRequest::CHttpRequest()
    : m_hThread(NULL),
      m_nTimeout(10000),
      m_hWnd(NULL),
      m_strVerb("POST"),
      m_strHeader(DEFAULT_HEADER),
      m_pData(NULL),
      m_dwDataLen(0),
      m_nPort(80)
{
}

CHttpRequest::CHttpRequest(UINT nTimeout, HWND hWnd, LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName,
                           LPCSTR pszHeader, const void* pData, unsigned long dwDataLen)
    : m_hThread(NULL),
      m_nTimeout(nTimeout),
      m_hWnd(hWnd),
      m_strVerb(pszVerb),
      m_strServer(pszServer),
      m_strObjName(pszObjName),
      m_strHeader(pszHeader),
      m_pData(NULL),
      m_dwDataLen(0),
      m_nPort(80)
{
    SetData(pData, dwDataLen);
}

// The thread handle is not copied, since both objects would then close it. m_pData starts NULL
// because SetData frees whatever it points to.
CHttpRequest::CHttpRequest(const CHttpRequest& src)
    : m_hThread(NULL), m_nTimeout(0), m_hWnd(NULL), m_pData(NULL), m_dwDataLen(0), m_nPort(80)
{
    CopyFrom(src);
}

const CHttpRequest& CHttpRequest::operator=(const CHttpRequest& src)
{
    if (this == &src) return *this;
    DeleteSendData();
    if (m_hThread) {
        // Closing the handle does not stop a running worker: it works on its own job and still
        // posts to the window recorded there.
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    CopyFrom(src);
    return *this;
}

CHttpRequest::~CHttpRequest()
{
    DeleteSendData();
    if (m_hThread) CloseHandle(m_hThread);
}

void CHttpRequest::CopyFrom(const CHttpRequest& src)
{
    m_nTimeout = src.m_nTimeout;
    m_hWnd = src.m_hWnd;
    m_strVerb = src.m_strVerb;
    m_strServer = src.m_strServer;
    m_strObjName = src.m_strObjName;
    m_strHeader = src.m_strHeader;
    m_nPort = src.m_nPort;
    SetData(src.m_pData, src.m_dwDataLen);
}

void CHttpRequest::SetInformation(UINT nTimeout, HWND hWnd, LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName,
                                  LPCSTR pszHeader)
{
    m_nTimeout = nTimeout;
    m_hWnd = hWnd;
    m_strVerb = pszVerb;
    m_strServer = pszServer;
    m_strObjName = pszObjName;
    m_strHeader = pszHeader;
}

void CHttpRequest::AddHeader(LPCSTR pszLine)
{
    // Trailing line breaks go first, because a blank line would end the headers: "A:1\r\n\r\n"
    // plus "B:2" becomes "A:1\r\nB:2", with no line break at the end.
    m_strHeader.TrimRight("\r\n");
    m_strHeader += "\r\n";
    m_strHeader += pszLine;
}

int CHttpRequest::SetData(const void* pData, unsigned long dwDataLen)
{
    // Empty input keeps the body already held; DeleteSendData is the call that removes it. pData
    // must not point into that body, which is freed before the copy.
    if (dwDataLen == 0 || pData == NULL) return 0;
    DeleteSendData();
    m_pData = new (std::nothrow) BYTE[dwDataLen];
    if (m_pData == NULL) return 0;
    memcpy(m_pData, pData, dwDataLen);
    m_dwDataLen = dwDataLen;
    return 1;
}

void CHttpRequest::DeleteSendData()
{
    if (m_dwDataLen == 0 && m_pData == NULL) return;
    // A login body carries the password: it does not outlive the request.
    if (m_pData) SecureZeroMemory(m_pData, m_dwDataLen);
    delete[] m_pData;
    m_pData = NULL;
    m_dwDataLen = 0;
}

int CHttpRequest::canSend(bool bAsync)
{
    if (m_strServer.IsEmpty() || m_strHeader.IsEmpty()) return FALSE;
    // The window is the only way an asynchronous result is delivered. The handle stays set after
    // the worker ends, so the object starts no second worker until an assignment clears it.
    if (bAsync && (m_hWnd == NULL || m_hThread != NULL)) return FALSE;
    return TRUE;
}

void CHttpRequest::WaitForThread()
{
}

int CHttpRequest::Request(int nNotify)
{
    if (!canSend(true)) return 0;
    CHttpJob* pJob = new (std::nothrow) CHttpJob;
    if (pJob == NULL) return 0;
    pJob->m_nNotify = nNotify ? 1 : 0;
    pJob->m_hWnd = m_hWnd;
    pJob->m_nTimeout = m_nTimeout;
    pJob->m_strHeader = m_strHeader;
    pJob->m_strObjName = m_strObjName;
    pJob->m_strServer = m_strServer;
    pJob->m_strVerb = m_strVerb;
    if (!pJob->SetData(m_pData, m_dwDataLen)) {
        delete pJob;
        return 0;
    }
    // Until the thread exists the job belongs to this method; afterwards the worker deletes it, so
    // pJob must not be touched.
    m_hThread = CreateThread(NULL, 0, HttpRequestThread, pJob, 0, NULL);
    if (m_hThread == NULL) {
        delete pJob;
        return 0;
    }
    return 1;
}

BYTE* CHttpRequest::Request(DWORD& dwSize, DWORD& dwError, int nNotify)
{
    dwSize = 0;
    dwError = 0;
    if (!canSend(false)) return NULL;
    // Only the low 16 bits of the port are used, so 65616 becomes 80.
    CHttpExchange exchange(m_strVerb, m_strServer, m_strObjName, m_strHeader, m_pData, m_dwDataLen, m_nTimeout,
                           (WORD)(m_nPort & 0xFFFF));
    if (nNotify) exchange.SetProgressWindow(m_hWnd);
    BYTE* pBuffer = NULL;
    if (!exchange.Run(&pBuffer, &dwSize, &dwError)) return NULL;
    return pBuffer;
}

BOOL CHttpRequest::TakeReply(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 || lParam == 0) return FALSE;
    return PostedReplies().Take(hWnd, lParam);
}

void CHttpRequest::FreeReplies(HWND hWnd)
{
    PostedReplies().FreeFor(hWnd);
}

void CHttpRequest::SetMaxReplyLength(DWORD dwBytes)
{
    InterlockedExchange(&s_nMaxReply, (LONG)dwBytes);
}

DWORD CHttpRequest::GetMaxReplyLength()
{
    // Exchanging 0 for 0 changes nothing and gives an atomic read.
    return (DWORD)InterlockedCompareExchange(&s_nMaxReply, 0, 0);
}
