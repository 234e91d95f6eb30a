// The main pack with one record per channel.
#pragma once
#include "BrimpadResponse.h"

// Flattens a channel and its IOD into one record, so there is room for a single IOD per channel.
// The response below keeps the pack's own texts beside the records, which it owns and deletes in
// its destructor.
class CPullChannelItem {
public:
    CPullChannelItem();

    int m_nChannelCode;
    int m_nIodId;
    int m_nIodCode;
    int m_nLastContentId;
    int m_nDefaultIodCode;
    int m_nDefaultIod;
    CString m_strIodTitle;
    CString m_strIodType;
    CString m_strIodExplain;
    CString m_strChannelType;
};

class CPullResMainPack : public CBrimpadResponse {
public:
    explicit CPullResMainPack(int nTransactionID);
    ~CPullResMainPack() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString m_strPackName;
    CString m_strPackExplain;
    CString m_strDownloadUrl;
    CString m_strImagePath;
    CPtrArray m_arrChannels;  // CPullChannelItem

private:
    static void ReadChannel(const CBrimpadNode& channel, CPullChannelItem& item);
};
