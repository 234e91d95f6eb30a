/*
 * Reads the password from the reply body and wipes it on destruction.
 */
#include "PullResAdultPassword.h"
#include "BrimpadSecret.h"

CPullResAdultPassword::~CPullResAdultPassword()
{
    // Runs before the member releases its buffer; copies taken elsewhere are not covered.
    WipeString(m_strAdultPassword);
}

BOOL CPullResAdultPassword::ParseBody(IXMLDOMNode* pBpadBody)
{
    return ReadSingleText(pBpadBody, BRIMPAD_PATH_BPADBODY L"/AdultPassword", m_strAdultPassword);
}
