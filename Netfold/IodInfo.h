// One IOD entry of a pack, as the head/body reader collects it.
#pragma once
#include "NetfoldDefs.h"

class CIodInfo {
public:
    CIodInfo() : m_nSelect(0) {}
    CIodInfo(int nSelect, const CString& strId, const CString& strText)
        : m_nSelect(nSelect), m_strId(strId), m_strText(strText)
    {
    }

    int m_nSelect;
    CString m_strId;
    CString m_strText;
};
