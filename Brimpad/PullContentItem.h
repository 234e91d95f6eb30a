// One content entry of a content list.
#pragma once
#include "BrimpadResponse.h"

class CPullContentItem {
public:
    CPullContentItem();
    virtual ~CPullContentItem();

    // Reads the id attribute and the children of a Content element; url and
    // running time only where the list carries them.
    void Read(const CBrimpadNode& content, BOOL bWithUrl);

    int m_nId;
    BOOL m_bAdult;
    int m_nContentType;
    CString m_strTitle;
    CString m_strContents;
    CString m_strDownPath;
    CString m_strUpdateDate;
    CString m_strUrl;
    CString m_strRunningTime;
};
