// Common ground of the exported XML parser classes: one node tree, read once
// from text and written back out.
#pragma once
#include "XmlNode.h"

class CXmlParserBase {
public:
    CXmlParserBase();
    // A copy holds a tree of its own, never the source's.
    CXmlParserBase(const CXmlParserBase& src);
    CXmlParserBase& operator=(const CXmlParserBase& src);
    virtual ~CXmlParserBase();

    // 1 when the text was read into a new tree; 0 when a tree is already
    // held (a parser reads once in its life) or the text cannot be read.
    virtual int Parse(CString& strText);
    // The tree written out, one element a line; empty without a tree.
    virtual CString GetXML() const;

protected:
    CXmlNode* m_pRoot;  // owned; NULL until a text has been read
};
