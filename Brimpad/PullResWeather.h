// The weather of some dates for some regions.
#pragma once
#include "PullWeatherDate.h"

class CPullResWeather : public CBrimpadResponse {
public:
    explicit CPullResWeather(int nTransactionID);
    ~CPullResWeather() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString GetDate(int nIndex) const;
    CString GetWeekday(int nIndex) const;
    // The first day of the region code on the date (compared without regard to case).
    CPullWeatherDay* FindDay(const CString& strDate, int nCode) const;
    CPullWeatherDay* FindDayByDate(int nYear, int nMonth, int nDay, int nCode) const;

    CPtrArray m_arrDates;  // CPullWeatherDate

private:
    CPullWeatherDate* DateAt(int nIndex) const;
};
