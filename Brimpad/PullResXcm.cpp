/*
 * Fills the usage figures of a rate plan from the children of one content node. Three texts are
 * matched by name directly; the numbers go through a table that pairs element names with members.
 */
#include "PullResXcm.h"

CPullResXcm::CPullResXcm(int nTransactionID)
    : CBrimpadResponse(nTransactionID, PULL_KIND_XCM),
      m_nBasicPacketVol(0),
      m_nBasicPacketRate(0),
      m_nPacketTotalVol(0),
      m_nPacketTotalUsed(0),
      m_nPacketTotalRate(0),
      m_nContTotalUsed(0),
      m_nContTotalRate(0)
{
}

BOOL CPullResXcm::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode content = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_CONTENT);
    if (content.IsNull()) return FALSE;
    struct IntField {
        LPCWSTR pwszName;
        int* pnValue;
    };
    // Built on each call because it holds addresses of this object's members. A new number needs a
    // row here and a zero in the constructor; the loop takes its length from the table.
    const IntField ints[] = {
        {L"BasicPacketVol", &m_nBasicPacketVol},   {L"BasicPacketRate", &m_nBasicPacketRate},
        {L"PacketTotalVol", &m_nPacketTotalVol},   {L"PacketTotalUsed", &m_nPacketTotalUsed},
        {L"PacketTotalRate", &m_nPacketTotalRate}, {L"ContTotalUsed", &m_nContTotalUsed},
        {L"ContTotalRate", &m_nContTotalRate},
    };
    CBrimpadNodeList children;
    content.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"UsageDate")) {
            m_strUsageDate = c.Text();
        } else if (c.NameIs(L"ProdName")) {
            m_strProdName = c.Text();
        } else if (c.NameIs(L"ProdCd")) {
            m_strProdCd = c.Text();
        } else {
            for (size_t k = 0; k < sizeof(ints) / sizeof(ints[0]); ++k) {
                if (c.NameIs(ints[k].pwszName)) {
                    *ints[k].pnValue = c.TextInt();
                    // Names in the table are distinct, so the search can stop; PacketTotalUsed,
                    // for example, ends it at k = 3.
                    break;
                }
            }
        }
    }
    return TRUE;
}
