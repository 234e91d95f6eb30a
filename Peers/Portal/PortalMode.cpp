/*
 * Turns the text of a control request into the settings that shape later answers. Parse first
 * resets the object to the constructor's defaults, then splits the text into pairs, decodes each
 * value and stores it in the field its key selects. A bad value makes the result false but does
 * not stop the loop, so the other pairs still apply.
 */
#include "PortalMode.h"

#include <stdlib.h>

namespace {

bool ToInt(const std::string& s, int* out)
{
    // Empty text is refused here because strtol would stop at its terminator and pass the test
    // below. "12x" fails that test, and out keeps its earlier value.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    *out = (int)v;
    return true;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form encoding, so a test can send any byte in a value.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits
            // after it is kept as it stands.
            out += (char)(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

CPortalMode::CPortalMode()
    : m_nStatus(200),
      m_eLength(LENGTH_CONTENT),
      m_nCut(-1),
      m_nDelayMs(0),
      m_nSize(0),
      m_bDrop(false),
      m_strLocation("http://127.0.0.1:8080/widget/xmlhandler/PullMainFlow-Start"),
      m_nSuccessCode(100),
      m_strSuccessText("성공"),
      m_strProdCd("0Q12"),
      m_strProdName("NAVREL 정액 요금제")
{
}

bool CPortalMode::Parse(const std::string& text)
{
    *this = CPortalMode();
    bool ok = true;
    size_t pos = 0;
    // The last round sets pos to size + 1, which ends the loop; a CR LF pair yields an empty piece
    // that is skipped.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("&\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(pos, end - pos);
        pos = end + 1;
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string key = pair.substr(0, eq);
        // Decoding comes after the split, so %26 in a value becomes an ampersand without starting
        // a new pair.
        std::string value = eq == std::string::npos ? std::string() : Unescape(pair.substr(eq + 1));
        if (key == "status") {
            // ToInt stands first so that it still runs when an earlier pair has already failed.
            ok = ToInt(value, &m_nStatus) && ok;
        } else if (key == "length") {
            if (value == "content")
                m_eLength = LENGTH_CONTENT;
            else if (value == "bpad")
                m_eLength = LENGTH_BPAD;
            else if (value == "both")
                m_eLength = LENGTH_BOTH;
            else if (value == "none")
                m_eLength = LENGTH_NONE;
            else if (value == "zero")
                m_eLength = LENGTH_ZERO;
            else
                ok = false;
        } else if (key == "lengthtext") {
            m_strLengthText = value;
        } else if (key == "cut") {
            ok = ToInt(value, &m_nCut) && ok;
        } else if (key == "delay") {
            ok = ToInt(value, &m_nDelayMs) && ok;
        } else if (key == "size") {
            ok = ToInt(value, &m_nSize) && ok;
        } else if (key == "drop") {
            // Anything but "0" turns dropping on, even a key with no value.
            m_bDrop = value != "0";
        } else if (key == "location") {
            m_strLocation = value;
        } else if (key == "code") {
            ok = ToInt(value, &m_nSuccessCode) && ok;
        } else if (key == "text") {
            m_strSuccessText = value;
        } else if (key == "prodcd") {
            m_strProdCd = value;
        } else if (key == "prodname") {
            m_strProdName = value;
        }
    }
    return ok;
}
