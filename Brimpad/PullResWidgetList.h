// The widgets the portal offers.
#pragma once
#include "PullImageItem.h"

// Owns the icon images it points to, which is why copying is disabled: two copies would delete the
// same images. The response below owns the widgets themselves in the same way.
class CPullWidgetItem {
public:
    CPullWidgetItem() {}
    ~CPullWidgetItem();
    CPullWidgetItem(const CPullWidgetItem&) = delete;
    CPullWidgetItem& operator=(const CPullWidgetItem&) = delete;

    CString m_strId;
    CString m_strModule;
    CString m_strName;
    CString m_strVersion;
    CString m_strReadMe;
    CPtrArray m_arrIcon;  // CPullImageItem
};

class CPullResWidgetList : public CBrimpadResponse {
public:
    explicit CPullResWidgetList(int nTransactionID);
    ~CPullResWidgetList() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CPtrArray m_arrItems;  // CPullWidgetItem
};
