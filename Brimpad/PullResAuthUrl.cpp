/*
 * Takes the address from the first Content's Url; without that element the parse fails and
 * m_strUrl stays unchanged.
 */
#include "PullResAuthUrl.h"

BOOL CPullResAuthUrl::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode url = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_CONTENT L"/Url");
    if (url.IsNull()) return FALSE;
    m_strUrl = url.Text();
    return TRUE;
}
