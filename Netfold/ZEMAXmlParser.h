// Reader of the head/body request and reply documents: the message type,
// transaction id and result of the head, the widgets and packs of the body.
#pragma once
#include "PackInfo.h"
#include "XmlParserBase.h"

enum ZEMA_MSG_TYPE {
    ZEMA_MSG_UNKNOWN = 0,
    ZEMA_MSG_REQ_LOGIN = 1,
    ZEMA_MSG_REQ_PULL = 2,
    ZEMA_MSG_RES_LOGIN = 3,
    ZEMA_MSG_RES_PULL = 4,
};

// Kinds of network and device a login request would name; the request is
// not built by this library, so no kinds are told apart yet.
enum ZEMA_NET_TYPE { ZEMA_NET_UNKNOWN = 0 };
enum ZEMA_DEVICE_TYPE { ZEMA_DEVICE_UNKNOWN = 0 };

class NETFOLD_API CZEMAXmlParser : public CXmlParserBase {
public:
    CZEMAXmlParser();
    explicit CZEMAXmlParser(const CString& strVersion);
    explicit CZEMAXmlParser(LPCSTR pszVersion);
    CZEMAXmlParser(const CZEMAXmlParser& src);
    CZEMAXmlParser& operator=(const CZEMAXmlParser& src);
    ~CZEMAXmlParser() override;

    int Parse(CString& strText) override;
    CString GetXML() const override;

    // Each getter gives its "nothing found" value when there is no tree or
    // a step of its path is missing.
    ZEMA_MSG_TYPE GetMsgType() const;
    CString GetTrId() const;
    int GetResultCode() const;  // -1 when there is no result code
    CString GetResultText() const;
    int GetWidgetCount() const;
    int GetWidgetInfo(int nIndex, CString& strId, CString& strName, CString& strVersion) const;
    int GetPackCount() const;
    int GetPack(int nIndex, CPackInfo* pInfo) const;

    // Login requests are not built by this library: these build nothing and
    // return 0.
    int MakeLoginRequest(unsigned long dwTrId, CString& strText1, CString& strText2, CString& strText3,
                         CString& strText4, ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType);
    int MakeLoginRequest(unsigned long dwTrId, LPCSTR pszText1, LPCSTR pszText2, LPCSTR pszText3, LPCSTR pszText4,
                         ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType);
    int MakeLoginRequest(CString& strText1, CString& strText2);
    int MakeLoginRequest(LPCSTR pszText1, LPCSTR pszText2);

protected:
    void makeReqHead(unsigned long dwTrId, CString& strText1, CString& strText2, CString& strText3, CString& strText4,
                     ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType);
    void makeReqHead(unsigned long dwTrId, LPCSTR pszText1, LPCSTR pszText2, LPCSTR pszText3, LPCSTR pszText4,
                     ZEMA_NET_TYPE netType, ZEMA_DEVICE_TYPE deviceType);
    void makeReqHead(CString& strText1, CString& strText2);
    void makeReqHead(LPCSTR pszText1, LPCSTR pszText2);

private:
    const CXmlNode* FindInHead(LPCSTR pszName) const;
    const CXmlNode* FindFirstWidget() const;

    CString m_strVersion;  // kept for the documents' version; read by no member yet
};
