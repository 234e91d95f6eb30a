/*
 * Builds the portal's canned XML replies, finding request values by plain text search instead of
 * an XML parser. Build reads the message type, lets the matching body function write its part, and
 * wraps that in an envelope shared by all types. Values echoed from the request pass through Safe,
 * while display texts go into CDATA sections. PadTo is a separate step on a finished reply, for a
 * caller that needs an exact size.
 */
#include "PortalReplies.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

// Echoed values come from the request; one that could change the reply's
// structure is not echoed.
std::string Safe(const std::string& v)
{
    // The whole value is dropped, not just the offending character: 12<3 comes back as an empty
    // string.
    return v.find_first_of("<>\"") == std::string::npos ? v : std::string();
}

std::string Cdata(const std::string& v)
{
    return "<![CDATA[" + v + "]]>";
}

// The attribute has the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not accept it in this position on a definition.
std::string Format(const char* fmt, ...) __attribute__((format(ms_printf, 1, 2)));
std::string Format(const char* fmt, ...)
{
    char buf[4096];
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf returns the length it needed, not what it wrote. A 5000-character result is cut to
    // the 4095 that fit beside the terminator.
    if ((size_t)n >= sizeof(buf)) n = sizeof(buf) - 1;
    return std::string(buf, n);
}

std::string DateText(int daysFromToday, const char* fmt, const char** weekday)
{
    static const char* const kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};
    // Days are counted as 86400 seconds from now and then read as local time, so 1 means this time
    // tomorrow.
    time_t t = time(nullptr) + (time_t)daysFromToday * 86400;
    struct tm* tm = localtime(&t);
    if (!tm) return std::string();
    char buf[32];
    strftime(buf, sizeof(buf), fmt, tm);
    // tm_wday counts from Sunday as 0, which is the order of the table. The pointer refers to a
    // static string, so it stays valid after the return; if localtime fails, the caller's value is
    // left alone.
    if (weekday) *weekday = kWeekdays[tm->tm_wday % 7];
    return buf;
}

std::string WeatherBody()
{
    static const char* const kRegions[16] = {"서울", "인천", "수원", "춘천", "강릉", "청주", "대전", "전주",
                                             "광주", "목포", "대구", "안동", "부산", "울산", "제주", "백령도"};
    static const char* const kIndex[4] = {"빨래하기 좋은 날입니다.", "우산을 준비하세요.", "자외선이 강합니다.",
                                          "외출하기 좋은 날입니다."};
    std::string s =
        "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" "
        "code=\"00000\"><Content>";
    // Four days from today, each with all 16 regions, make 64 region entries.
    for (int d = 0; d < 4; ++d) {
        const char* weekday = "";
        std::string id = DateText(d, "%Y%m%d", &weekday);
        s += "<date id=\"" + id + "\"><weekday>" + Cdata(weekday) + "</weekday>";
        for (int r = 0; r < 16; ++r) {
            // The values vary by region and day but are the same on every run. Region index 8 on
            // day 1 gives low = 1 - 2 + 1 = 0 and high = 0 + 8 + 2 = 10, sent as "0/10". Lows run
            // from -2 to 7, so negative temperatures occur too.
            int low = (r % 7) - 2 + d;
            int high = low + 8 + (r % 3);
            s += Format("<region><code>%d</code><desc>", r + 1);
            s += Cdata(kRegions[r]);
            s += "</desc><temperature>" + Cdata(Format("%d/%d", low, high));
            // The remainder is 0 to 11, so the icon code stays within 1 to 12. Index 15 on day 3
            // gives 1 + 18 % 12 = 7.
            s += Format("</temperature><iconcode>%d</iconcode><lifeindex>", 1 + (r + d) % 12);
            s += Cdata(kIndex[(r + d) % 4]) + "</lifeindex></region>";
        }
        s += "</date>";
    }
    s += "</Content></Iod></Channel></Pack></BpadBody>";
    return s;
}

std::string XcmBody(const std::string& request, const CPortalMode& mode)
{
    std::string s =
        "<BpadBody><Pack id=\"00000\"><Channel code=\"00\"><Iod id=\"00000\" "
        "code=\"00000\"><Content>";
    s += "<UsageDate>" + Safe(CPortalReplies::ElementText(request, "UsageDate")) + "</UsageDate>";
    s += "<BasicPacketVol>512000</BasicPacketVol><BasicPacketRate>10000</BasicPacketRate>"
         "<PacketTotalVol>204800</PacketTotalVol><PacketTotalUsed>204800</PacketTotalUsed>"
         "<PacketTotalRate>3500</PacketTotalRate><ContTotalUsed>1024</ContTotalUsed>"
         "<ContTotalRate>500</ContTotalRate>";
    // The name goes into CDATA so that it may hold markup characters; the code below is plain
    // element text and therefore passes through Safe.
    s += "<ProdName>" + Cdata(mode.m_strProdName) + "</ProdName>";
    s += "<ProdCd>" + Safe(mode.m_strProdCd) + "</ProdCd>";
    s += "</Content></Iod></Channel></Pack></BpadBody>";
    return s;
}

