/*
 * Parses weather into a two-level structure, dates holding region records, and answers lookups on
 * it. ParseBody creates the dates and lets each read its own regions; the getters go by index and
 * FindDay by date text and region code. Returned records stay owned by the response.
 */
#include "PullResWeather.h"

#include <mbstring.h>
#include <new>

CPullResWeather::CPullResWeather(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_WEATHER)
{
}

CPullResWeather::~CPullResWeather()
{
    DeleteItems<CPullWeatherDate>(m_arrDates);
}

BOOL CPullResWeather::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList dates;
    // The two literals join at compile time, which works only while the path macro is a wide
    // string literal.
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_CONTENT L"/date", dates)) return FALSE;
    for (long i = 0; i < dates.Count(); ++i) {
        CPullWeatherDate* pDate = new (std::nothrow) CPullWeatherDate;
        if (!pDate) continue;
        pDate->Read(dates.Item(i));
        m_arrDates.Add(pDate);
    }
    return TRUE;
}

// The one bounds check behind the index getters, which turn its NULL into an empty text.
CPullWeatherDate* CPullResWeather::DateAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_arrDates.GetSize()) return NULL;
    return static_cast<CPullWeatherDate*>(m_arrDates[nIndex]);
}

CString CPullResWeather::GetDate(int nIndex) const
{
    CPullWeatherDate* pDate = DateAt(nIndex);
    return pDate ? pDate->m_strId : CString();
}

CString CPullResWeather::GetWeekday(int nIndex) const
{
    CPullWeatherDate* pDate = DateAt(nIndex);
    return pDate ? pDate->m_strWeekday : CString();
}

CPullWeatherDay* CPullResWeather::FindDay(const CString& strDate, int nCode) const
{
    for (int i = 0; i < (int)m_arrDates.GetSize(); ++i) {
        CPullWeatherDate* pDate = DateAt(i);
        // Compared character by character in the system code page: a trail
        // byte that looks like a letter is not folded.
        if (!pDate ||
            _mbsicmp((const unsigned char*)(LPCSTR)pDate->m_strId, (const unsigned char*)(LPCSTR)strDate) != 0) {
            continue;
        }
        // A date without the region does not end the search; a later date with the same id is
        // tried too.
        for (INT_PTR j = 0; j < pDate->m_arrDays.GetSize(); ++j) {
            CPullWeatherDay* pDay = static_cast<CPullWeatherDay*>(pDate->m_arrDays[j]);
            if (pDay && pDay->m_nCode == nCode) return pDay;
        }
    }
    return NULL;
}

CPullWeatherDay* CPullResWeather::FindDayByDate(int nYear, int nMonth, int nDay, int nCode) const
{
    CString date;
    // Zero padding yields eight digits to match the ids: 2011, 3, 5 becomes "20110305".
    date.Format("%04d%02d%02d", nYear, nMonth, nDay);
    return FindDay(date, nCode);
}
