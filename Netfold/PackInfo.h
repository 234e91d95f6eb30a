// One pack of a widget, as CZEMAXmlParser::GetPack fills it.
#pragma once
#include "NetfoldDefs.h"
#include "IodInfo.h"

class NETFOLD_API CPackInfo {
public:
    CPackInfo();
    // Deletes every IOD record it holds.
    ~CPackInfo();
    CPackInfo(const CPackInfo&) = delete;
    CPackInfo& operator=(const CPackInfo&) = delete;

    BOOL IsSelect() const;
    CString GetId() const;
    CString GetTitle() const;
    int GetIodCount() const;
    // Takes over a record made with new; the number of records after it.
    int AddIod(CIodInfo* pIod);
    // 1 with the record at that position copied out; 0, outputs untouched,
    // when there is none.
    int GetIodInfo(int nIndex, int& nSelect, CString& strId, CString& strText) const;

private:
    friend class CZEMAXmlParser;
    // Refills the record for another pack; the old IOD records go.
    void Reset(BOOL bSelect, const CString& strId, const CString& strTitle);
    void DeleteIods();

    BOOL m_bSelect;
    CString m_strId;
    CString m_strTitle;
    CPtrArray m_iods;  // CIodInfo*, owned
};
