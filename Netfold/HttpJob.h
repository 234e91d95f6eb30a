// The job record of one asynchronous request: everything the worker thread
// needs, owned by the worker alone once the thread runs. Not exported.
#pragma once
#include "NetfoldDefs.h"

class CHttpJob {
public:
    CHttpJob();
    CHttpJob(const CHttpJob& src);
    ~CHttpJob();
    CHttpJob& operator=(const CHttpJob&) = delete;

    // Replaces the body with a copy of the bytes; no body for length 0.
    // FALSE when the copy could not be allocated (the body is then empty).
    BOOL SetData(const void* pData, DWORD dwDataLen);

    HWND m_hWnd;
    int m_nNotify;
    CString m_strVerb;
    CString m_strServer;
    CString m_strObjName;
    CString m_strHeader;
    UINT m_nTimeout;
    BYTE* m_pData;
    DWORD m_dwDataLen;

private:
    void FreeData();
};
