// Which elements of a text can carry attributes, read from the text itself.
//
// The DOM's elements come in document order one per start tag of the text
// (no document type is read, so no entity makes an element), and a start tag
// without '=' has no attribute. Asking the DOM for an element's attribute
// map costs about as much as reading its name and text, and nearly every
// element of the texts read here has none. Internal to the library.
#pragma once
#include "Wcl.h"

#include <vector>

class CXmlStartTags {
public:
    CXmlStartTags() : m_pText(nullptr), m_nNext(0), m_bInStep(false) {}

    // Lists the start tags of the text (system code page, nLength bytes);
    // FALSE, and no hints, when the text is not laid out as a document the
    // DOM would load.
    bool Scan(LPCSTR pszText, int nLength);

    // For the next element in document order, whose base name is strName:
    // false only where its start tag shows it has no attribute. Once an
    // element does not match its tag, every later answer is true.
    bool MayHaveAttributes(const CString& strName);

    // Whether every element asked about matched its tag and every tag was
    // asked about; only then did the answers hold.
    bool AllMatched() const { return m_bInStep && m_nNext == m_tags.size(); }

private:
    struct Tag {
        int nName;      // offset of the qualified name
        int nNameLen;
        bool bEquals;   // an '=' between the name and the tag's end
    };

    LPCSTR m_pText;
    std::vector<Tag> m_tags;
    size_t m_nNext;
    bool m_bInStep;
};
