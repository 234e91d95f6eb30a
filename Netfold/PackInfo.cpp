/*
 * Holds one pack's data and owns its IOD records; GetIodInfo copies fields out instead of lending
 * a record, since Reset deletes them all.
 */
#include "PackInfo.h"

CPackInfo::CPackInfo() : m_bSelect(FALSE)
{
}

CPackInfo::~CPackInfo()
{
    DeleteIods();
}

BOOL CPackInfo::IsSelect() const
{
    return m_bSelect;
}

CString CPackInfo::GetId() const
{
    return m_strId;
}

CString CPackInfo::GetTitle() const
{
    return m_strTitle;
}

int CPackInfo::GetIodCount() const
{
    return (int)m_iods.GetSize();
}

int CPackInfo::AddIod(CIodInfo* pIod)
{
    // A NULL record is skipped, and the returned count stays as it was.
    if (pIod) m_iods.Add(pIod);
    return (int)m_iods.GetSize();
}

int CPackInfo::GetIodInfo(int nIndex, int& nSelect, CString& strId, CString& strText) const
{
    const CIodInfo* pIod = static_cast<const CIodInfo*>(m_iods.GetAt(nIndex));
    if (!pIod) return 0;
    nSelect = pIod->m_nSelect;
    strId = pIod->m_strId;
    strText = pIod->m_strText;
    return 1;
}

void CPackInfo::Reset(BOOL bSelect, const CString& strId, const CString& strTitle)
{
    DeleteIods();
    m_bSelect = bSelect;
    m_strId = strId;
    m_strTitle = strTitle;
}

void CPackInfo::DeleteIods()
{
    // The array stores untyped pointers: without the cast the CString members would not be
    // destroyed, and RemoveAll alone only drops the pointers.
    for (INT_PTR i = 0; i < m_iods.GetSize(); ++i) delete static_cast<CIodInfo*>(m_iods.GetAt(i));
    m_iods.RemoveAll();
}
