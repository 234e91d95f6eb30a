#include "CommXmlParser.h"

CCommXmlParser::CCommXmlParser()
{
}

CCommXmlParser::CCommXmlParser(const CCommXmlParser& src) : CXmlParserBase(src)
{
}

CCommXmlParser& CCommXmlParser::operator=(const CCommXmlParser& src)
{
    CXmlParserBase::operator=(src);
    return *this;
}

CCommXmlParser::~CCommXmlParser()
{
}

// The base's reading and writing, given entry points of this class's own so
// that users of the library never reach the unexported base.
int CCommXmlParser::Parse(CString& strText)
{
    return CXmlParserBase::Parse(strText);
}

CString CCommXmlParser::GetXML() const
{
    return CXmlParserBase::GetXML();
}
