// Reads XML text with the platform's DOM parser into the parser classes'
// node tree. Internal to the library.
#pragma once
#include "XmlNode.h"

class CXmlDomReader {
public:
    // A text whose elements nest deeper than this many levels is not read,
    // which keeps every walk over a tree well within the stack.
    static const int kMaxDepth = 200;

    // The tree of the text's document element, or NULL when the text cannot
    // be loaded. Texts that declare a document type are refused, and nothing
    // outside the text is ever fetched.
    static CXmlNode* Load(const CString& strText);
};
