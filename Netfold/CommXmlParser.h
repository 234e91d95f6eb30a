// A general XML reader: text into a node tree and back.
#pragma once
#include "XmlParserBase.h"

class NETFOLD_API CCommXmlParser : public CXmlParserBase {
public:
    CCommXmlParser();
    CCommXmlParser(const CCommXmlParser& src);
    CCommXmlParser& operator=(const CCommXmlParser& src);
    ~CCommXmlParser() override;

    int Parse(CString& strText) override;
    CString GetXML() const override;
};
