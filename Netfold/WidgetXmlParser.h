// The widget library's XML reader: text into a node tree and back.
#pragma once
#include "XmlParserBase.h"

class NETFOLD_API CWidgetXmlParser : public CXmlParserBase {
public:
    CWidgetXmlParser();
    CWidgetXmlParser(const CWidgetXmlParser& src);
    CWidgetXmlParser& operator=(const CWidgetXmlParser& src);
    ~CWidgetXmlParser() override;

    int Parse(CString& strText) override;
    CString GetXML() const override;
};
