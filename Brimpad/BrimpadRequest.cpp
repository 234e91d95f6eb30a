/*
 * Builds the XML request documents sent to the portal, one builder per message type. Each builder
 * escapes its arguments into a body fragment and passes it to Finish, which puts the common header
 * in front, checks that the result can be sent and returns it. An empty string is the one sign of
 * failure, whether a header field is missing, the body is empty or a character is not allowed.
 * Transaction numbers come from a generator shared by the whole process; a request object keeps
 * the number it draws.
 */
#include "BrimpadRequest.h"
#include "BrimpadSecret.h"

#include <string.h>

namespace {

// Leaves Brimpad and Body open: a body fragment opens BpadBody itself and ends with kBodyEnd,
// which closes all three. The order of the conversions must match the argument list in
// BuildHeader.
const char kHeaderFormat[] =
    "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><Brimpad><Header><TransactionID Version=\"1.0\">%d"
    "</TransactionID><MsgType>%s</MsgType></Header><Body><BpadHeader><Id>%s</Id><Ip>%s</Ip>"
    "<TerminalType>%s</TerminalType><ConnectionType>%s</ConnectionType><Version>%s</Version>"
    "<MacAddress>%s</MacAddress><AppId>%s</AppId><WidgetId>%s</WidgetId></BpadHeader>";

const char kBodyEnd[] = "</BpadBody></Body></Brimpad>";

// Lets the builders take NULL for a value: it ends up as an empty element or attribute.
LPCSTR Safe(LPCSTR psz)
{
    return psz ? psz : "";
}

// Writes the value with the characters XML reserves replaced by references.
// Trail bytes of the system's double-byte characters are never below 0x40,
// so a byte-wise scan cannot split a character.
CString Escape(LPCSTR pszValue, bool bAttribute)
{
    // Two passes: the first adds up the escaped length, the second writes exactly that many bytes.
    // Both switches must agree on every character, or the write runs past the buffer or leaves
    // part of it unset. For a<"b the length is 1+4+6+1 = 12 in an attribute and 1+4+1+1 = 7 in
    // text.
    LPCSTR p = Safe(pszValue);
    int nLen = 0;
    for (LPCSTR q = p; *q; ++q) {
        switch (*q) {
        case '&':
            nLen += 5;
            break;
        case '<':
        case '>':
            nLen += 4;
            break;
        case '"':
            nLen += bAttribute ? 6 : 1;
            break;
        default:
            nLen += 1;
            break;
        }
    }
    CString out;
    if (nLen == 0) return out;
    // Sized once, so a secret never lands in a block that is given back unwiped.
    LPSTR w = out.GetBufferSetLength(nLen);
    // The buffer did not get the requested size, so nothing may be written through w.
    if (out.GetLength() != nLen) return CString();
    for (LPCSTR q = p; *q; ++q) {
        LPCSTR rep = NULL;
        switch (*q) {
        case '&':
            rep = "&amp;";
            break;
        case '<':
            rep = "&lt;";
            break;
        case '>':
            rep = "&gt;";
            break;
        case '"':
            // A quote ends only an attribute value; in element text it stays as it is, counted as
            // 1 above.
            if (bAttribute) rep = "&quot;";
            break;
        default:
            break;
        }
        if (rep) {
            size_t n = strlen(rep);
            memcpy(w, rep, n);
            w += n;
        } else {
            *w++ = *q;
        }
    }
    return out;
}

CString EscapeText(LPCSTR psz)
{
    return Escape(psz, false);
}
CString EscapeAttr(LPCSTR psz)
{
    return Escape(psz, true);
}

// One allocation for the whole result (see Escape).
CString Join(const LPCSTR* parts, int nParts)
{
    // Every part must be a non-NULL, terminated string; an empty part adds nothing.
    int nLen = 0;
    for (int i = 0; i < nParts; ++i) nLen += (int)strlen(parts[i]);
    CString out;
    if (nLen == 0) return out;
    LPSTR w = out.GetBufferSetLength(nLen);
    if (out.GetLength() != nLen) return CString();
    for (int i = 0; i < nParts; ++i) {
        size_t n = strlen(parts[i]);
        memcpy(w, parts[i], n);
        w += n;
    }
    return out;
}

// Control characters other than tab and line ends cannot appear in an XML
// document even as references, and neither can broken double-byte sequences.
bool IsSendable(const CString& doc)
{
    LPCSTR p = doc;
    for (LPCSTR q = p; *q; ++q) {
        BYTE b = (BYTE)*q;
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
    }
    // With no output buffer the call only counts the UTF-16 units needed; it returns 0 for an
    // invalid sequence, and also for an empty document, which is thus refused.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, doc.GetLength(), NULL, 0) > 0;
}

// The process-wide generator: seeded once, from values that differ between
// processes, and stepped atomically so threads never share a draw.
volatile LONG g_transactionState = 0;

LONG NextState(LONG x)
{
    // xorshift32; never reaches 0 from a non-zero state.
    DWORD v = (DWORD)x;
    // The shifts work on an unsigned value so that the right shift brings in zeros, not copies of
    // the sign bit. From 1 the steps give 8193, 8193 and 270369.
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    return (LONG)v;
}

LONG SeedState()
{
    LARGE_INTEGER pc;
    QueryPerformanceCounter(&pc);
    DWORD seed = GetCurrentProcessId() * 2654435761u;
    seed ^= GetTickCount();
    seed ^= pc.LowPart * 40503u;
    seed ^= pc.HighPart;
    seed ^= (DWORD)(UINT_PTR)&pc;
    // Zero would stay zero through every step and also marks the state as not yet seeded, so it is
    // replaced.
    if (seed == 0) seed = 0x9E3779B9u;
    return (LONG)seed;
}

}  // namespace

