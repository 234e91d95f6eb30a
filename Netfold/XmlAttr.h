// One attribute of an element in the parser classes' node tree.
#pragma once
#include "NetfoldDefs.h"

class CXmlAttr {
public:
    CXmlAttr() {}
    CXmlAttr(const CString& strName, const CString& strValue) : m_strName(strName), m_strValue(strValue) {}

    // The full name, namespace prefix included.
    CString m_strName;
    CString m_strValue;
};
