// Everything of the framework's core: strings, containers, run-time classes, files, archives,
// time, geometry, exceptions, message boxes and traces.
#pragma once

#include "core/wintypes.h"
#include "core/Utf8.h"
#include "core/CString.h"
#include "core/Geometry.h"
#include "core/Path.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/Debug.h"
#include "core/CObject.h"
#include "core/CArchive.h"
#include "core/CollectionHelpers.h"
#include "core/CArray.h"
#include "core/CList.h"
#include "core/CMap.h"
#include "core/CTime.h"
#include "core/COleDateTime.h"
#include "core/CFile.h"
#include "core/CMemFile.h"
#include "core/CFileFind.h"
