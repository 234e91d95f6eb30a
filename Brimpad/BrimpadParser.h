// Reads a portal reply into its typed reply object.
//
// The object initialises COM on the calling thread for as long as it lives:
// create it around one reading and keep it until the reply object it handed
// out has been deleted.
#pragma once
#include "BrimpadResponse.h"
#include "WclOwners.h"

class CBrimpadParser {
public:
    CBrimpadParser();
    ~CBrimpadParser();
    CBrimpadParser(const CBrimpadParser&) = delete;
    CBrimpadParser& operator=(const CBrimpadParser&) = delete;

    // NULL when the text is not a readable reply or names an unknown type.
    // The caller deletes the result.
    CBrimpadResponse* ParseReply(LPCSTR pszReply, BOOL bShowText);
    CBrimpadResponse* LoadReply(LPCSTR pszText);
    CBrimpadResponse* ParseDocument(IXMLDOMElement* pRoot);
    CBrimpadResponse* ParseHeader(IXMLDOMNode* pHeader);
    static CBrimpadResponse* CreateResponse(LPCWSTR pwszTransactionID, LPCWSTR pwszMsgType);
    void DispatchBody(IXMLDOMNode* pBody, CBrimpadResponse* pResponse);

private:
    void ShowText(const CString& text);
    // pszText, nLength: the text the document was loaded from, which spares
    // the walk of the whole tree where it proves how many Header and Body
    // elements there are; NULL walks.
    CBrimpadResponse* ParseDocument(IXMLDOMElement* pRoot, LPCSTR pszText, int nLength);

    // COM is uninitialised only when this object's initialisation counted.
    CComApartment m_apartment;
};
