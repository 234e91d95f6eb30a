/*
 * Parses the main pack: its own texts go into the response, and each Channel node becomes a heap
 * record filled by ReadChannel. The records keep document order and live until the response is
 * destroyed. Unknown elements are ignored, so absent ones leave the constructor's zeros and empty
 * texts in place.
 */
#include "PullResMainPack.h"

#include <new>

// The zeros matter beyond tidiness: ReadChannel passes the current values as fallbacks when it
// reads attributes.
CPullChannelItem::CPullChannelItem()
    : m_nChannelCode(0), m_nIodId(0), m_nIodCode(0), m_nLastContentId(0), m_nDefaultIodCode(0), m_nDefaultIod(0)
{
}

CPullResMainPack::CPullResMainPack(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_MAIN_PACK)
{
}

CPullResMainPack::~CPullResMainPack()
{
    DeleteItems<CPullChannelItem>(m_arrChannels);
}

void CPullResMainPack::ReadChannel(const CBrimpadNode& channel, CPullChannelItem& item)
{
    item.m_nChannelCode = channel.AttributeInt(L"code", item.m_nChannelCode);
    CBrimpadNodeList children;
    // The caller adds the record even after this early return, so a channel without children keeps
    // just its code.
    if (!channel.Children(children)) return;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"Iod")) {
            // Several IODs share one record; the last one stays.
            item.m_nIodId = c.AttributeInt(L"id", item.m_nIodId);
            // The fallback is whatever an earlier Iod left: id 5, code 7 followed by id 9 without
            // a code ends as id 9, code 7.
            item.m_nIodCode = c.AttributeInt(L"code", item.m_nIodCode);
            CBrimpadNodeList fields;
            c.Children(fields);
            for (long j = 0; j < fields.Count(); ++j) {
                CBrimpadNode f = fields.Item(j);
                if (f.NameIs(L"IodTitle"))
                    item.m_strIodTitle = f.Text();
                else if (f.NameIs(L"IodType"))
                    item.m_strIodType = f.Text();
                else if (f.NameIs(L"IodExplain"))
                    item.m_strIodExplain = f.Text();
            }
        } else if (c.NameIs(L"LastContentId")) {
            // This and the default IOD fields are siblings of the Iod nodes, not children of them.
            item.m_nLastContentId = c.TextInt();
        } else if (c.NameIs(L"DefaultIod")) {
            item.m_nDefaultIod = c.TextInt();
        } else if (c.NameIs(L"DefaultIodCode")) {
            item.m_nDefaultIodCode = c.TextInt();
        } else if (c.NameIs(L"ChannelType")) {
            item.m_strChannelType = c.Text();
        }
    }
}

BOOL CPullResMainPack::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode pack = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_PACK);
    if (pack.IsNull()) return FALSE;
    CBrimpadNodeList children;
    pack.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"PackName")) {
            m_strPackName = c.Text();
        } else if (c.NameIs(L"PackExplain")) {
            m_strPackExplain = c.Text();
        } else if (c.NameIs(L"DownloadUrl")) {
            m_strDownloadUrl = c.Text();
        } else if (c.NameIs(L"ImagePath")) {
            m_strImagePath = c.Text();
        } else if (c.NameIs(L"Channel")) {
            CPullChannelItem* pItem = new (std::nothrow) CPullChannelItem;
            // Without memory this channel is left out, while the rest of the pack is still read.
            if (!pItem) continue;
            ReadChannel(c, *pItem);
            m_arrChannels.Add(pItem);
        }
    }
    return TRUE;
}