std::string IodListBody(const std::string& request)
{
    std::string pack = Safe(CPortalReplies::AttributeValue(request, "Pack", "id"));
    std::string channel = Safe(CPortalReplies::AttributeValue(request, "Channel", "code"));
    static const char* const kTitles[3] = {"노컷연예뉴스", "노컷TV", "특집방송"};
    std::string s = "<BpadBody><Pack id=\"" + pack + "\"><Channel code=\"" + channel + "\">";
    for (int i = 0; i < 3; ++i) {
        // The three entries get the ids 70001 to 70003 with the codes 1 to 3.
        s += Format("<Iod id=\"7000%d\" code=\"%d\"><IodTitle>", i + 1, i + 1);
        s += Cdata(kTitles[i]) + "</IodTitle><IodType>VOD</IodType><IodExplain>";
        s += Cdata(std::string(kTitles[i]) + " 다시보기") + "</IodExplain></Iod>";
    }
    s += "</Channel></Pack></BpadBody>";
    return s;
}

std::string ContentElement(int id, bool detail, const std::string& host)
{
    // The id is padded to ten digits, so 101 is sent as 0000000101.
    std::string s = Format("<Content id=\"%010d\"", id);
    if (detail) {
        // The links follow the list of 101 to 103: 101 has only a next, 102 has both and 103 has
        // only a prev. Changing the range in ContentListBody means changing these bounds.
        if (id > 101) s += Format(" prev=\"%010d\"", id - 1);
        if (id < 103) s += Format(" next=\"%010d\"", id + 1);
    }
    s += "><AdultYn>N</AdultYn><ContentType>01</ContentType>";
    s += "<Title>" + Cdata(Format("오늘의 소식 %d", id)) + "</Title>";
    s += "<Contents>" + Cdata(Format("소식 %d의 자세한 내용입니다.", id)) + "</Contents>";
    // The host comes from the caller, so the picture and stream addresses lead wherever that text
    // points.
    s += Format("<DownPath>http://%s/image/c%d.bmp</DownPath>", host.c_str(), id);
    s += "<UpdateDate>20061123</UpdateDate>";
    s += Format("<Url>http://%s/stream/c%d.wmv</Url>", host.c_str(), id);
    if (detail) s += "<FileSize>1048576</FileSize>";
    s += "<RunningTime>00:03:20</RunningTime></Content>";
    return s;
}

std::string ContentListBody(const std::string& request, const std::string& host)
{
    std::string pack = Safe(CPortalReplies::AttributeValue(request, "Pack", "id"));
    std::string channel = Safe(CPortalReplies::AttributeValue(request, "Channel", "code"));
    std::string iod = Safe(CPortalReplies::AttributeValue(request, "Iod", "id"));
    std::string code = Safe(CPortalReplies::AttributeValue(request, "Iod", "code"));
    std::string s = "<BpadBody><Pack id=\"" + pack + "\"><Channel code=\"" + channel + "\">";
    // startNo, endNo and totalCnt describe the three items of the loop below and must change with
    // it.
    s += "<Iod id=\"" + iod + "\" code=\"" + code + "\" startNo=\"1\" endNo=\"3\" totalCnt=\"3\">";
    for (int id = 101; id <= 103; ++id) s += ContentElement(id, false, host);
    s += "</Iod></Channel></Pack></BpadBody>";
    return s;
}

std::string DetailBody(const std::string& request, const std::string& host)
{
    std::string pack = Safe(CPortalReplies::AttributeValue(request, "Pack", "id"));
    std::string channel = Safe(CPortalReplies::AttributeValue(request, "Channel", "code"));
    std::string iod = Safe(CPortalReplies::AttributeValue(request, "Iod", "id"));
    std::string code = Safe(CPortalReplies::AttributeValue(request, "Iod", "code"));
    // atoi reads in decimal despite leading zeros, so "0000000102" gives 102. A missing attribute
    // arrives as empty text and gives 0.
    int id = atoi(CPortalReplies::AttributeValue(request, "Content", "id").c_str());
    std::string s = "<BpadBody><Pack id=\"" + pack + "\"><Channel code=\"" + channel + "\">";
    s += "<Iod id=\"" + iod + "\" code=\"" + code + "\"><IodTitle>" + Cdata("노컷연예뉴스") + "</IodTitle>";
    s += ContentElement(id, true, host);
    s += "</Iod></Channel></Pack></BpadBody>";
    return s;
}

}  // namespace

std::string CPortalReplies::ElementText(const std::string& doc, const char* name)
{
    std::string open = std::string("<") + name;
    size_t pos = 0;
    while ((pos = doc.find(open, pos)) != std::string::npos) {
        size_t after = pos + open.size();
        // The character after the name must end it, so a search for Id passes over <IdList> and
        // goes on behind it.
        if (after < doc.size() && (doc[after] == '>' || doc[after] == ' ')) {
            size_t start = doc.find('>', after);
            // A tag closed in itself, such as <Id />, has no text and gives an empty result.
            if (start == std::string::npos || doc[start - 1] == '/') return std::string();
            // The first closing tag ends the text, so an element nested in one of the same name
            // would cut it short. The text is returned raw, with entities not decoded.
            size_t end = doc.find(std::string("</") + name + ">", start);
            if (end == std::string::npos) return std::string();
            return doc.substr(start + 1, end - start - 1);
        }
        pos = after;
    }
    return std::string();
}

