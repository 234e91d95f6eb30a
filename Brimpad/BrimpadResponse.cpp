/*
 * Splits a reply's Body into its header and content and holds the converters the reply classes
 * share. ParseBodyParts hands BpadHeader to the base class's own reader and BpadBody to the
 * virtual ParseBody, so each derived class supplies just its content. The free functions turn
 * codes and flags into numbers and fetch single texts by path.
 */
#include "BrimpadResponse.h"

#include <string.h>

CBrimpadResponse::CBrimpadResponse(int nTransactionID, int nKind)
    : m_nTransactionID(nTransactionID), m_nKind(nKind), m_dVersion(1.0), m_nSuccessCode(0)
{
}

CBrimpadResponse::~CBrimpadResponse()
{
}

// Parts are handled in document order, so ParseBody can rely on header fields only if BpadHeader
// came first. The result is TRUE in every case; a FALSE from either reader is not passed on.
BOOL CBrimpadResponse::ParseBodyParts(IXMLDOMNode* pBody)
{
    CBrimpadNodeList children;
    if (!CBrimpadNode(pBody).Children(children)) return TRUE;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"BpadHeader")) {
            ParseBpadHeader(child.Get());
        } else if (child.NameIs(L"BpadBody")) {
            ParseBody(child.Get());
        }
    }
    return TRUE;
}

// An element that is absent leaves its field as it was, so the version stays 1.0 from the
// constructor; a repeated element overwrites the earlier one.
BOOL CBrimpadResponse::ParseBpadHeader(IXMLDOMNode* pBpadHeader)
{
    CBrimpadNodeList children;
    if (!CBrimpadNode(pBpadHeader).Children(children)) return FALSE;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"Version")) {
            m_dVersion = child.TextDouble();
        } else if (child.NameIs(L"Id")) {
            m_strId = child.Text();
        } else if (child.NameIs(L"SuccessCode")) {
            m_nSuccessCode = child.TextInt();
        } else if (child.NameIs(L"SuccessText")) {
            m_strSuccessText = child.Text();
        } else if (child.NameIs(L"ServerDate")) {
            m_strServerDate = child.Text();
        } else if (child.NameIs(L"AppId")) {
            m_strAppId = child.Text();
        } else if (child.NameIs(L"WidgetId")) {
            m_strWidgetId = child.Text();
        }
    }
    return TRUE;
}

// Converts in two passes, first measuring, then filling. An empty text gives an empty BSTR, while
// NULL means failure.
BSTR AnsiToBstr(LPCSTR pszText, int nLength)
{
    if (!pszText) pszText = "";
    if (nLength < 0) nLength = (int)strlen(pszText);
    int n = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, pszText, nLength, NULL, 0) : 0;
    if (nLength > 0 && n <= 0) return NULL;
    // SysAllocStringLen reserves one character beyond n, which makes b[n] valid for the
    // terminator.
    BSTR b = SysAllocStringLen(NULL, (UINT)n);
    if (!b) return NULL;
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, pszText, nLength, b, n);
    b[n] = L'\0';
    return b;
}

// A missing attribute and an unknown value both give 0; the comparison is case-sensitive.
int ParseImageState(IXMLDOMNode* pElement)
{
    CString type;
    if (!CBrimpadNode(pElement).Attribute(L"type", type)) return 0;
    if (type == "Normal") return IMAGE_STATE_NORMAL;
    if (type == "Disable") return IMAGE_STATE_DISABLE;
    if (type == "Focus") return IMAGE_STATE_FOCUS;
    if (type == "Select") return IMAGE_STATE_SELECT;
    return 0;
}

int ParseContentType(LPCSTR pszText)
{
    if (!pszText) return 0;
    static const char* const kCodes[] = {"01", "02", "03", "04"};
    // The index is one below the code: "03" matches at i = 2 and returns 3, while "3" without the
    // zero returns 0.
    for (int i = 0; i < 4; ++i) {
        if (strcmp(pszText, kCodes[i]) == 0) return i + 1;
    }
    return 0;
}

BOOL IsYes(LPCSTR pszText)
{
    return pszText && strcmp(pszText, "Y") == 0;
}

// TRUE means the node exists, even if its text is empty; on FALSE, out is left untouched.
BOOL ReadSingleText(IXMLDOMNode* pFrom, LPCWSTR pwszPath, CString& out)
{
    CBrimpadNode node = CBrimpadNode(pFrom).SelectSingle(pwszPath);
    if (node.IsNull()) return FALSE;
    out = node.Text();
    return TRUE;
}
