/*
 * Answers questions about the widgets from one constant table, by row index, name or GUID text.
 * Index lookups go through GetRow, which turns a bad index into NULL; name lookups search the
 * table first, and their -1 for no match fails the same check. Callers then get an empty string,
 * FALSE or an untouched output.
 */
#include "WidgetSummarry.h"
#include "MbcsText.h"

namespace {

const char kVersion[] = "1.00.00.01";

// The row index is the widget index the launcher uses; names and GUID texts
// are the keys of the whole suite and keep their spelling.
const WIDGET_SUMMARY_ROW kRows[] = {
    {"액자위젯", "{70888FF4-09C8-475e-99C5-4E2DCA1CB153}", kVersion, 1641, FALSE, 100, 150},
    {"시계위젯", "{0CDCF144-A357-4442-8728-1CB861C0CAD3}", kVersion, 1621, FALSE, 450, 150},
    {"날씨위젯", "{0C672DE5-7945-4f5d-87B6-FEBD87ED7D12}", kVersion, 1601, TRUE, 650, 150},
    {"XCM위젯", "{1CF1FF6F-7875-4ba7-AA89-E7A25D5283C6}", kVersion, 1661, TRUE, 100, 550},
    {"검색위젯", "{8AA44462-477F-4388-961C-7B91B38EAC5A}", kVersion, 1681, FALSE, 500, 550},
    {"X-Media위젯", "{3BDEFFC9-8759-4c57-9A60-F6BB61D0A687}", kVersion, 1697, TRUE, 450, 300},
};
// Follows the table by itself when a row is added; the creator array of CWidgetFactory has its own
// count and must be changed along with it.
const int kRowCount = (int)(sizeof(kRows) / sizeof(kRows[0]));

}  // namespace

CWidgetSummarry::CWidgetSummarry()
{
}
CWidgetSummarry::~CWidgetSummarry()
{
}
CWidgetSummarry::CWidgetSummarry(const CWidgetSummarry&)
{
}
CWidgetSummarry& CWidgetSummarry::operator=(const CWidgetSummarry&)
{
    return *this;
}

int CWidgetSummarry::GetWidgetCount()
{
    return kRowCount;
}

const WIDGET_SUMMARY_ROW* CWidgetSummarry::GetRow(int nIndex)
{
    if (nIndex < 0 || nIndex >= kRowCount) return NULL;
    return &kRows[nIndex];
}

CString CWidgetSummarry::GetWidgetName(int nIndex)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(nIndex);
    return CString(pRow ? pRow->pszName : "");
}

CString CWidgetSummarry::GetWidgetID(int nIndex)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(nIndex);
    return CString(pRow ? pRow->pszID : "");
}

CString CWidgetSummarry::GetWidgetVersion(int nIndex)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(nIndex);
    return CString(pRow ? pRow->pszVersion : "");
}

BOOL CWidgetSummarry::GetWidgetLoginState(int nIndex)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(nIndex);
    return pRow ? pRow->bLoginState : FALSE;
}

// An unknown name gives index -1 and so FALSE, the same answer as for a widget that needs no
// login.
BOOL CWidgetSummarry::GetWidgetLoginState(CString strName)
{
    return GetWidgetLoginState(FindWidgetIndex(strName));
}

void CWidgetSummarry::GetWidgetImageResorceID(CString strName, int& nID)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(FindWidgetIndex(strName));
    if (pRow) nID = pRow->nImageResourceID;
}

// The first match wins. "XCM위젯" matches the fourth row and gives 3, the slot where the factory
// holds CConnStatusWidget::Create.
int CWidgetSummarry::FindWidgetIndex(CString strName)
{
    for (int i = 0; i < kRowCount; ++i) {
        if (MbcsCompareNoCase(strName, kRows[i].pszName) == 0) return i;
    }
    return -1;
}

int CWidgetSummarry::FindWidgetIndexByID(CString strID)
{
    // The GUID texts mix upper and lower case, as in "475e", so a key written either way has to
    // match.
    for (int i = 0; i < kRowCount; ++i) {
        if (MbcsCompareNoCase(strID, kRows[i].pszID) == 0) return i;
    }
    return -1;
}

BOOL CWidgetSummarry::GetWidgetPosition(CString strName, int& x, int& y)
{
    const WIDGET_SUMMARY_ROW* pRow = GetRow(FindWidgetIndex(strName));
    if (!pRow) return FALSE;
    x = pRow->nDefaultX;
    y = pRow->nDefaultY;
    return TRUE;
}
