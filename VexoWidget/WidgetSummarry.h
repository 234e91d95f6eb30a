// The fixed table of the library's six widgets: name, GUID text, version,
// the launcher's button image, whether a logged-in user is needed and the
// default position. Names compare without case (MbcsCompareNoCase), row by
// row from index 0.
#pragma once
#include "VexoWidgetDefs.h"

struct WIDGET_SUMMARY_ROW {
    const char* pszName;
    const char* pszID;
    const char* pszVersion;
    int nImageResourceID;
    BOOL bLoginState;
    int nDefaultX;
    int nDefaultY;
};

class VEXO_API CWidgetSummarry {
public:
    CWidgetSummarry(const CWidgetSummarry&);
    CWidgetSummarry& operator=(const CWidgetSummarry&);

    static int GetWidgetCount();
    static CString GetWidgetName(int nIndex);
    static CString GetWidgetID(int nIndex);
    static CString GetWidgetVersion(int nIndex);
    static BOOL GetWidgetLoginState(int nIndex);
    static BOOL GetWidgetLoginState(CString strName);
    // id is left alone when no row has the name.
    static void GetWidgetImageResorceID(CString strName, int& nID);
    static int FindWidgetIndex(CString strName);
    // FALSE, x and y untouched, when no row has the name.
    static BOOL GetWidgetPosition(CString strName, int& x, int& y);
    // The index of the row with that GUID text, or -1.
    static int FindWidgetIndexByID(CString strID);
    // The row, or NULL outside 0 to 5.
    static const WIDGET_SUMMARY_ROW* GetRow(int nIndex);

private:
    CWidgetSummarry();
    virtual ~CWidgetSummarry();
};
