// The editor's private clipboard format and its payload: a version word, then the archive form of
// the objects (their count, then each with its class).
#pragma once

#include <vector>

#include "core/wintypes.h"

class CDrawObj;
class CTroskDoc;

constexpr unsigned short kRavletClipboardVersion = 1;

// "MFC Ravlet", registered once for the process.
ULM_EXPORT UINT RavletClipboardFormat();
// The payload of the objects that have an archive form.
ULM_EXPORT std::vector<unsigned char> StoreClipboardObjects(const std::vector<CDrawObj*>& objects, CTroskDoc* doc);
// The objects of a payload, read for doc (owned by the caller). False, with nothing read and the
// document's numbers as they were, for another version, a class that is no drawing object of the
// editor, or a count or length past the payload's end.
ULM_EXPORT bool LoadClipboardObjects(const std::vector<unsigned char>& bytes, CTroskDoc* doc,
                                     std::vector<CDrawObj*>& out);
