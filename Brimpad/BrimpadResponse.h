// The base of every portal reply: the fields that every reply carries, read
// from the reply's Body, and the helpers the reply classes share.
#pragma once
#include "BrimpadDefs.h"
#include "BrimpadDom.h"

class CBrimpadResponse {
public:
    CBrimpadResponse(int nTransactionID, int nKind);
    virtual ~CBrimpadResponse();
    CBrimpadResponse(const CBrimpadResponse&) = delete;
    CBrimpadResponse& operator=(const CBrimpadResponse&) = delete;

    // Reads the type's content from BpadBody.
    virtual BOOL ParseBody(IXMLDOMNode* pBpadBody) = 0;

    BOOL ParseBodyParts(IXMLDOMNode* pBody);
    BOOL ParseBpadHeader(IXMLDOMNode* pBpadHeader);
    CString GetSuccessText() const { return m_strSuccessText; }

    int m_nTransactionID;
    int m_nKind;
    double m_dVersion;
    int m_nSuccessCode;
    CString m_strSuccessText;
    CString m_strId;
    CString m_strServerDate;
    CString m_strAppId;
    CString m_strWidgetId;
};

// System code page to a new BSTR the caller frees; nLength -1 for a
// NUL-terminated text.
BSTR AnsiToBstr(LPCSTR pszText, int nLength);
// The "type" attribute of an image element as an IMAGE_STATE_ code, 0 for others.
int ParseImageState(IXMLDOMNode* pElement);
// "01" to "04" as 1 to 4, anything else 0.
int ParseContentType(LPCSTR pszText);
// TRUE only for exactly "Y".
BOOL IsYes(LPCSTR pszText);

// Deletes every item of an owned array and empties it.
template <class T>
void DeleteItems(CPtrArray& items)
{
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete static_cast<T*>(items[i]);
    items.RemoveAll();
}

// Appends an item made by new(std::nothrow); a failed allocation is dropped.
inline void AddItem(CPtrArray& items, void* pItem)
{
    if (pItem) items.Add(pItem);
}

// Absolute paths the reply classes start from.
#define BRIMPAD_PATH_BPADBODY L"/Brimpad/Body/BpadBody"
#define BRIMPAD_PATH_PACK BRIMPAD_PATH_BPADBODY L"/Pack"
#define BRIMPAD_PATH_IOD BRIMPAD_PATH_PACK L"/Channel/Iod"
#define BRIMPAD_PATH_CONTENT BRIMPAD_PATH_IOD L"/Content"

// The text of the first node at an absolute path; FALSE when there is none.
BOOL ReadSingleText(IXMLDOMNode* pFrom, LPCWSTR pwszPath, CString& out);
