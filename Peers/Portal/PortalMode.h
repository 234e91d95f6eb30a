// How the stand-in portal answers, chosen by a test: a status, which length
// header to send (and its text), a body cut short, a delay, a dropped
// connection, the SuccessCode and a few reply values. The mode stays until
// the next control request replaces it.
#pragma once
#include <string>

class CPortalMode {
public:
    enum LengthKind { LENGTH_CONTENT, LENGTH_BPAD, LENGTH_BOTH, LENGTH_NONE, LENGTH_ZERO };

    CPortalMode();
    // "key=value&key=value" (or one pair a line); unknown keys are ignored.
    // An empty text gives the normal mode. FALSE when a key has a bad value.
    bool Parse(const std::string& text);

    int m_nStatus;                 // status=200
    LengthKind m_eLength;          // length=content|bpad|both|none|zero
    std::string m_strLengthText;   // lengthtext=...: the length header's text as sent
    int m_nCut;                    // cut=N: send N body bytes, then close; -1 sends all
    int m_nDelayMs;                // delay=ms before the reply
    int m_nSize;                   // size=N: pad (or make) the body to N bytes; 0 keeps it
    bool m_bDrop;                  // drop=1: close without a reply
    std::string m_strLocation;     // location=URL sent with a 3xx status
    int m_nSuccessCode;            // code=100
    std::string m_strSuccessText;  // text=...
    std::string m_strProdCd;       // prodcd=...: rate-plan code of the usage reply
    std::string m_strProdName;     // prodname=...
};
