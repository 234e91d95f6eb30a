/*
 * Reads the first IOD's title and its Content entry for the detail replies. ParseBody takes the
 * ids and the common fields itself and passes the other children of Content to the derived class
 * through ReadContentChild. The flag given to the constructor decides whether the adult mark is
 * read here.
 */
#include "PullContentDetail.h"

CPullContentDetail::CPullContentDetail(int nTransactionID, int nKind, BOOL bReadsAdult)
    : CBrimpadResponse(nTransactionID, nKind),
      m_bAdult(FALSE),
      m_nContentId(0),
      m_nPrevId(0),
      m_nNextId(0),
      m_nContentType(0),
      m_bReadsAdult(bReadsAdult)
{
}

BOOL CPullContentDetail::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode iod = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_IOD);
    // No IOD fails the parse; an IOD without Content still succeeds, with the ids left at 0 on a
    // fresh object.
    if (iod.IsNull()) return FALSE;
    CBrimpadNodeList children;
    iod.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"IodTitle")) {
            m_strIodTitle = child.Text();
        } else if (child.NameIs(L"Content")) {
            m_nContentId = child.AttributeInt(L"id", m_nContentId);
            m_nPrevId = child.AttributeInt(L"prev", m_nPrevId);
            m_nNextId = child.AttributeInt(L"next", m_nNextId);
            CBrimpadNodeList fields;
            child.Children(fields);
            for (long j = 0; j < fields.Count(); ++j) {
                CBrimpadNode f = fields.Item(j);
                // With m_bReadsAdult FALSE, an AdultYn element falls through to ReadContentChild
                // like any other child, and m_bAdult stays FALSE.
                if (f.NameIs(L"ContentType"))
                    m_nContentType = ParseContentType(f.Text());
                else if (m_bReadsAdult && f.NameIs(L"AdultYn"))
                    m_bAdult = IsYes(f.Text());
                else
                    ReadContentChild(f);
            }
        }
    }
    return TRUE;
}
