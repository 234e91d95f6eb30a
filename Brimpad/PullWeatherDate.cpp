#include "PullWeatherDate.h"

#include <new>
#include <stdlib.h>

CPullWeatherDay::CPullWeatherDay() : m_nCode(-1), m_nIconCode(-1), m_dTemperature1(0.0), m_dTemperature2(0.0)
{
}

void CPullWeatherDay::Read(const CBrimpadNodeList& children)
{
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"code")) {
            m_nCode = c.TextInt();
        } else if (c.NameIs(L"iconcode")) {
            m_nIconCode = c.TextInt();
        } else if (c.NameIs(L"desc")) {
            m_strDesc = c.Text();
        } else if (c.NameIs(L"lifeindex")) {
            m_strLifeIndex = c.Text();
        } else if (c.NameIs(L"temperature")) {
            // "low/high", or a single value.
            CString text = c.Text();
            int nSlash = text.Find('/');
            if (nSlash < 0) {
                m_dTemperature1 = strtod(text, NULL);
            } else {
                m_dTemperature1 = strtod(text.Left(nSlash), NULL);
                m_dTemperature2 = strtod(text.Mid(nSlash + 1), NULL);
            }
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
    CBrimpadNodeList children;
    date.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"weekday")) {
            m_strWeekday = c.Text();
            continue;
        }
        // Every other node stands for one region; one without a child list is skipped.
        CBrimpadNodeList regionChildren;
        if (!c.Children(regionChildren)) continue;
        CPullWeatherDay* pDay = new (std::nothrow) CPullWeatherDay;
        if (!pDay) continue;
        pDay->Read(regionChildren);
        m_arrDays.Add(pDay);
    }
}
