// The registry of current bases inside the library: one object per process.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <cstring>
#include <vector>

#include "semvolt/CurBases.h"

struct CCurBases {
  unsigned char initialised = 0;
  unsigned long flags = (unsigned long)-1;
  std::map<int, REGION2*> regions;
  std::list<CDatabNet*> connections;  // owned
  std::map<int, int> slots;           // slot -> base number
  unsigned long structure = 0;
  int requested = -1;
  int requested14 = -1;
  CString mainSource;
  std::map<int, int> graphicsChoice;  // network base -> graphics base
  std::vector<CNameLay> layers;
  std::vector<CNameLev> levels;
  int minLevel = -1, maxLevel = -1, levelCount = 0;
  bool listsLoaded = false;
  std::map<int, CString> genFolders, plFolders;  // city base -> folder of gengen.ini / plsize.ini
  // Keys are only looked up, never listed in order: compared as bytes, not as texts of a language.
  struct KeyBytesLess {
    bool operator()(const CString& a, const CString& b) const {
      return std::strcmp(a, b) < 0;
    }
  };
  std::map<CString, CString, KeyBytesLess> settings;  // "%5d_file_NAME" -> value
  int highest = 0;
  CString commandLine;
  bool commandLineSet = false;

  REGION2* Find(int number) {
    auto it = regions.find(number);
    return it == regions.end() ? nullptr : it->second;
  }
  REGION2* Slot(int slot) {
    auto it = slots.find(slot);
    return it == slots.end() ? nullptr : Find(it->second);
  }
  CDatabNet* NewConnection() {
    connections.push_back(new CDatabNet);
    return connections.back();
  }
  void Clear();
};

CCurBases& Registry();

// Per-base settings: loading at start-up and the values copied into the records.
void LoadSettings(CCurBases& r);
// Layers and levels of the main base: the number of levels, -1 when unreadable.
int LoadLevels(CCurBases& r, CDatabNet* mainDb);
