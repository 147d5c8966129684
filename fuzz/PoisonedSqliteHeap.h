#pragma once
// SQLite's memory for a fuzz target: free lists by size instead of the sanitizer's allocator,
// which otherwise takes a third of the import target's time (this SQLite is built without
// lookaside, so every small object of a statement run is a malloc).
//
// AddressSanitizer still sees what instrumented code does with SQLite's memory, as with its
// own allocator: only a block's asked-for bytes are addressable; the header before a block and
// every freed block are poisoned; a freed block waits behind kQuarantineBytes of others of its
// size before it is handed out again, so a read after a free finds poison. A block freed twice, or
// one SQLite never handed out, is a broken rule. Blocks larger than kLargest come from malloc.
//
// LeakSanitizer no longer sees SQLite's blocks, so they are counted: once the last connection
// is closed and SQLite shut down, every block must have been given back (checkAllFree).

#include "fuzz/FuzzSupport.h"

#include <sanitizer/asan_interface.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace foliot::fuzz {

// The heap's own code is no part of what is fuzzed: no coverage or checks, and it reads its poisoned
// headers itself.
#define FOLIOT_HEAP_CODE __attribute__((no_sanitize("address", "undefined", "coverage")))

class PoisonedSqliteHeap {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargest = 8192;
  // Freed bytes of one size held back before its oldest block is handed out again.
  static constexpr std::size_t kQuarantineBytes = 64 * 1024;

  // Hands SQLite this heap; before any other SQLite call.
  static void install() {
    static const sqlite3_mem_methods methods{&allocate, &release,    &reallocate, &sizeOf,
                                             &roundUp,  &initialise, &shutDown,   nullptr};
    require(sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK, "SQLite takes the fuzz target's heap");
  }

  // After the last connection: SQLite holds no block any more.
  static void checkAllFree() {
    sqlite3_shutdown();
    require(state().live == 0, "SQLite gives back every block it took");
  }

 private:
  struct Header {
    Header* next;        // in its free list
    std::uint32_t size;  // asked for
    std::uint32_t mark;  // kLive or kFree
  };
  static_assert(sizeof(Header) == kGranule);
  static constexpr std::uint32_t kLive = 0x5eed11fe, kFree = 0xdeadf1ee;
  static constexpr std::size_t kClasses = kLargest / kGranule;
  static constexpr std::size_t kSlabBytes = 1 << 20;

  struct FreeList {
    Header* head = nullptr;
    Header* tail = nullptr;
    std::size_t length = 0;
  };
  struct State {
    FreeList lists[kClasses + 1];
    std::vector<char*> slabs;  // kept for good: LeakSanitizer sees them reachable
    char* slabNext = nullptr;
    char* slabEnd = nullptr;
    std::int64_t live = 0;
  };
  // Never destroyed: SQLite may free its last blocks at exit.
  static State* const state_;
  FOLIOT_HEAP_CODE static State& state() { return *state_; }

  FOLIOT_HEAP_CODE static std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

  FOLIOT_HEAP_CODE static Header* headerOf(void* block) {
    Header* header = static_cast<Header*>(block) - 1;
    if (header->mark != kLive) fail("SQLite frees or sizes only a block it holds");
    return header;
  }

  FOLIOT_HEAP_CODE static Header* carve(std::size_t klass) {
    State& s = state();
    FreeList& list = s.lists[klass];
    if (list.length * klass * kGranule > kQuarantineBytes) {
      Header* header = list.head;
      list.head = header->next;
      if (!list.head) list.tail = nullptr;
      --list.length;
      return header;
    }
    const std::size_t bytes = sizeof(Header) + klass * kGranule;
    if (static_cast<std::size_t>(s.slabEnd - s.slabNext) < bytes) {
      char* slab = static_cast<char*>(std::malloc(kSlabBytes));
      if (!slab) return nullptr;
      ASAN_POISON_MEMORY_REGION(slab, kSlabBytes);
      s.slabs.push_back(slab);
      s.slabNext = slab;
      s.slabEnd = slab + kSlabBytes;
    }
    Header* header = reinterpret_cast<Header*>(s.slabNext);
    s.slabNext += bytes;
    return header;
  }

  FOLIOT_HEAP_CODE static void* allocate(int asked) {
    if (asked <= 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(asked);
    Header* header = nullptr;
    if (size > kLargest) {
      header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
      if (!header) return nullptr;
    } else {
      header = carve(classOf(size));
      if (!header) return nullptr;
    }
    header->next = nullptr;
    header->size = static_cast<std::uint32_t>(size);
    header->mark = kLive;
    ASAN_POISON_MEMORY_REGION(header, sizeof(Header));
    ASAN_UNPOISON_MEMORY_REGION(header + 1, size);
    ++state().live;
    return header + 1;
  }

  FOLIOT_HEAP_CODE static void release(void* block) {
    if (!block) return;
    Header* header = headerOf(block);
    header->mark = kFree;
    --state().live;
    if (header->size > kLargest) {
      std::free(header);
      return;
    }
    const std::size_t klass = classOf(header->size);
    ASAN_POISON_MEMORY_REGION(block, klass * kGranule);
    FreeList& list = state().lists[klass];
    header->next = nullptr;
    (list.tail ? list.tail->next : list.head) = header;
    list.tail = header;
    ++list.length;
  }

  FOLIOT_HEAP_CODE static void* reallocate(void* block, int asked) {
    void* moved = allocate(asked);
    if (!moved) return nullptr;
    const std::size_t kept = std::min<std::size_t>(headerOf(block)->size, static_cast<std::size_t>(asked));
    std::memcpy(moved, block, kept);
    release(block);
    return moved;
  }

  FOLIOT_HEAP_CODE static int sizeOf(void* block) { return block ? static_cast<int>(headerOf(block)->size) : 0; }
  FOLIOT_HEAP_CODE static int roundUp(int size) { return (size + 7) & ~7; }
  static int initialise(void*) { return SQLITE_OK; }
  static void shutDown(void*) {}
};

inline PoisonedSqliteHeap::State* const PoisonedSqliteHeap::state_ = new PoisonedSqliteHeap::State;

#undef FOLIOT_HEAP_CODE

}  // namespace foliot::fuzz