// Steps the shared state without a lock: the new state is stored only if no other thread changed
// it since it was read, otherwise the loop starts again from the newer one. When several threads
// seed at once, one seed wins and the others continue from it.
int MakeTransactionID()
{
    for (;;) {
        LONG cur = g_transactionState;
        LONG base = cur != 0 ? cur : SeedState();
        LONG next = NextState(base);
        if (InterlockedCompareExchange(&g_transactionState, next, cur) == cur) {
            // Clearing the top bit keeps the number between 0 and 2147483647, so it can never be
            // the -1 that BuildHeader takes as "not drawn yet".
            return (int)((DWORD)next & 0x7FFFFFFF);
        }
    }
}

CBrimpadRequest::CBrimpadRequest(int nTransactionID, LPCSTR pszId, int nTerminalType, LPCSTR pszConnectionType,
                                 LPCSTR pszVersion, LPCSTR pszMacAddress, LPCSTR pszAppId, LPCSTR pszWidgetId,
                                 LPCSTR pszIp)
    : m_nTransactionID(nTransactionID),
      m_strId(pszId),
      m_nTerminalType(nTerminalType),
      m_strConnectionType(pszConnectionType),
      m_strVersion(pszVersion),
      m_strMacAddress(pszMacAddress),
      m_strAppId(pszAppId),
      m_strWidgetId(pszWidgetId),
      m_strIp(pszIp)
{
}

CBrimpadRequest::~CBrimpadRequest()
{
}

// Gives an empty text for a code outside the three known ones.
CString CBrimpadRequest::GetTerminalTypeText() const
{
    switch (m_nTerminalType) {
    case TERMINAL_TYPE_01:
        return CString("01");
    case TERMINAL_TYPE_02:
        return CString("02");
    case TERMINAL_TYPE_NAVIGATOR:
        return CString("NAVIGATOR");
    default:
        return CString();
    }
}

BOOL CBrimpadRequest::BuildHeader(CString& out, LPCSTR pszMsgType)
{
    out.Empty();
    // The drawn number is stored before the fields are checked, so it stays with the object even
    // when this call fails, and later requests from the same object repeat it.
    if (m_nTransactionID == -1) m_nTransactionID = MakeTransactionID();

    if (m_strId.IsEmpty() || m_strIp.IsEmpty() || m_nTerminalType == 0 || m_strConnectionType.IsEmpty() ||
        m_strVersion.IsEmpty() || m_strMacAddress.IsEmpty() || m_strAppId.IsEmpty() || m_strWidgetId.IsEmpty()) {
        return FALSE;
    }

    CString type = GetTerminalTypeText();
    // The escaped temporaries live until the end of this statement, which keeps their pointers
    // valid during the call. The casts are needed because a variadic call does not convert a
    // CString to a pointer.
    out.Format(kHeaderFormat, m_nTransactionID, (LPCSTR)EscapeText(pszMsgType), (LPCSTR)EscapeText(m_strId),
               (LPCSTR)EscapeText(m_strIp), (LPCSTR)type, (LPCSTR)EscapeText(m_strConnectionType),
               (LPCSTR)EscapeText(m_strVersion), (LPCSTR)EscapeText(m_strMacAddress), (LPCSTR)EscapeText(m_strAppId),
               (LPCSTR)EscapeText(m_strWidgetId));
    return TRUE;
}

CString CBrimpadRequest::Finish(LPCSTR pszMsgType, const CString& body)
{
    CString header;
    if (!BuildHeader(header, pszMsgType) || body.IsEmpty()) return CString();
    LPCSTR parts[] = {header, body};
    CString doc = Join(parts, 2);
    if (!IsSendable(doc)) {
        // The refused document may be a login request, so its password or cookie is wiped before
        // the memory is released.
        WipeString(doc);
        return CString();
    }
    return doc;
}

