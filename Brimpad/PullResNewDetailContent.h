// One content entry of the catalogue in full, as the media widget shows it.
#pragma once
#include "PullContentDetail.h"

// Stores the details of one content entry as plain texts, filled through the ReadContentChild
// override. The getters return CString objects by value, so a caller's result stays valid after
// the response is gone; absent elements leave empty texts.
class CPullResNewDetailContent : public CPullContentDetail {
public:
    explicit CPullResNewDetailContent(int nTransactionID);

    CString GetDownPath() const { return m_strDownPath; }
    CString GetTitle() const { return m_strTitle; }
    CString GetContents() const { return m_strContents; }
    CString GetUrl() const { return m_strUrl; }
    CString GetFileSize() const { return m_strFileSize; }
    CString GetRunningTime() const { return m_strRunningTime; }

    CString m_strDownPath;
    CString m_strTitle;
    CString m_strContents;
    CString m_strUrl;
    CString m_strFileSize;
    CString m_strRunningTime;

protected:
    void ReadContentChild(const CBrimpadNode& child) override;
};
