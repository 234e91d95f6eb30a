/*
 * Takes the certified number and name from the body's direct children, and passes the number to
 * WipeString in the destructor, before the member itself is destroyed.
 */
#include "PullResSetCertificate.h"
#include "BrimpadSecret.h"

CPullResSetCertificate::~CPullResSetCertificate()
{
    WipeString(m_strJuminNo);
}

BOOL CPullResSetCertificate::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList children;
    if (!CBrimpadNode(pBpadBody).Children(children)) return FALSE;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"JuminNo"))
            m_strJuminNo = c.Text();
        else if (c.NameIs(L"Name"))
            m_strName = c.Text();
    }
    return TRUE;
}
