#include "PullWeatherDate.h"

#include <new>
#include <stdlib.h>

CPullWeatherDay::CPullWeatherDay() : m_nCode(-1), m_nIconCode(-1), m_dTemperature1(0.0), m_dTemperature2(0.0)
{
}

void CPullWeatherDay::Read(const CBrimpadNode& firstChild)
{
    for (CBrimpadNode c = firstChild; !c.IsNull(); c = c.NextSibling()) {
        if (c.NameIs(L"code")) {
            m_nCode = c.TextInt();
        } else if (c.NameIs(L"iconcode")) {
            m_nIconCode = c.TextInt();
        } else if (c.NameIs(L"desc")) {
            m_strDesc = c.Text();
        } else if (c.NameIs(L"lifeindex")) {
            m_strLifeIndex = c.Text();
        } else if (c.NameIs(L"temperature")) {
            // "low/high", or a single value. No number runs past the slash,
            // so each is read where it starts.
            CString text = c.Text();
            LPCSTR psz = text;
            m_dTemperature1 = strtod(psz, NULL);
            LPCSTR pszSlash = strchr(psz, '/');
            if (pszSlash) m_dTemperature2 = strtod(pszSlash + 1, NULL);
        }
    }
}

CPullWeatherDate::~CPullWeatherDate()
{
    DeleteItems<CPullWeatherDay>(m_arrDays);
}

void CPullWeatherDate::Read(const CBrimpadNode& date)
{
    date.Attribute(L"id", m_strId);
    CBrimpadNode c;
    if (!date.FirstChild(c)) return;
    for (; !c.IsNull(); c = c.NextSibling()) {
        if (c.NameIs(L"weekday")) {
            m_strWeekday = c.Text();
            continue;
        }
        // Every other node stands for one region; one whose children cannot
        // be had is skipped.
        CBrimpadNode first;
        if (!c.FirstChild(first)) continue;
        CPullWeatherDay* pDay = new (std::nothrow) CPullWeatherDay;
        if (!pDay) continue;
        pDay->Read(first);
        m_arrDays.Add(pDay);
    }
}
