// Inner helpers of the consumer-load library.
#pragma once

#include "core/CString.h"
#include "semvolt/DatabNet.h"

// A numbered text of the library's language library, formatted with the arguments.
CString RuvalkText(UINT id);
// True when value is not zero; else the message of a zero parameter with its name, and false.
bool CheckNonZero(float value, const CString& name);
// CLOADCIRC of the parameter row (0 when missing or null); false when the table cannot be opened.
bool GetCLoadCirc(CDatabNet* db, float* value);