#ifndef NAVREL_WIDGET_LIBRARY
// A non-empty password takes precedence over the cookie, and with neither there is no request. The
// first parameter is ignored: the Id sent is the one given to the constructor.
CString CBrimpadRequest::BuildPullReqLogin(LPCSTR /*pszId*/, LPCSTR pszPassword, LPCSTR pszCookie)
{
    // The secret (password or cookie) goes through buffers sized once and
    // wiped here; only the returned request still holds it.
    CString secret;
    LPCSTR open = NULL;
    LPCSTR close = NULL;
    if (pszPassword && *pszPassword) {
        secret = EscapeText(pszPassword);
        open = "<BpadBody><Password>";
        close = "</Password>";
    } else if (pszCookie && *pszCookie) {
        secret = EscapeText(pszCookie);
        open = "<BpadBody><EncryptedCookie>";
        close = "</EncryptedCookie>";
    } else {
        return CString();
    }
    LPCSTR parts[] = {open, secret, close, kBodyEnd};
    CString body = Join(parts, 4);
    // Wiped only after Join has copied it into the body; the body in turn is wiped once Finish has
    // copied it into the document.
    WipeString(secret);
    CString doc = Finish("PULL_REQ_LOGIN", body);
    WipeString(body);
    return doc;
}
#endif

CString CBrimpadRequest::BuildPullReqXcm(LPCSTR pszUsageDate)
{
    CString body;
    body.Format("<BpadBody><UsageDate>%s</UsageDate>%s", (LPCSTR)EscapeText(pszUsageDate), kBodyEnd);
    return Finish("PULL_REQ_XCM", body);
}

CString CBrimpadRequest::BuildPullReqWeather(LPCSTR pszRegionCode, int nDateCount, LPCSTR pszDate)
{
    CString body;
    // The pack, channel and iod codes are fixed here; only the region, the date and its count
    // vary.
    body.Format(
        "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" code=\"00000\">"
        "<Content><RegionCode>%s</RegionCode><Date count=\"%d\">%s</Date></Content></Iod>"
        "</Channel></Pack>%s",
        (LPCSTR)EscapeText(pszRegionCode), nDateCount, (LPCSTR)EscapeText(pszDate), kBodyEnd);
    return Finish("PULL_REQ_WEATHER", body);
}

CString CBrimpadRequest::BuildPullReqNewListIod(LPCSTR pszPackId, LPCSTR pszChannelCode)
{
    CString body;
    // The ids stand inside quotes, so they need EscapeAttr: with EscapeText a quote in a value
    // would end the attribute early.
    body.Format("<BpadBody><Pack id=\"%s\"><Channel code=\"%s\"/></Pack>%s", (LPCSTR)EscapeAttr(pszPackId),
                (LPCSTR)EscapeAttr(pszChannelCode), kBodyEnd);
    return Finish("PULL_REQ_NEW_LIST_IOD", body);
}

CString CBrimpadRequest::BuildPullReqNewListContent(LPCSTR pszPackId, LPCSTR pszChannelCode, LPCSTR pszIodId,
                                                    LPCSTR pszIodCode, int nContentCount, int nPageNo,
                                                    LPCSTR pszTargetDate)
{
    CString body;
    // The count and page number are written as given, with no range check.
    body.Format(
        "<BpadBody><Pack id=\"%s\"><Channel code=\"%s\"><Iod id=\"%s\" code=\"%s\" "
        "contentCnt=\"%d\" pageNo=\"%d\" targetDate=\"%s\"/></Channel></Pack>%s",
        (LPCSTR)EscapeAttr(pszPackId), (LPCSTR)EscapeAttr(pszChannelCode), (LPCSTR)EscapeAttr(pszIodId),
        (LPCSTR)EscapeAttr(pszIodCode), nContentCount, nPageNo, (LPCSTR)EscapeAttr(pszTargetDate), kBodyEnd);
    return Finish("PULL_REQ_NEW_LIST_CONTENT", body);
}

CString CBrimpadRequest::BuildPullReqNewDetailContent(LPCSTR pszPackId, LPCSTR pszChannelCode, LPCSTR pszIodId,
                                                      LPCSTR pszIodCode, int nContentId)
{
    CString body;
    // The content id is padded with zeros to ten characters: 42 becomes 0000000042.
    body.Format(
        "<BpadBody><Pack id=\"%s\"><Channel code=\"%s\"><Iod id=\"%s\" code=\"%s\">"
        "<Content id=\"%010d\"/></Iod></Channel></Pack>%s",
        (LPCSTR)EscapeAttr(pszPackId), (LPCSTR)EscapeAttr(pszChannelCode), (LPCSTR)EscapeAttr(pszIodId),
        (LPCSTR)EscapeAttr(pszIodCode), nContentId, kBodyEnd);
    return Finish("PULL_REQ_NEW_DETAIL_CONTENT", body);
}
