// One date of a weather reply with one record per region.
#pragma once
#include "BrimpadResponse.h"

class CPullWeatherDay {
public:
    CPullWeatherDay();

    // Reads the children of one region's element, from its first child on.
    void Read(const CBrimpadNode& firstChild);

    int m_nCode;
    int m_nIconCode;
    double m_dTemperature1;
    double m_dTemperature2;
    CString m_strDesc;
    CString m_strLifeIndex;
};

class CPullWeatherDate {
public:
    CPullWeatherDate() {}
    ~CPullWeatherDate();
    CPullWeatherDate(const CPullWeatherDate&) = delete;
    CPullWeatherDate& operator=(const CPullWeatherDate&) = delete;

    void Read(const CBrimpadNode& date);

    CString m_strId;
    CString m_strWeekday;
    CPtrArray m_arrDays;  // CPullWeatherDay
};
