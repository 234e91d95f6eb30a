// One HTTP exchange over WinInet, run on the caller's thread or on a worker
// thread that posts the reply to a window.
//
// The launcher and the widget library write m_hWnd, m_strServer and
// m_strObjName directly, so the order and width of the fields below are part
// of the library's interface: ten 32-bit fields, no base class, no virtuals.
#pragma once
#include "NetfoldDefs.h"

// Posted once per asynchronous request. Success: wParam = bytes read (never
// 0), lParam = the reply (new[], NUL-terminated, deleted by the receiver).
// Failure: wParam = 0, lParam = the error code. Any program can post this
// message too: a receiver asks TakeReply before it reads or frees lParam.
#define WM_HTTP_COMPLETE (WM_APP + 1)
// Posted only when a request asks for it: bytes read so far and the announced
// length after each chunk, then the total and 0.
#define WM_HTTP_PROGRESS (WM_APP + 2)

// Error codes besides platform last-error codes and HTTP statuses of 300 up.
#define HTTP_ERR_ZERO_LENGTH ((DWORD)-2)
#define HTTP_ERR_NO_LENGTH ((DWORD)-3)

class NETFOLD_API CHttpRequest {
public:
    CHttpRequest();
    CHttpRequest(UINT nTimeout, HWND hWnd, LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName, LPCSTR pszHeader,
                 const void* pData, unsigned long dwDataLen);
    CHttpRequest(const CHttpRequest& src);
    const CHttpRequest& operator=(const CHttpRequest& src);
    ~CHttpRequest();

    void SetTimeout(UINT nTimeout) { m_nTimeout = nTimeout; }
    void SetServer(LPCSTR pszServer) { m_strServer = pszServer; }
    void SetVerb(LPCSTR pszVerb) { m_strVerb = pszVerb; }
    void SetObjName(LPCSTR pszObjName) { m_strObjName = pszObjName; }
    void SetHeader(LPCSTR pszHeader) { m_strHeader = pszHeader; }
    void SetWindowHandle(HWND hWnd) { m_hWnd = hWnd; }
    void SetPort(int nPort) { m_nPort = nPort; }

    void SetInformation(UINT nTimeout, HWND hWnd, LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName,
                        LPCSTR pszHeader);
    void AddHeader(LPCSTR pszLine);
    int SetData(const void* pData, unsigned long dwDataLen);
    void DeleteSendData();

    // Asynchronous: 1 when the worker was started, else 0.
    int Request(int nNotify);
    // Synchronous: the reply (delete[] it) or NULL with dwError set.
    BYTE* Request(DWORD& dwSize, DWORD& dwError, int nNotify);

    // TRUE when wParam and lParam are a reply this library posted to hWnd
    // and nobody took yet: the caller owns the buffer from then on. FALSE
    // for a forged or repeated message, whose lParam must not be touched.
    static BOOL TakeReply(HWND hWnd, WPARAM wParam, LPARAM lParam);
    // Frees the replies posted to hWnd that it never took; for its end.
    static void FreeReplies(HWND hWnd);

    // The largest reply length accepted: a reply announcing more fails with
    // ERROR_NOT_ENOUGH_MEMORY before anything is allocated. 16 MiB unless set.
    // Below it every complete reply is read. (Under Wine the XML parser
    // then refuses a document holding one node, text or comment, longer
    // than 10,000,000 bytes: that is the parser's limit, not this one.)
    static void SetMaxReplyLength(DWORD dwBytes);
    static DWORD GetMaxReplyLength();

protected:
    int canSend(bool bAsync);
    void WaitForThread();

public:
    HANDLE m_hThread;
    UINT m_nTimeout;
    HWND m_hWnd;
    CString m_strVerb;
    CString m_strServer;
    CString m_strObjName;
    CString m_strHeader;
    BYTE* m_pData;
    DWORD m_dwDataLen;
    int m_nPort;

private:
    void CopyFrom(const CHttpRequest& src);
};
