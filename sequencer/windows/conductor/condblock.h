// The conductor block locked for one operation: its records bounded by the block's real size,
// growth in steps of 70 bytes up to the limit, insertion in time order and the squeeze of
// deleted records. Nothing here keeps the block locked past the operation.
#pragma once

#include "conductor.h"

// The time conversions through the song's own meter, whatever editor is active.
struct SONGMETER {
  BOOL16 bSaved = bPatternWindowActive;
  SONGMETER() { bPatternWindowActive = 0; }
  ~SONGMETER() { bPatternWindowActive = bSaved; }
  SONGMETER(const SONGMETER&) = delete;
  SONGMETER& operator=(const SONGMETER&) = delete;
};

class ConductorBlock {
 public:
  // bCreate: a missing block is made first (capacity 140, one end record at the song length).
  explicit ConductorBlock(bool bCreate);
  ~ConductorBlock();
  ConductorBlock(const ConductorBlock&) = delete;
  ConductorBlock& operator=(const ConductorBlock&) = delete;

  bool Exists() const { return lpHeader != nullptr; }
  int Count() const { return lpHeader->wUsed / static_cast<int>(sizeof(CONDEVENT)); }
  CONDEVENT& operator[](int n) { return Records()[n]; }
  CONDEVENT& Last() { return Records()[Count() - 1]; }
  // Grows the block when no more than wNeeded bytes are free; false when it is full.
  bool MakeRoom(WORD wNeeded);
  // After every record at or before the record's time; the room must be there.
  void InsertInOrder(const CONDEVENT& stRecord);
  void Remove(int nIndex);
  // Removes every record marked deleted.
  void Squeeze();
  // The manager's tempo map reads the block again from its first record.
  void Rewind() { lpHeader->wRead = 0; }

 private:
  CONDEVENT* Records() { return reinterpret_cast<CONDEVENT*>(lpHeader + 1); }
  bool Lock();
  WORD RealCapacity() const;

  HGLOBAL hBlock = 0;
  CONDHEADER* lpHeader = nullptr;
};
