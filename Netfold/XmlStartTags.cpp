/*
 * Lists a text's start tags in one pass, then pairs them one by one with the elements the caller
 * meets. Scan comes first, and MayHaveAttributes must then be called once per element in document
 * order, since each call moves m_nNext on. The tags are offsets into the caller's buffer, which
 * has to stay alive and unchanged until the last question. A mismatch clears m_bInStep, and the
 * answers stay true until the next Scan.
 */
#include "XmlStartTags.h"

#include <string.h>

namespace {

bool StartsWith(LPCSTR p, LPCSTR pEnd, LPCSTR pszPrefix)
{
    const size_t n = strlen(pszPrefix);
    return pEnd - p >= (ptrdiff_t)n && memcmp(p, pszPrefix, n) == 0;
}

bool EndsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

}  // namespace

// Markup characters and quotes are all below 0x41, so none is ever the
// trail byte of a double-byte character: a byte-wise scan cannot split one.
bool CXmlStartTags::Scan(LPCSTR pszText, int nLength)
{
    // A scan that fails midway leaves m_bInStep false, so the tags gathered so far are not used.
    m_tags.clear();
    m_nNext = 0;
    m_bInStep = false;
    m_pText = pszText;
    if (!pszText || nLength <= 0) return false;
    LPCSTR p = pszText;
    LPCSTR pEnd = pszText + nLength;
    for (;;) {
        p = static_cast<LPCSTR>(memchr(p, '<', (size_t)(pEnd - p)));
        if (!p) break;
        LPCSTR pClose = nullptr;
        // Comments and CDATA are tested before the plain "<!" they also begin with. They are
        // skipped whole, so a '<' inside them is not taken for a tag.
        if (StartsWith(p, pEnd, "<!--")) {
            pClose = FindBytesIn(p + 4, pEnd, "-->");
            if (!pClose) return false;
            p = pClose + 3;
        } else if (StartsWith(p, pEnd, "<![CDATA[")) {
            pClose = FindBytesIn(p + 9, pEnd, "]]>");
            if (!pClose) return false;
            p = pClose + 3;
        } else if (StartsWith(p, pEnd, "<?")) {
            pClose = FindBytesIn(p + 2, pEnd, "?>");
            if (!pClose) return false;
            p = pClose + 2;
        } else if (StartsWith(p, pEnd, "<!")) {
            // A document type or another declaration: not a text the DOM loads here.
            return false;
        } else if (StartsWith(p, pEnd, "</")) {
            pClose = static_cast<LPCSTR>(memchr(p, '>', (size_t)(pEnd - p)));
            if (!pClose) return false;
            p = pClose + 1;
        } else {
            Tag tag;
            LPCSTR pName = p + 1;
            LPCSTR q = pName;
            while (q < pEnd && !EndsName(*q)) ++q;
            if (q == pName || q >= pEnd) return false;
            // For "<a:b c='1'>" at offset 0, nName is 1, nNameLen is 3 and bEquals becomes true.
            tag.nName = (int)(pName - pszText);
            tag.nNameLen = (int)(q - pName);
            tag.bEquals = false;
            // To the tag's end; a quoted value may hold '>'.
            char quote = 0;
            for (; q < pEnd; ++q) {
                const char c = *q;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    tag.bEquals = true;
                } else if (c == '>') {
                    break;
                }
            }
            if (q >= pEnd) return false;
            m_tags.push_back(tag);
            p = q + 1;
        }
    }
    m_bInStep = !m_tags.empty();
    return m_bInStep;
}

bool CXmlStartTags::MayHaveAttributes(const CString& strName)
{
    if (!m_bInStep) return true;
    if (m_nNext >= m_tags.size()) {
        m_bInStep = false;
        return true;
    }
    const Tag& tag = m_tags[m_nNext++];
    // The base name is the qualified name after its prefix.
    LPCSTR pName = m_pText + tag.nName;
    int nLen = tag.nNameLen;
    LPCSTR pColon = static_cast<LPCSTR>(memchr(pName, ':', (size_t)nLen));
    if (pColon) {
        // For "a:b" the colon is at 1, so nLen drops from 3 to 1 and pName points at "b".
        nLen -= (int)(pColon + 1 - pName);
        pName = pColon + 1;
    }
    // The compare is exact, case included, unlike the name lookups in the tree.
    if (nLen != strName.GetLength() || memcmp(pName, (LPCSTR)strName, (size_t)nLen) != 0) {
        m_bInStep = false;
        return true;
    }
    return tag.bEquals;
}
