// The platform's XML DOM loaded from text with every door to the outside
// shut: no document type, no external entity, no fetch, the document in its
// safe mode for untrusted data. Shared by the library's parser classes and
// the portal reply reader, which compiles this source too.
#pragma once
#include "Wcl.h"
#include "WclOwners.h"

#include <msxml2.h>

class CXmlDomLoader {
public:
    // The document of the text (system code page, nLength bytes, -1 up to
    // the first NUL), or FALSE when the text is empty, declares a document
    // type or is not well-formed. The declared encoding is ignored: the DOM
    // gets the text in UTF-16 and would refuse some Korean names for it.
    // COM must be usable on the calling thread.
    static BOOL Load(LPCSTR pszText, int nLength, CComPtr<IXMLDOMDocument>& doc);
};

// UTF-16 to the system code page. A text holding U+0000 (a character
// reference) ends there, like every other text of the suite.
CString WideToAnsi(LPCWSTR pwsz, int nLength = -1);

// Whether the DOM's text of a node holding just this value would be the
// value unchanged: the whitespace rules (trimming the ends, and whatever a
// DOM does with runs, tabs and line breaks inside) leave alone a value that
// has none of them. Reading a text node's value is much cheaper than asking
// for the text of its element.
bool TextKeptAsValue(LPCWSTR pwsz, UINT nLength);

// The node's value (a text, CDATA section or attribute) where
// TextKeptAsValue holds for it, which is then the node's text too; FALSE,
// with out untouched, when the caller must ask the DOM for the text.
bool KeptNodeValue(IXMLDOMNode* pNode, CBstr& out);
