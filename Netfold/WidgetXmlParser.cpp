#include "WidgetXmlParser.h"

CWidgetXmlParser::CWidgetXmlParser()
{
}

CWidgetXmlParser::CWidgetXmlParser(const CWidgetXmlParser& src) : CXmlParserBase(src)
{
}

CWidgetXmlParser& CWidgetXmlParser::operator=(const CWidgetXmlParser& src)
{
    CXmlParserBase::operator=(src);
    return *this;
}

CWidgetXmlParser::~CWidgetXmlParser()
{
}

// The base's reading and writing, given entry points of this class's own so
// that users of the library never reach the unexported base.
int CWidgetXmlParser::Parse(CString& strText)
{
    return CXmlParserBase::Parse(strText);
}

CString CWidgetXmlParser::GetXML() const
{
    return CXmlParserBase::GetXML();
}
