#include "HttpExchange.h"
#include "HttpRequest.h"

#include <wininet.h>

#include "WclOwners.h"

#include <new>
#include <string.h>

namespace {

const DWORD READ_CHUNK = 1024;
const char BPAD_LENGTH_HEADER[] = "Bpad-Content-Length";

// One internet handle, closed when the scope ends, so handles close in the
// reverse order of opening on every path.
struct CInternetHandleTraits {
    static HINTERNET Empty() { return nullptr; }
    static bool IsEmpty(HINTERNET h) { return h == nullptr; }
    static void Close(HINTERNET h) { InternetCloseHandle(h); }
};
typedef CScopedResource<HINTERNET, CInternetHandleTraits> CInternetHandle;

}  // namespace

CHttpExchange::CHttpExchange(LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName, LPCSTR pszHeader, const BYTE* pData,
                             DWORD dwDataLen, UINT nTimeout, WORD wPort)
    : m_pszVerb(pszVerb),
      m_pszServer(pszServer),
      m_pszObjName(pszObjName),
      m_pszHeader(pszHeader),
      m_pData(pData),
      m_dwDataLen(dwDataLen),
      m_nTimeout(nTimeout),
      m_wPort(wPort),
      m_hProgressWnd(NULL)
{
}

BOOL CHttpExchange::ParseLengthText(LPCSTR pszText, DWORD* pdwLength)
{
    const char* p = pszText;
    while (*p == ' ' || *p == '\t') ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') {
        bNegative = (*p == '-');
        ++p;
    }
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (unsigned)(*p - '0');
        if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate, no wrap
        ++p;
    }
    if (bNegative && value != 0) return FALSE;
    *pdwLength = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)value;
    return TRUE;
}

BOOL CHttpExchange::QueryLength(void* hRequest, DWORD* pdwLength)
{
    DWORD dwLength = 0;
    DWORD dwSize = sizeof(dwLength);
    if (HttpQueryInfoA((HINTERNET)hRequest, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &dwLength, &dwSize,
                       NULL)) {
        *pdwLength = dwLength;
        return TRUE;
    }
    // One byte more than the length handed over, so the text always ends.
    char szCustom[121];
    memset(szCustom, 0, sizeof(szCustom));
    memcpy(szCustom, BPAD_LENGTH_HEADER, sizeof(BPAD_LENGTH_HEADER));
    dwSize = 120;
    if (!HttpQueryInfoA((HINTERNET)hRequest, HTTP_QUERY_CUSTOM, szCustom, &dwSize, NULL)) {
        return FALSE;
    }
    return ParseLengthText(szCustom, pdwLength);
}

void CHttpExchange::PostProgress(DWORD dwRead, DWORD dwLength)
{
    if (m_hProgressWnd) PostMessageA(m_hProgressWnd, WM_HTTP_PROGRESS, dwRead, dwLength);
}

BOOL CHttpExchange::Run(BYTE** ppBuffer, DWORD* pdwRead, DWORD* pdwError)
{
    *ppBuffer = NULL;
    *pdwRead = 0;
    *pdwError = 0;

    DWORD dwTimeout = m_nTimeout;
    InternetSetOptionA(NULL, INTERNET_OPTION_CONNECT_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    InternetSetOptionA(NULL, INTERNET_OPTION_SEND_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    InternetSetOptionA(NULL, INTERNET_OPTION_RECEIVE_TIMEOUT, &dwTimeout, sizeof(dwTimeout));

    CInternetHandle session(InternetOpenA("BRIM-WIDGET", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0));
    if (!session.IsValid()) {
        *pdwError = GetLastError();
        return FALSE;
    }
    CInternetHandle connection(
        InternetConnectA(session.Get(), m_pszServer, m_wPort, NULL, NULL, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection.IsValid()) {
        *pdwError = GetLastError();
        return FALSE;
    }
    // A redirect would carry the request (and a password in it) to whatever
    // server the reply names; a 3xx reply is an error here instead.
    CInternetHandle request(HttpOpenRequestA(connection.Get(), m_pszVerb, m_pszObjName, "HTTP/1.1", NULL, NULL,
                                             INTERNET_FLAG_NO_AUTO_REDIRECT, 0));
    if (!request.IsValid()) {
        *pdwError = GetLastError();
        return FALSE;
    }
    // Some platforms keep only the connect time-out of the process-wide
    // options; the request's own copy makes the send and receive ones hold.
    InternetSetOptionA(request.Get(), INTERNET_OPTION_SEND_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    InternetSetOptionA(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    if (!HttpSendRequestA(request.Get(), m_pszHeader, (DWORD)strlen(m_pszHeader), m_dwDataLen ? (LPVOID)m_pData : NULL,
                          m_dwDataLen)) {
        *pdwError = GetLastError();
        return FALSE;
    }

    DWORD dwStatus = 0;
    DWORD dwSize = sizeof(dwStatus);
    if (HttpQueryInfoA(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &dwSize, NULL) &&
        dwStatus >= 300) {
        *pdwError = dwStatus;
        return FALSE;
    }

    DWORD dwLength = 0;
    if (!QueryLength(request.Get(), &dwLength)) {
        *pdwError = HTTP_ERR_NO_LENGTH;
        return FALSE;
    }
    if (dwLength == 0) {
        *pdwError = HTTP_ERR_ZERO_LENGTH;
        return FALSE;
    }
    // The length comes from the server: one above the cap, or that cannot
    // be allocated, ends the exchange before anything is read.
    BYTE* pBuffer = NULL;
    if (dwLength <= CHttpRequest::GetMaxReplyLength() && dwLength != 0xFFFFFFFFu)
        pBuffer = new (std::nothrow) BYTE[dwLength + 1]();
    if (pBuffer == NULL) {
        *pdwError = ERROR_NOT_ENOUGH_MEMORY;
        return FALSE;
    }

    DWORD dwRead = 0;
    while (dwRead < dwLength) {
        DWORD dwWant = dwLength - dwRead;
        if (dwWant > READ_CHUNK) dwWant = READ_CHUNK;
        DWORD dwGot = 0;
        InternetReadFile(request.Get(), pBuffer + dwRead, dwWant, &dwGot);
        if (dwGot == 0) break;
        dwRead += dwGot;
        PostProgress(dwRead, dwLength);
    }
    PostProgress(dwRead, 0);

    *ppBuffer = pBuffer;
    *pdwRead = dwRead;
    return TRUE;
}