std::string CPortalReplies::AttributeValue(const std::string& doc, const char* element, const char* attribute)
{
    // The trailing space keeps Content from matching <ContentType>. Only the first such element
    // with a space after its name is looked at.
    std::string open = std::string("<") + element + " ";
    size_t pos = doc.find(open);
    if (pos == std::string::npos) return std::string();
    size_t close = doc.find('>', pos);
    // The search is confined to this one tag, so an attribute missing here is not picked up from a
    // later element.
    std::string tag = doc.substr(pos, close == std::string::npos ? std::string::npos : close - pos);
    // The leading space makes the name match from its start: id does not match inside an attribute
    // called xid. Only double-quoted values are found.
    std::string key = std::string(" ") + attribute + "=\"";
    size_t at = tag.find(key);
    if (at == std::string::npos) return std::string();
    size_t start = at + key.size();
    size_t end = tag.find('"', start);
    if (end == std::string::npos) return std::string();
    return tag.substr(start, end - start);
}

void CPortalReplies::PadTo(std::string* reply, size_t size)
{
    if (reply->size() == size) return;
    size_t tag = reply->rfind("</Brimpad>");
    // The 7 is the length of the comment marks, four characters before and three after. Growing
    // 1000 bytes to 1500 takes 493 filler characters plus those 7, placed inside the root element
    // so the document stays well formed.
    if (tag != std::string::npos && reply->size() + 7 <= size) {
        reply->insert(tag, "<!--" + std::string(size - reply->size() - 7, 'x') + "-->");
        return;
    }
    // A smaller size, a gap under 7 bytes or a missing root end tag gives up the document for
    // plain filler. Size 28 gives A to Z and then AB.
    reply->clear();
    for (size_t i = 0; i < size; ++i) reply->push_back((char)('A' + i % 26));
}

bool CPortalReplies::Build(const std::string& request, const std::string& host, const CPortalMode& mode,
                           std::string* reply)
{
    std::string msgType = ElementText(request, "MsgType");
    std::string resType;
    std::string body;
    if (msgType == "PULL_REQ_LOGIN") {
        resType = "PULL_RES_LOGIN";
        body = "<BpadBody></BpadBody>";
    } else if (msgType == "PULL_REQ_XCM") {
        resType = "PULL_RES_XCM";
        body = XcmBody(request, mode);
    } else if (msgType == "PULL_REQ_WEATHER") {
        resType = "PULL_RES_WEATHER";
        body = WeatherBody();
    } else if (msgType == "PULL_REQ_NEW_LIST_IOD") {
        resType = "PULL_RES_NEW_LIST_IOD";
        body = IodListBody(request);
    } else if (msgType == "PULL_REQ_NEW_LIST_CONTENT") {
        resType = "PULL_RES_NEW_LIST_CONTENT";
        body = ContentListBody(request, host);
    } else if (msgType == "PULL_REQ_NEW_DETAIL_CONTENT") {
        resType = "PULL_RES_NEW_DETAIL_CONTENT";
        body = DetailBody(request, host);
    } else {
        // An unknown or missing message type returns before the reply is touched, so the caller's
        // string is unchanged.
        return false;
    }
    std::string transaction = Safe(ElementText(request, "TransactionID"));
    // This covers both a request without an id and one whose id Safe has emptied.
    if (transaction.empty()) transaction = "0";

    std::string& s = *reply;
    // The assignment discards whatever the caller's string held; the later pieces are appended to
    // it.
    s = "\r\n\r\n<?xml version=\"1.0\" encoding=\"EUC-KR\"?>\r\n<Brimpad>";
    s += "<Header><TransactionID Version=\"1.0\">" + transaction + "</TransactionID>";
    s += "<MsgType>" + resType + "</MsgType></Header>\r\n";
    s += "<Body><BpadHeader><Version>1.0</Version>";
    s += "<Id>" + Safe(ElementText(request, "Id")) + "</Id>";
    s += Format("<SuccessCode>%d</SuccessCode>", mode.m_nSuccessCode);
    s += "<SuccessText>" + Cdata(mode.m_strSuccessText) + "</SuccessText>";
    s += "<ServerDate>" + DateText(0, "%Y%m%d%H%M%S", nullptr) + "</ServerDate>";
    s += "<AppId>" + Safe(ElementText(request, "AppId")) + "</AppId>";
    s += "<WidgetId>" + Safe(ElementText(request, "WidgetId")) + "</WidgetId></BpadHeader>\r\n";
    s += body;
    s += "</Body></Brimpad>\r\n\r\n";
    return true;
}
