// Everything of the framework's core: strings, containers, run-time classes, files, archives,
// time, geometry, exceptions, message boxes and traces.
#pragma once

#include "core/CArchive.h"
#include "core/CArray.h"
#include "core/CFile.h"
#include "core/CFileFind.h"
#include "core/CList.h"
#include "core/CMap.h"
#include "core/CMemFile.h"
#include "core/CObject.h"
#include "core/COleDateTime.h"
#include "core/CString.h"
#include "core/CTime.h"
#include "core/CollectionHelpers.h"
#include "core/Debug.h"
#include "core/Exception.h"
#include "core/Geometry.h"
#include "core/MessageBox.h"
#include "core/Path.h"
#include "core/Utf8.h"
#include "core/wintypes.h"
