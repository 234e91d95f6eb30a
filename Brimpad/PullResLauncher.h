// The launcher's list of applications.
#pragma once
#include "PullImageItem.h"

// Keeps the parsed launcher list: the response holds item pointers, and each item holds four
// arrays of image pointers. CPtrArray does not delete what it points to, so items cannot be
// copied; two copies would share the same images.
class CPullLauncherItem {
public:
    // A new item counts as type 0, other, with location -1.
    CPullLauncherItem() : m_nLocation(-1), m_nType(0) {}
    ~CPullLauncherItem();
    CPullLauncherItem(const CPullLauncherItem&) = delete;
    CPullLauncherItem& operator=(const CPullLauncherItem&) = delete;

    void Read(const CBrimpadNode& app);

    int m_nLocation;
    int m_nType;  // 1 App, 2 Widget, 3 CB, 4 URL, 5 Reg, 0 other
    CString m_strId;
    CString m_strName;
    CString m_strPath;
    CString m_strParameter;
    CString m_strDownloadUrl;
    CString m_strBGImage;
    CString m_strDescription;
    CPtrArray m_arrLauncherIcon;  // CPullImageItem, each of the four
    CPtrArray m_arrCenterImage;
    CPtrArray m_arrBarIcon;
    CPtrArray m_arrUserIcon;
};

class CPullResLauncher : public CBrimpadResponse {
public:
    explicit CPullResLauncher(int nTransactionID);
    ~CPullResLauncher() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    BOOL m_bBanner;
    CPtrArray m_arrItems;  // CPullLauncherItem
};
