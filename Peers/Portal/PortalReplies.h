// Canned replies of the stand-in portal, one per request MsgType, shaped like
// the real service's: a blank line, the document with its EUC-KR declaration,
// a blank line; Korean texts in CDATA sections.
#pragma once
#include <string>

#include "PortalMode.h"

class CPortalReplies {
public:
    // host: the Host header of the request, for the picture and stream links.
    // FALSE when the request names no MsgType this portal answers.
    static bool Build(const std::string& request, const std::string& host, const CPortalMode& mode, std::string* reply);
    // The text of the first element of that name, or "" when it has none.
    static std::string ElementText(const std::string& doc, const char* name);
    // The value of an attribute of the first element of that name.
    static std::string AttributeValue(const std::string& doc, const char* element, const char* attribute);
    // Pads the reply with a comment inside the document (or makes a plain
    // body) so that it is exactly size bytes.
    static void PadTo(std::string* reply, size_t size);
};
